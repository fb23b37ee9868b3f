#include "engine/core/StopSignals.h"

#include <csignal>
#include <cstring>

namespace engine {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t g_received = 0;
bool g_installed = false;
struct sigaction g_previous[3];

void OnStopSignal(int signal) {
    if (g_received == 0) g_received = signal;
}

}  // namespace

void StopSignals::Install() {
    if (g_installed) return;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Back to the default after the first one, so a second signal of the kind ends the process.
    // Interrupted system calls restart: libraries in the middle of one are not surprised by EINTR.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
    g_installed = true;
}

int StopSignals::Received() { return g_received; }

const char* StopSignals::Name(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

void StopSignals::Reset() {
    if (g_installed) {
        for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    g_installed = false;
    g_received = 0;
}

}  // namespace engine
