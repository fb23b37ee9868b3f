#pragma once
// UISystem: the engine module behind the UI. It knows every canvas and control, and each frame
//   1. at the start (after input): fits the canvases to the screen size, lays them out (size
//      fitters, layout groups, anchors) when something changed, and runs the event system on
//      this frame's pointers;
//   2. in the render phase: refreshes the controls' tints and, when drawing, lays out again if
//      components changed things, then draws every root canvas in sorting order through the 2D
//      batcher, on top of the cameras, and touch mode's pinned finger over them.
// A layout pass runs only when something it reads changed since the last one: a rectangle's
// values, a layout group's or fitter's settings, a fitted text, the screen size, a rectangle
// moved through its Transform or given a new parent, the order of a group's children, an element
// switched on or off (MarkLayoutDirty, and a cheap look at the rectangles each time). A pass that
// changes things is followed by another at the next occasion, until nothing moves.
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

    // Something a layout pass reads has changed: the next occasion lays the canvases out.
    static void MarkLayoutDirty() { ++layoutChanges_; }
    // A canvas changed its sorting order (or came or went): the drawing order is worked out anew.
    void ForgetCanvasOrder() { rootsKnown_ = false; }
    // Fits the root canvases to the screen and lays them out if anything changed; returns them
    // in drawing order.
    const std::vector<Canvas*>& Refresh();

    // Lays out every canvas for the current screen now, changed or not.
    void UpdateLayout();
    void LayoutCanvas(Canvas& canvas);
    // Brings the layout up to date and lists a canvas's graphics in draw order.
    void Collect(Canvas& canvas, std::vector<UINode>& out);
    // The geometry Render draws for one canvas.
    void BuildMesh(Canvas& canvas, UIMesh& mesh);

    void BeginFrame() override;
    void Render() override;
    void OnSceneUnloading(Scene& scene) override;

    bool drawWithoutDevice() const { return drawWithoutDevice_; }
    void setDrawWithoutDevice(bool on) { drawWithoutDevice_ = on; }
    // Off for a run nobody sees (headless without a screenshot): the render phase then does not
    // bring the controls' tints up to date either, as nothing shows them. Layout and events
    // (and the tints they change) run as ever.
    bool seen() const { return seen_; }
    void setSeen(bool on) { seen_ = on; }
    struct DrawStats {
        int canvases = 0, graphics = 0, commands = 0, batches = 0, vertices = 0;
        int pinnedFingers = 0;  // dots drawn for touch mode's pinned finger
    };
    const DrawStats& lastDrawStats() const { return stats_; }
    // Layout passes Refresh has run (an idle UI adds none).
    int layoutPasses() const { return layoutPasses_; }

private:
    void DrawPinnedFinger(Canvas2D& canvas);

    // Lists a canvas's graphics as they are laid out now.
    void Gather(Canvas& canvas, std::vector<UINode>& out);
    friend class EventSystem;

    inline static unsigned layoutChanges_ = 1;
    unsigned laidOutAt_ = 0;  // layoutChanges_ when the last pass began
    int layoutPasses_ = 0;
    int screenWidth_ = -1, screenHeight_ = -1;
    std::vector<Canvas*> roots_;
    bool rootsKnown_ = false;
    std::vector<RectTransform*> moved_;  // scratch of Refresh
    std::vector<Canvas*> canvases_;
    int registrations_ = 0;
    std::vector<Selectable*> selectables_;
    EventSystem events_;
    UIMesh mesh_, scratch_;
    std::vector<UINode> nodes_;
    DrawStats stats_;
    bool drawWithoutDevice_ = false;
    bool seen_ = true;
};

}  // namespace engine
