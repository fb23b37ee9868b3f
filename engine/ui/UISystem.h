#pragma once
// UISystem: the engine module behind the UI. It knows every canvas and control, and each frame
//   1. at the start (after input): lays the canvases out for the screen size (canvas scale,
//      size fitters, layout groups, anchors) and runs the event system on this frame's pointers;
//   2. in the render phase: lays out again (components moved things), refreshes the controls'
//      tints, and draws every root canvas in sorting order through the 2D batcher, on top of
//      the cameras, and touch mode's pinned finger over them.
// Without a graphics device (headless) nothing is drawn unless drawWithoutDevice is set.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Geometry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class Canvas;
class Canvas2D;
class Graphic;
class RectTransform;
class Selectable;

// One graphic of a canvas in draw order, with what the hierarchy above it says.
struct UINode {
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr;
    float alpha = 1.0f;          // canvas groups
    bool blocksRaycasts = true;  // canvas groups
    bool visible = true;         // false for a mask that hides its own graphic
    bool clipped = false;
    Rect clip;                   // screen pixels, origin bottom left
};

class UISystem final : public EngineModule {
public:
    UISystem();
    ~UISystem() override;
    // The engine's UI system, added (after an input module) when the engine has none.
    static UISystem& Get();
    static UISystem* Find();

    EventSystem& eventSystem() { return events_; }

    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);
    void Add(Selectable* selectable);
    void Remove(Selectable* selectable);
    // Enabled root canvases in drawing order (ascending sorting order, then first enabled first).
    std::vector<Canvas*> RootCanvases() const;

    // Lays out every canvas for the current screen now.
    void UpdateLayout();
    void LayoutCanvas(Canvas& canvas);
    // Lays a canvas out and lists its graphics in draw order.
    void Collect(Canvas& canvas, std::vector<UINode>& out);
    // The geometry Render draws for one canvas.
    void BuildMesh(Canvas& canvas, UIMesh& mesh);

    void BeginFrame() override;
    void Render() override;
    void OnSceneUnloading(Scene& scene) override;

    bool drawWithoutDevice() const { return drawWithoutDevice_; }
    void setDrawWithoutDevice(bool on) { drawWithoutDevice_ = on; }
    struct DrawStats {
        int canvases = 0, graphics = 0, commands = 0, batches = 0, vertices = 0;
        int pinnedFingers = 0;  // dots drawn for touch mode's pinned finger
    };
    const DrawStats& lastDrawStats() const { return stats_; }

private:
    void DrawPinnedFinger(Canvas2D& canvas);

    std::vector<Canvas*> canvases_;
    int registrations_ = 0;
    std::vector<Selectable*> selectables_;
    EventSystem events_;
    UIMesh mesh_, scratch_;
    std::vector<UINode> nodes_;
    DrawStats stats_;
    bool drawWithoutDevice_ = false;
};

}  // namespace engine
