#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Shadow.h"

namespace engine {

namespace {

struct WalkState {
    CanvasGroup::State group;
    bool clipped = false;
    Rect clip;
};

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::fmax(a.xMin(), b.xMin()), y0 = std::fmax(a.yMin(), b.yMin());
    const float x1 = std::fmin(a.xMax(), b.xMax()), y1 = std::fmin(a.yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::fmax(x0, x1), std::fmax(y0, y1));
}

// Lays out one object (its size fitter, anchors, then its layout group for the children), then
// its children, in order.
void LayOut(Transform& t) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    if (RectTransform* rt = go.GetComponent<RectTransform>()) {
        for (const auto& c : go.components()) {
            if (auto* fitter = dynamic_cast<ContentSizeFitter*>(c.get()); fitter && fitter->enabled()) fitter->Fit(*rt);
        }
        rt->Apply();
        for (const auto& c : go.components()) {
            if (auto* group = dynamic_cast<HorizontalOrVerticalLayoutGroup*>(c.get()); group && group->enabled()) {
                group->Arrange(*rt);
            }
        }
    }
    for (size_t i = 0; i < t.children().size(); ++i) LayOut(*t.children()[i]);
}

// Lists the graphics of one object, then of its children, in order. An object is final once the
// layout has passed it (nothing after it in a pass changes it), so gathering after a whole pass
// sees what gathering during the pass saw.
void Walk(Transform& t, WalkState state, std::vector<UINode>* out) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    RectTransform* rt = go.GetComponent<RectTransform>();
    CanvasGroup::Fold(go, state.group);
    bool masks = false, hideOwn = false;
    for (const auto& c : go.components()) {
        if (auto* m = dynamic_cast<Mask*>(c.get()); m && m->enabled()) {
            masks = true;
            hideOwn = !m->showMaskGraphic();
        } else if (auto* m2 = dynamic_cast<RectMask2D*>(c.get()); m2 && m2->enabled()) {
            masks = true;
        }
    }
    if (out && rt) {
        for (const auto& c : go.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->enabled() || g->IsPendingDestroy()) continue;
            out->push_back({g, rt, state.group.alpha, state.group.blocksRaycasts, !hideOwn, state.clipped, state.clip});
        }
    }
    if (masks && rt) {
        const Rect r = rt->ScreenRect();
        state.clip = state.clipped ? Intersect(state.clip, r) : r;
        state.clipped = true;
    }
    for (size_t i = 0; i < t.children().size(); ++i) Walk(*t.children()[i], state, out);
}

}  // namespace

UISystem::UISystem() : events_(*this) {}

UISystem::~UISystem() = default;

UISystem* UISystem::Find() { return Engine::Exists() ? Engine::Get().GetModule<UISystem>() : nullptr; }

UISystem& UISystem::Get() {
    Engine& engine = Engine::Get();
    if (auto* ui = engine.GetModule<UISystem>()) return *ui;
    InputSystem::Get();  // before us: pointer events read this frame's input
    return *engine.AddModule(std::make_unique<UISystem>());
}

void UISystem::Add(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) != canvases_.end()) return;
    canvas->setRegistrationOrder(++registrations_);
    canvases_.push_back(canvas);
    rootsKnown_ = false;
}

void UISystem::Remove(Canvas* canvas) {
    std::erase(canvases_, canvas);
    rootsKnown_ = false;
}

void UISystem::Add(Selectable* s) {
    if (std::find(selectables_.begin(), selectables_.end(), s) == selectables_.end()) selectables_.push_back(s);
}

void UISystem::Remove(Selectable* s) { std::erase(selectables_, s); }

std::vector<Canvas*> UISystem::RootCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_) {
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->registrationOrder() < b->registrationOrder();
    });
    return out;
}

void UISystem::LayoutCanvas(Canvas& canvas) {
    canvas.FitToScreen(Screen::width(), Screen::height());
    LayOut(canvas.transform());
}

void UISystem::UpdateLayout() {
    for (Canvas* c : RootCanvases()) LayoutCanvas(*c);
}

const std::vector<Canvas*>& UISystem::Refresh() {
    // Moves and new parents made through the Transforms; the order of the groups' children.
    moved_.clear();
    for (RectTransform* rt : RectTransform::Woken()) {
        switch (rt->NoticeChange()) {
            case RectTransform::Change::None: break;
            // A move is the element's own affair unless a layout group places it.
            case RectTransform::Change::Moved: rt->InLayoutGroup() ? MarkLayoutDirty() : moved_.push_back(rt); break;
            case RectTransform::Change::Reparented: MarkLayoutDirty(); break;
        }
    }
    for (HorizontalOrVerticalLayoutGroup* g : HorizontalOrVerticalLayoutGroup::Woken()) {
        if (g->NoticeChildrenChange()) MarkLayoutDirty();
    }
    const int w = Screen::width(), h = Screen::height();
    if (w != screenWidth_ || h != screenHeight_) {
        screenWidth_ = w;
        screenHeight_ = h;
        MarkLayoutDirty();
    }
    // A canvas given a new parent may stop or start being a root: that is a change too.
    if (!rootsKnown_ || laidOutAt_ != layoutChanges_) {
        roots_ = RootCanvases();
        rootsKnown_ = true;
    }
    for (Canvas* c : roots_) c->FitToScreen(w, h);
    if (laidOutAt_ == layoutChanges_) {
        // Nothing else changed: the pass would only take the moves over, each on its own.
        for (RectTransform* rt : moved_) {
            if (rt->gameObject().activeInHierarchy()) rt->Apply();
        }
        if (laidOutAt_ == layoutChanges_) return roots_;
    }
    // Changes the pass itself makes leave the layout dirty, for one more pass later.
    laidOutAt_ = layoutChanges_;
    ++layoutPasses_;
    for (Canvas* c : roots_) LayOut(c->transform());
    return roots_;
}

