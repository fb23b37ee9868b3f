#pragma once
// UIMesh: the geometry of one canvas for one frame, in Canvas2D pixels (origin top left, y down),
// one command per graphic. Submit() hands it to the 2D batcher in as few draw calls as the
// picture allows: a command moves forward past earlier ones it does not overlap, so everything
// drawn from the sprite atlas joins one call and each font size another, as long as no overlap
// of different textures forces an order.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Canvas2D.h"

namespace engine {

// How a rectangle's local space maps to Canvas2D pixels.
struct UIDrawFrame {
    Matrix4x4 localToWorld;   // world = screen pixels, origin bottom left, y up
    float screenHeight = 0;
    float sx = 1, sy = 1;      // pixels per local unit along the local x and y axes
    bool axisAligned = true;   // no rotation: text can snap to whole pixels

    static UIDrawFrame For(const Matrix4x4& localToWorld, float screenHeight);
    Vector2 ToPixels(Vector2 local) const {
        const Vector3 p = localToWorld.MultiplyPoint3x4(Vector3(local.x, local.y, 0.0f));
        return {p.x, screenHeight - p.y};
    }
};

// The fragment modes of the canvas shader.
enum class UIShade : int { Image = 0, AlphaMask = 1, RoundedFill = 2, RoundedOutline = 3 };

struct UIDrawCommand {
    std::shared_ptr<Texture2D> texture;
    bool clipped = false;
    Rect clip;  // Canvas2D pixels
    uint32_t firstIndex = 0, indexCount = 0;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;  // bounds of its vertices
    bool Overlaps(const UIDrawCommand& o) const {
        return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
    }
};

class UIMesh {
public:
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIDrawCommand> commands;

    void Clear();
    // Clip rectangle (Canvas2D pixels) for the geometry that follows; none when !clipped.
    void SetClip(bool clipped, const Rect& clip);
    // The next geometry starts a new command (each graphic is its own command).
    void Break() { open_ = false; }
    // Geometry that follows samples this texture (null: the sprite atlas's white).
    void Use(const std::shared_ptr<Texture2D>& texture);
    uint32_t Vertex(const Vertex2D& v);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    // Appends a copy of other's commands, moved by `offset` pixels; with a shadow colour the
    // copy takes its rgb and multiplies its alpha (drop shadows).
    void Append(const UIMesh& other, Vector2 offset = Vector2::zero, const Color* shadow = nullptr);

    // Draw order after batching: command indices.
    std::vector<int> BatchOrder() const;
    // Draws everything through the 2D batcher; returns the number of batches (draw calls).
    int Submit(Canvas2D& canvas) const;

private:
    UIDrawCommand& Current();
    bool open_ = false;
    bool clipped_ = false;
    Rect clip_;
    std::shared_ptr<Texture2D> texture_;
};

}  // namespace engine
