#pragma once
// Presentation: whether anyone sees this run. A headless run without a screenshot draws nothing,
// so work that only feeds the picture (the camera's obstacle casts, particles, skid marks) may be
// left out there. Game state and reports never depend on it. The executable sets it at start-up;
// everything else (tests, tools) runs as if seen.
namespace game {

class Presentation {
public:
    static bool Seen() { return seen_; }
    static void SetSeen(bool seen) { seen_ = seen; }

private:
    static inline bool seen_ = true;
};

}  // namespace game
