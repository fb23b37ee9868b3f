#pragma once
// Presentation: whether anyone sees or hears this run. A headless run without a screenshot draws
// nothing, and without a recording plays no sound, so work that only feeds the picture (the
// camera's obstacle casts, particles, skid marks) or the sound (the vehicles' engine, tyre and
// wind voices) may be left out there. Game state and reports never depend on it. The executable
// sets it at start-up; everything else (tests, tools) runs as if seen and heard.
namespace game {

class Presentation {
public:
    static bool Seen() { return seen_; }
    static void SetSeen(bool seen) { seen_ = seen; }
    static bool Heard() { return heard_; }
    static void SetHeard(bool heard) { heard_ = heard; }

private:
    static inline bool seen_ = true;
    static inline bool heard_ = true;
};

}  // namespace game
