#pragma once
// Application services: opening links, quitting, keeping the screen awake, the frame-rate cap,
// and whether the game runs as on a phone (a touch screen, or --touch on a desktop).
#include <string>
#include <string_view>

namespace engine {

class Application {
public:
    // Opens an http, https or market link with the system's opener. Anything else is refused
    // (logged) so content can never make the game run a command. False when refused or failed.
    static bool OpenURL(std::string_view url);
    static bool IsAllowedURL(std::string_view url);

    // Asks the engine to stop after this frame; the stored settings are saved on the way out.
    static void Quit();

    static bool isMobilePlatform();
    static void setMobilePlatform(bool mobile);

    // Frames per second the window loop aims for; -1 means as fast as vsync allows.
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);

    // Keeps the display from blanking while a race runs.
    static bool screenAwake();
    static void setScreenAwake(bool awake);

    static std::string platformName();  // "Linux" on the desktop build
};

}  // namespace engine
