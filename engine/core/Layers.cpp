/*
 * Keeps the one table of tags, layer names and colliding layer pairs that the whole process
 * shares. Collisions are stored as one 32-bit row per layer, with one bit for each other layer.
 * The LayerMask functions at the end are shortcuts into the same table.
 */
#include "engine/core/Layers.h"

#include <algorithm>

namespace engine {

TagsAndLayers& TagsAndLayers::Get() {
    static TagsAndLayers instance;
    return instance;
}

void TagsAndLayers::ResetToDefaults() {
    // Replaces the whole state: tags added before are lost, layers not named below become empty,
    // and all pairs collide again.
    tags_ = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    layers_ = {};
    layers_[0] = "Default";
    layers_[1] = "TransparentFX";
    layers_[2] = "Ignore Raycast";
    layers_[4] = "Water";
    layers_[5] = "UI";
    collision_.fill(0xFFFFFFFFu);
}

bool TagsAndLayers::IsTagDefined(std::string_view tag) const {
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

void TagsAndLayers::AddTag(std::string tag) {
    if (!IsTagDefined(tag)) tags_.push_back(std::move(tag));
}

int TagsAndLayers::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty text, so an empty name would otherwise match the first unused
    // slot, which is 3 by default.
    if (name.empty()) return -1;
    for (int i = 0; i < LayerCount; ++i) {
        if (layers_[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

const std::string& TagsAndLayers::LayerName(int layer) const {
    // The result is a reference, so the empty name must outlive the call.
    static const std::string none;
    if (layer < 0 || layer >= LayerCount) return none;
    return layers_[static_cast<size_t>(layer)];
}

void TagsAndLayers::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < LayerCount) layers_[static_cast<size_t>(layer)] = std::move(name);
}

bool TagsAndLayers::LayersCollide(int a, int b) const {
    // The range check also keeps the shift below valid.
    if (a < 0 || a >= LayerCount || b < 0 || b >= LayerCount) return false;
    return (collision_[static_cast<size_t>(a)] >> b) & 1u;
}

void TagsAndLayers::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= LayerCount || b < 0 || b >= LayerCount) return;
    // Both rows are written so that the order of the layers does not matter. Switching off 4 and 5
    // clears bit 5 in row 4 and bit 4 in row 5.
    auto set = [&](int x, int y) {
        if (collide) collision_[static_cast<size_t>(x)] |= 1u << y;
        else collision_[static_cast<size_t>(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

int LayerMask::NameToLayer(std::string_view name) { return TagsAndLayers::Get().NameToLayer(name); }
std::string LayerMask::LayerToName(int layer) { return TagsAndLayers::Get().LayerName(layer); }

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        const int l = NameToLayer(n);
        // Unknown names add nothing. With the default names, Water and UI give bits 4 and 5, a
        // mask of 48.
        if (l >= 0) mask |= 1u << l;
    }
    return LayerMask(mask);
}

}  // namespace engine
