#pragma once
// The drawable size of each open window as the display last measured it (pixels). SDL's own
// numbers for a window can be wrong for a while (a fullscreen request that no window manager
// carried out), so the display measures and input maps pointer positions with what it found.
namespace engine {

class WindowSizes {
public:
    static void Set(unsigned windowId, int width, int height);
    // False when nothing is known for that window.
    static bool Get(unsigned windowId, int& width, int& height);
    static void Forget(unsigned windowId);
};

}  // namespace engine
