/*
 * Keeps the last usable size reported for each window id in one process-wide map.
 */
#include "engine/platform/WindowSizes.h"

#include <map>
#include <utility>

namespace engine {

namespace {
std::map<unsigned, std::pair<int, int>>& Sizes() {
    static std::map<unsigned, std::pair<int, int>> sizes;
    return sizes;
}
}  // namespace

void WindowSizes::Set(unsigned windowId, int width, int height) {
    // SDL uses id 0 for no window, and an empty size is ignored so that the last good one stays.
    if (windowId != 0 && width > 0 && height > 0) Sizes()[windowId] = {width, height};
}

bool WindowSizes::Get(unsigned windowId, int& width, int& height) {
    const auto it = Sizes().find(windowId);
    if (it == Sizes().end()) return false;
    width = it->second.first;
    height = it->second.second;
    return true;
}

void WindowSizes::Forget(unsigned windowId) { Sizes().erase(windowId); }

}  // namespace engine
