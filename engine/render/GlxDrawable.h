#pragma once
// The size an X window's GL drawable really has, asked of the X server. SDL's own idea of a
// window's size can differ from it: a fullscreen request that no window manager carries out still
// changes SDL's numbers, not the window.
struct SDL_Window;

namespace engine {

// False (and nothing written) when the window is not an X window drawn with GLX.
bool GlxDrawableSize(SDL_Window* window, int& width, int& height);

}  // namespace engine
