#pragma once
// Screen: the size of what is drawn into (the window's drawable, the offscreen buffer, or
// 1280x720 headless), fullscreen and resolution requests that the display applies at the next
// frame. Cursor: whether the mouse pointer shows over the window.
namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static bool fullScreen();
    static void setFullScreen(bool fullScreen);
    static void SetResolution(int width, int height, bool fullScreen);

    // For the display backends.
    static void SetSize(int width, int height, float dpi);
    struct Request {
        bool resize = false;
        int width = 0, height = 0;
        bool fullScreenChanged = false;
        bool fullScreen = false;
    };
    // The requests made since the last call.
    static Request TakeRequest();
    static void ConfirmFullScreen(bool fullScreen);
};

enum class CursorLockMode { None = 0, Locked = 1, Confined = 2 };

class Cursor {
public:
    static bool visible();
    static void setVisible(bool visible);
    static CursorLockMode lockState();
    static void setLockState(CursorLockMode mode);
};

}  // namespace engine