void UISystem::Collect(Canvas& canvas, std::vector<UINode>& out) {
    canvas.FitToScreen(Screen::width(), Screen::height());
    Refresh();
    Gather(canvas, out);
}

void UISystem::Gather(Canvas& canvas, std::vector<UINode>& out) {
    out.clear();
    Walk(canvas.transform(), WalkState{}, &out);
}

void UISystem::BuildMesh(Canvas& canvas, UIMesh& mesh) {
    mesh.Clear();
    Collect(canvas, nodes_);
    const float screenH = static_cast<float>(Screen::height());
    for (const UINode& n : nodes_) {
        if (!n.visible) continue;
        Graphic& g = *n.graphic;
        Color color = g.color() * g.tint();
        color.a *= n.alpha;
        if (color.a <= 0.0f) continue;
        const UIDrawFrame frame = UIDrawFrame::For(n.rect->transform().localToWorldMatrix(), screenH);
        // Scissor rectangles are whole pixels of the drawable, origin top left.
        Rect clip;
        if (n.clipped) {
            const float x0 = std::floor(n.clip.xMin()), x1 = std::ceil(n.clip.xMax());
            const float y0 = std::floor(screenH - n.clip.yMax()), y1 = std::ceil(screenH - n.clip.yMin());
            clip = Rect::MinMaxRect(x0, y0, x1, y1);
        }
        mesh.SetClip(n.clipped, clip);
        mesh.Break();
        const Shadow* shadow = g.GetComponent<Shadow>();
        if (shadow && shadow->enabled()) {
            scratch_.Clear();
            scratch_.SetClip(n.clipped, clip);
            g.Populate(scratch_, frame, color);
            const Vector2 d = shadow->effectDistance();
            const Color sc = shadow->effectColor();
            mesh.Append(scratch_, Vector2(d.x * frame.sx, -d.y * frame.sy), &sc);
            mesh.Append(scratch_);
        } else {
            g.Populate(mesh, frame, color);
        }
    }
}

void UISystem::BeginFrame() {
    Refresh();
    events_.Process();
}

void UISystem::Render() {
    if (!seen_) {
        stats_ = DrawStats{};
        return;
    }
    // Copy: a refresh may not change the list, but be safe against it.
    const std::vector<Selectable*> selectables = selectables_;
    for (Selectable* s : selectables) s->RefreshState();
    stats_ = DrawStats{};
    RenderSystem* rs = RenderSystem::Find();
    const bool draw = drawWithoutDevice_ || (rs && rs->device());
    if (!draw) return;
    Canvas2D& canvas2d = Canvas2D::Get();
    const std::vector<Canvas*> roots = Refresh();
    for (Canvas* c : roots) {
        BuildMesh(*c, mesh_);
        ++stats_.canvases;
        stats_.graphics += static_cast<int>(nodes_.size());
        stats_.commands += static_cast<int>(mesh_.commands.size());
        stats_.vertices += static_cast<int>(mesh_.vertices.size());
        stats_.batches += mesh_.Submit(canvas2d);
    }
    DrawPinnedFinger(canvas2d);
}

// Touch mode's pinned finger shows as a translucent fingertip over the controls it holds, so the
// player sees what is still pressed after the mouse has moved on.
void UISystem::DrawPinnedFinger(Canvas2D& canvas) {
    const InputSystem* input = InputSystem::Find();
    const std::optional<Vector2> at = input ? input->pinnedFinger() : std::nullopt;
    if (!at) return;
    const float d = std::max(24.0f, 0.07f * static_cast<float>(Screen::height()));
    const Rect dot{at->x - d * 0.5f, static_cast<float>(Screen::height()) - at->y - d * 0.5f, d, d};
    canvas.FillRoundedRect(dot, d * 0.5f, Color(1.0f, 1.0f, 1.0f, 0.45f));
    canvas.StrokeRoundedRect(dot, d * 0.5f, std::max(2.0f, d * 0.06f), Color(0.05f, 0.08f, 0.16f, 0.6f));
    ++stats_.pinnedFingers;
}

// The scene's objects are about to go; their pointers are forgotten without events.
void UISystem::OnSceneUnloading(Scene&) { events_.Clear(); }

}  // namespace engine
