/*
 * Collects triangles into commands that share one texture and clip, then draws them in merged
 * batches. SetClip() and Use() only record state and close the open command; Current() starts the
 * next one when geometry arrives, so unused state changes leave no empty commands. Vertex() widens
 * the command's bounds, and BatchOrder() uses those bounds to decide which commands may change
 * places. Submit() leaves the mesh unchanged.
 */
#include "engine/ui/UIMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UISprites.h"

namespace engine {

UIDrawFrame UIDrawFrame::For(const Matrix4x4& m, float screenHeight) {
    UIDrawFrame f;
    f.localToWorld = m;
    f.screenHeight = screenHeight;
    // Transformed as directions, so translation drops out and the lengths are pixels per local
    // unit.
    const Vector3 ex = m.MultiplyVector(Vector3::right), ey = m.MultiplyVector(Vector3::up);
    f.sx = Vector2(ex.x, ex.y).magnitude();
    f.sy = Vector2(ey.x, ey.y).magnitude();
    // The tolerance is relative to the scale. The sign checks also rule out mirrored and
    // half-turned rectangles, whose axes would otherwise pass.
    f.axisAligned = std::fabs(ex.y) < 1e-4f * f.sx && std::fabs(ey.x) < 1e-4f * f.sy && ex.x > 0 && ey.y > 0;
    return f;
}

void UIMesh::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    open_ = false;
    clipped_ = false;
    texture_.reset();
}

void UIMesh::SetClip(bool clipped, const Rect& clip) {
    // While clipping is off the rectangle is ignored, so a different one does not split the
    // command.
    if (clipped == clipped_ && (!clipped || clip == clip_)) return;
    clipped_ = clipped;
    clip_ = clip;
    open_ = false;
}

void UIMesh::Use(const std::shared_ptr<Texture2D>& texture) {
    // Null is resolved before comparing, so null and the atlas itself count as the same texture.
    const std::shared_ptr<Texture2D>& t = texture ? texture : UISprites::Get().atlas();
    if (t == texture_) return;
    texture_ = t;
    open_ = false;
}

// The reference points into commands and is good only until another command is added.
UIDrawCommand& UIMesh::Current() {
    if (!open_ || commands.empty()) {
        UIDrawCommand c;
        c.texture = texture_ ? texture_ : UISprites::Get().atlas();
        c.clipped = clipped_;
        c.clip = clip_;
        c.firstIndex = static_cast<uint32_t>(indices.size());
        commands.push_back(std::move(c));
        open_ = true;
    }
    return commands.back();
}

// Add a triangle's vertices and the triangle itself without a state change or Break() between
// them: the bounds and the copying in Append() rely on both being in one command.
uint32_t UIMesh::Vertex(const Vertex2D& v) {
    UIDrawCommand& c = Current();
    c.minX = std::fmin(c.minX, v.position.x), c.maxX = std::fmax(c.maxX, v.position.x);
    c.minY = std::fmin(c.minY, v.position.y), c.maxY = std::fmax(c.maxY, v.position.y);
    vertices.push_back(v);
    return static_cast<uint32_t>(vertices.size() - 1);
}

void UIMesh::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    UIDrawCommand& cmd = Current();
    indices.insert(indices.end(), {a, b, c});
    cmd.indexCount += 3;
}

