// Kept apart: the X and GLX headers define macros (None, Bool, Status) that clash with our names.
#include "engine/render/GlxDrawable.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/glx.h>

namespace engine {

bool GlxDrawableSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Display* display = info.info.x11.display;
    // Only when the window's context is a GLX one (SDL may draw through EGL on X as well).
    if (!display || !epoxy_has_glx(display) || !glXGetCurrentContext()) return false;
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (drawable == 0 || drawable != info.info.x11.window) return false;
    unsigned int w = 0, h = 0;
    glXQueryDrawable(display, drawable, GLX_WIDTH, &w);
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &h);
    if (w == 0 || h == 0) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
#else
    (void)window, (void)width, (void)height;
    return false;
#endif
}

}  // namespace engine
