#include "engine/platform/Application.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace {
struct AppState {
    bool mobile = false;
    int targetFrameRate = -1;
    bool screenAwake = false;
};
AppState& State() {
    static AppState state;
    return state;
}
}  // namespace

bool Application::IsAllowedURL(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://") && !startsWith("market://")) return false;
    // No control characters or spaces: the link goes to the opener as one plain argument.
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool Application::OpenURL(std::string_view url) {
    if (!IsAllowedURL(url)) {
        Debug::LogError(Format("Refusing to open '{0}': only http, https and market links are opened", url));
        return false;
    }
    // The opener gets the link as its single argument; no shell is involved.
    const std::string link(url);
    char opener[] = "xdg-open";
    char* argv[] = {opener, const_cast<char*>(link.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Debug::LogError(Format("Could not start xdg-open for {0}", link));
        return false;
    }
    // A thread of its own waits for exactly this child, so the opener never lingers as a zombie,
    // the frame never blocks, and no other child of the process is reaped by mistake.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    Debug::Log(Format("Opened {0}", link));
    return true;
}

void Application::Quit() {
    if (Engine::Exists()) Engine::Get().RequestQuit();
}

bool Application::isMobilePlatform() { return State().mobile; }
void Application::setMobilePlatform(bool mobile) { State().mobile = mobile; }

int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { State().targetFrameRate = fps <= 0 ? -1 : fps; }

bool Application::screenAwake() { return State().screenAwake; }
void Application::setScreenAwake(bool awake) {
    State().screenAwake = awake;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (awake) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
}

std::string Application::platformName() { return "Linux"; }

}  // namespace engine
