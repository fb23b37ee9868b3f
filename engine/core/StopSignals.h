#pragma once
// Ends a run cleanly on SIGINT, SIGTERM and SIGHUP. A signal only raises a flag; every frame loop
// asks Engine::quitRequested(), which reads it, so the run stops after the current frame and the
// stored settings are saved on the way out. A second signal of the same kind ends the process at
// once, for a shutdown that hangs.
namespace engine {

class StopSignals {
public:
    // Installs the handlers (once; later calls do nothing).
    static void Install();
    // The first stop signal received (SIGINT, SIGTERM or SIGHUP), 0 while none has come.
    static int Received();
    // "SIGTERM" for SIGTERM, and so on.
    static const char* Name(int signal);
    // For tests: forget a received signal and put the previous handlers back.
    static void Reset();
};

}  // namespace engine
