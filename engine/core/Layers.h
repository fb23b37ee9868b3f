#pragma once
// Tags, the 32 layers and the layer collision matrix, read from the content's tags.json.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LayerMask {
    uint32_t value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t v) : value(v) {}
    constexpr operator uint32_t() const { return value; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }

    static int NameToLayer(std::string_view name);  // -1 if unknown
    static std::string LayerToName(int layer);      // "" if unnamed
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t Everything = 0xFFFFFFFFu;
};

class TagsAndLayers {
public:
    static constexpr int LayerCount = 32;
    static TagsAndLayers& Get();

    // Back to the built-in tags and layers, everything colliding with everything.
    void ResetToDefaults();

    bool IsTagDefined(std::string_view tag) const;
    void AddTag(std::string tag);
    const std::vector<std::string>& tags() const { return tags_; }

    int NameToLayer(std::string_view name) const;
    const std::string& LayerName(int layer) const;
    void SetLayerName(int layer, std::string name);

    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    // Bit b of CollisionMask(a) is set when layer a collides with layer b.
    uint32_t CollisionMask(int layer) const { return collision_[static_cast<size_t>(layer & 31)]; }

private:
    TagsAndLayers() { ResetToDefaults(); }
    std::vector<std::string> tags_;
    std::array<std::string, LayerCount> layers_;
    std::array<uint32_t, LayerCount> collision_{};
};

}  // namespace engine