// other must be a different mesh, because commands grows while other.commands is being walked.
// Copies keep their own texture and clip.
void UIMesh::Append(const UIMesh& other, Vector2 offset, const Color* shadow) {
    for (const UIDrawCommand& src : other.commands) {
        UIDrawCommand c = src;
        c.firstIndex = static_cast<uint32_t>(indices.size());
        c.minX += offset.x, c.maxX += offset.x, c.minY += offset.y, c.maxY += offset.y;
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        // Vertices of one command are contiguous and its indices refer to them only.
        uint32_t lo = UINT32_MAX, hi = 0;
        for (uint32_t i = 0; i < src.indexCount; ++i) {
            const uint32_t v = other.indices[src.firstIndex + i];
            lo = std::min(lo, v), hi = std::max(hi, v);
        }
        if (src.indexCount == 0) continue;
        for (uint32_t v = lo; v <= hi; ++v) {
            Vertex2D copy = other.vertices[v];
            copy.position += offset;
            if (shadow) copy.color = Color(shadow->r, shadow->g, shadow->b, copy.color.a * shadow->a);
            vertices.push_back(copy);
        }
        // Shifts indices to the copied range: with lo 4 and base 10, index 5 becomes 11.
        for (uint32_t i = 0; i < src.indexCount; ++i) indices.push_back(base + other.indices[src.firstIndex + i] - lo);
        commands.push_back(std::move(c));
    }
    // Keeps later geometry from being added to the last copied command, whose state may differ.
    open_ = false;
}

namespace {

bool SameKey(const UIDrawCommand& a, const UIDrawCommand& b) {
    return a.texture == b.texture && a.clipped == b.clipped && (!a.clipped || a.clip == b.clip);
}

}  // namespace

std::vector<int> UIMesh::BatchOrder() const {
    const int n = static_cast<int>(commands.size());
    std::vector<int> depth(n, 0), key(n, 0), order(n);
    for (int i = 0; i < n; ++i) {
        // The key is the index of the first command with the same texture and clip.
        key[i] = i;
        for (int j = 0; j < i; ++j) {
            if (SameKey(commands[j], commands[i])) {
                key[i] = key[j];
                break;
            }
        }
        int d = 0;
        for (int j = 0; j < i; ++j) {
            // An overlapped earlier command with another key forces a deeper level; with the same
            // key the level may be shared. Say 0 and 2 use the atlas, 1 is text over 0, and 2
            // overlaps neither: depths are 0, 1, 0 and the order becomes 0, 2, 1, which is two
            // batches instead of three.
            if (commands[j].Overlaps(commands[i])) d = std::max(d, depth[j] + (key[j] == key[i] ? 0 : 1));
        }
        depth[i] = d;
        order[i] = i;
    }
    // Stability matters: overlapping commands of equal depth and key must keep their original
    // order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return depth[a] != depth[b] ? depth[a] < depth[b] : key[a] < key[b];
    });
    return order;
}

int UIMesh::Submit(Canvas2D& canvas) const {
    const std::vector<int> order = BatchOrder();
    const Affine2D saved = canvas.transform();
    // Vertices are already in canvas pixels, so the current transform must not apply again; it is
    // restored at the end.
    canvas.ResetTransform();
    int batches = 0;
    std::vector<Vertex2D> vs;
    std::vector<uint32_t> is;
    // Maps a mesh vertex to its place in the current batch, -1 if not yet copied.
    std::vector<int32_t> remap(vertices.size(), -1);
    std::vector<uint32_t> touched;
    for (size_t k = 0; k < order.size();) {
        const UIDrawCommand& head = commands[order[k]];
        vs.clear();
        is.clear();
        size_t end = k;
        // Runs on across depth levels as long as the key stays the same.
        while (end < order.size() && SameKey(commands[order[end]], head)) {
            const UIDrawCommand& c = commands[order[end]];
            for (uint32_t i = 0; i < c.indexCount; ++i) {
                const uint32_t v = indices[c.firstIndex + i];
                if (remap[v] < 0) {
                    remap[v] = static_cast<int32_t>(vs.size());
                    vs.push_back(vertices[v]);
                    touched.push_back(v);
                }
                is.push_back(static_cast<uint32_t>(remap[v]));
            }
            ++end;
        }
        // Resets only the entries this batch used, rather than the whole table for each batch.
        for (uint32_t v : touched) remap[v] = -1;
        touched.clear();
        if (!is.empty()) {
            if (head.clipped) canvas.PushClipRect(head.clip);
            canvas.DrawTriangles(vs, is, head.texture);
            if (head.clipped) canvas.PopClipRect();
            ++batches;
        }
        k = end;
    }
    canvas.SetTransform(saved);
    return batches;
}

}  // namespace engine
