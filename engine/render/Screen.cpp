/*
 * Holds the screen and cursor state in one static object and separates what is asked for from what
 * is in effect. setFullScreen() and SetResolution() only fill a pending request; the display
 * collects it with TakeRequest() and reports the outcome through SetSize() and
 * ConfirmFullScreen(). Until then the getters return the old values. Cursor settings skip the
 * request and are stored at once.
 */
#include "engine/render/Screen.h"

namespace engine {

namespace {
struct ScreenState {
    int width = 1280, height = 720;
    float dpi = 96.0f;
    bool fullScreen = false;
    Screen::Request pending;
    bool cursorVisible = true;
    CursorLockMode lock = CursorLockMode::None;
};
ScreenState& State() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }
bool Screen::fullScreen() { return State().fullScreen; }

void Screen::setFullScreen(bool fullScreen) {
    State().pending.fullScreenChanged = true;
    State().pending.fullScreen = fullScreen;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    // A zero or negative size drops the resize, but the fullscreen part of the call is still
    // requested.
    if (width > 0 && height > 0) {
        State().pending.resize = true;
        State().pending.width = width;
        State().pending.height = height;
    }
    setFullScreen(fullScreen);
}

void Screen::SetSize(int width, int height, float dpi) {
    // Sizes are kept at 1 or more, so a 0 x 0 window reads as 1 x 1 and width / height never
    // divides by zero. A dpi of 0 or less keeps the previous one.
    State().width = width > 0 ? width : 1;
    State().height = height > 0 ? height : 1;
    if (dpi > 0) State().dpi = dpi;
}

Screen::Request Screen::TakeRequest() {
    Request r = State().pending;
    // Clearing after the copy makes each request delivered once; repeated calls before that
    // overwrite each other, the last one winning.
    State().pending = {};
    return r;
}

void Screen::ConfirmFullScreen(bool fullScreen) { State().fullScreen = fullScreen; }

bool Cursor::visible() { return State().cursorVisible; }
void Cursor::setVisible(bool visible) { State().cursorVisible = visible; }
CursorLockMode Cursor::lockState() { return State().lock; }
void Cursor::setLockState(CursorLockMode mode) { State().lock = mode; }

}  // namespace engine
