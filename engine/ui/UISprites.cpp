/*
 * Keeps the table of the UI's named procedural sprites and paints the one texture they share. Four
 * shapes have no texture region of their own, while each icon gets a cell of a 4 x 4 grid,
 * numbered by its place in icons::All(). The table and the painter both walk that list and agree
 * only through this index, so a change to the cell layout must reach both. The last cell is solid
 * white, for the shapes to sample through whiteUV().
 */
#include "engine/ui/UISprites.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UIIcons.h"

namespace engine {

namespace {

constexpr int kAtlasSize = 1024;
constexpr int kCell = 256;
constexpr int kCellsPerRow = kAtlasSize / kCell;
constexpr int kIconPadding = 12;  // texels around each icon, so mip levels do not bleed
// Cell 15 of 0 to 15, which leaves 15 cells for icons: a sixteenth icon would land on the white
// cell, and a seventeenth would be written past the end of the texture data.
constexpr int kWhiteCell = kCellsPerRow * kCellsPerRow - 1;

// The inset comes off all four sides. Cell 5 with inset 12 is column 1, row 1: it starts at (256 +
// 12) / 1024 = 0.262 and is 232 / 1024 = 0.227 wide and high.
Rect CellUV(int cell, int inset) {
    const int cx = cell % kCellsPerRow, cy = cell / kCellsPerRow;
    const float s = static_cast<float>(kAtlasSize);
    return Rect(static_cast<float>(cx * kCell + inset) / s, static_cast<float>(cy * kCell + inset) / s,
                static_cast<float>(kCell - 2 * inset) / s, static_cast<float>(kCell - 2 * inset) / s);
}

std::vector<SpriteInfo> MakeSprites() {
    std::vector<SpriteInfo> out = {
        {"RoundedRect", SpriteShape::RoundedRect, {}},
        {"RoundedFrame", SpriteShape::RoundedFrame, {}},
        {"Circle", SpriteShape::Circle, {}},
        {"Ring", SpriteShape::Ring, {}},
    };
    const auto& icons = icons::All();
    for (size_t i = 0; i < icons.size(); ++i) {
        out.push_back({icons[i].name, SpriteShape::Icon, CellUV(static_cast<int>(i), kIconPadding)});
    }
    return out;
}

}  // namespace

UISprites& UISprites::Get() {
    static UISprites sprites;
    return sprites;
}

const std::vector<SpriteInfo>& UISprites::All() {
    // Built on the first call and never changed after, so the pointers Find returns stay good from
    // call to call.
    static const std::vector<SpriteInfo> sprites = MakeSprites();
    return sprites;
}

const SpriteInfo* UISprites::Find(std::string_view name) {
    for (const SpriteInfo& s : All()) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

Rect UISprites::whiteUV() {
    // The middle of the white cell: far from any edge at every mip level.
    const Rect cell = CellUV(kWhiteCell, 0);
    // Two texels square: cell 15 has its centre at texel 896, so the region runs from 895 / 1024
    // to 897 / 1024 both ways.
    return Rect(cell.center().x - 1.0f / kAtlasSize, cell.center().y - 1.0f / kAtlasSize, 2.0f / kAtlasSize,
                2.0f / kAtlasSize);
}

const std::shared_ptr<Texture2D>& UISprites::atlas() {
    if (!atlas_) atlas_ = BuildSpriteAtlas();
    return atlas_;
}

std::shared_ptr<Texture2D> BuildSpriteAtlas() {
    auto tex = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize, TextureFormat::RGBA32);
    tex->setName("UISpriteAtlas");
    tex->setWrapMode(TextureWrapMode::Clamp);
    tex->setFilterMode(FilterMode::Trilinear);
    std::vector<uint8_t>& data = tex->mutableData();
    // Transparent white everywhere, so filtering never pulls in dark edges.
    for (size_t i = 0; i < data.size(); i += 4) data[i] = data[i + 1] = data[i + 2] = 255, data[i + 3] = 0;

    const int inner = kCell - 2 * kIconPadding;
    const float texel = 2.0f / static_cast<float>(inner);  // icon units per texel
    const auto& all = icons::All();
    for (size_t i = 0; i < all.size(); ++i) {
        const int cx = static_cast<int>(i) % kCellsPerRow, cy = static_cast<int>(i) / kCellsPerRow;
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                // Icon space runs -1..1 over the inner area, y up like the texture rows.
                const Vector2 p((static_cast<float>(x - kIconPadding) + 0.5f) * texel - 1.0f,
                                (static_cast<float>(y - kIconPadding) + 0.5f) * texel - 1.0f);
                const icons::Sample s = all[i].shape(p, texel);
                // Turns distance, negative inside the shape, into an edge one texel wide: half a
                // texel inside gives 1, the edge itself 0.5 (alpha 128), half a texel outside 0.
                const float cover = std::clamp(0.5f - s.distance / texel, 0.0f, 1.0f);
                const size_t at = (static_cast<size_t>(cy * kCell + y) * kAtlasSize + static_cast<size_t>(cx * kCell + x)) * 4;
                const auto shade = static_cast<uint8_t>(std::lround(std::clamp(s.shade, 0.0f, 1.0f) * 255.0f));
                // Replaces the white fill even where cover is 0, so filtering at an icon's edge
                // blends in the shade the shape returns there.
                data[at] = data[at + 1] = data[at + 2] = shade;
                data[at + 3] = static_cast<uint8_t>(std::lround(cover * 255.0f));
            }
        }
    }
    {
        const int cx = kWhiteCell % kCellsPerRow, cy = kWhiteCell / kCellsPerRow;
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                const size_t at = (static_cast<size_t>(cy * kCell + y) * kAtlasSize + static_cast<size_t>(cx * kCell + x)) * 4;
                // Alpha alone is enough, because the fill above left the colour of this cell at
                // 255.
                data[at + 3] = 255;
            }
        }
    }
    tex->Apply();
    return tex;
}

}  // namespace engine
