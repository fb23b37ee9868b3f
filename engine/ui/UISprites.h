#pragma once
// The procedural sprites of the UI, all in one atlas so the whole UI draws from one texture:
//   shapes (drawn as signed-distance quads, crisp at any size):
//     "RoundedRect"   filled rectangle with rounded corners (Image::cornerRadius)
//     "RoundedFrame"  the outline of one (Image::outlineWidth)
//     "Circle"        filled circle, or a capsule on a non-square rectangle
//     "Ring"          the outline of a circle (Image::outlineWidth)
//   icons (white shapes with alpha, tinted by the image colour; 256 px cells, mipmapped):
//     "Lock", "Hand" (pointing up), "Coin" (shaded, for a gold tint), "ArrowLeft", "ArrowRight",
//     "Pause", "Gear", "Play", "Close", "Check", "Star"
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/render/Texture2D.h"

namespace engine {

// The name of a procedural sprite in scene data; empty for none.
struct SpriteName {
    std::string name;
    SpriteName() = default;
    SpriteName(std::string n) : name(std::move(n)) {}
    bool empty() const { return name.empty(); }
};

enum class SpriteShape { RoundedRect, RoundedFrame, Circle, Ring, Icon };

struct SpriteInfo {
    std::string name;
    SpriteShape shape = SpriteShape::Icon;
    Rect uv;  // icons: the cell in the atlas
};

class UISprites {
public:
    static UISprites& Get();

    // Null for a name that is no sprite.
    static const SpriteInfo* Find(std::string_view name);
    static const std::vector<SpriteInfo>& All();

    // The atlas (built on first use).
    const std::shared_ptr<Texture2D>& atlas();
    // A texel region that is opaque white, for the shapes.
    static Rect whiteUV();

private:
    std::shared_ptr<Texture2D> atlas_;
};

// Rasterises the icons into an atlas (exposed for tests and tools).
std::shared_ptr<Texture2D> BuildSpriteAtlas();

}  // namespace engine
