#pragma once
// Appending to a list without touching the original (scene data lists shared by reference).
#include <type_traits>
#include <vector>

namespace game::ArrayExtentions {

template <typename T>
std::vector<T> Add(const std::vector<T>& array, const std::type_identity_t<T>& item) {
    std::vector<T> out;
    out.reserve(array.size() + 1);
    out.insert(out.end(), array.begin(), array.end());
    out.push_back(item);
    return out;
}

}  // namespace game::ArrayExtentions
