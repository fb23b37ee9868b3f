#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"

namespace engine {

namespace {

// Re-places every rectangle below `t`: their anchor points moved with the parent's size.
void ApplyBelow(Transform& t) {
    for (Transform* child : t.children()) {
        if (auto* rt = child->gameObject().GetComponent<RectTransform>()) rt->Apply();
        ApplyBelow(*child);
    }
}

}  // namespace

RectTransform& RectTransform::Of(GameObject& go) {
    if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
    return *go.AddComponent<RectTransform>();
}

void RectTransform::OnEnable() { Apply(); }

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
    const RectTransform* parent = parentRect();
    const Vector2 parentSize = parent ? parent->rect().size() : Vector2::zero;
    const Vector2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    return Rect(Vector2(-pivot_.x * size.x, -pivot_.y * size.y), size);
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* parent = parentRect();
    if (!parent) return Vector2::zero;
    const Rect pr = parent->rect();
    return pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

void RectTransform::TakeOverTransformMove() const {
    if (!applied_) return;
    const Vector3& local = transform().localPosition();
    if (local.x == written_.x && local.y == written_.y) return;
    const Vector2 now(local.x, local.y);
    anchored_ = now - AnchorReference();
    written_ = now;
}

void RectTransform::Apply() {
    TakeOverTransformMove();
    if (driven_) return;
    const Vector2 target = AnchorReference() + anchored_;
    const Vector3& local = transform().localPosition();
    if (!applied_ || local.x != target.x || local.y != target.y) {
        transform().setLocalPosition(Vector3(target.x, target.y, local.z));
    }
    written_ = target;
    applied_ = true;
}

Vector2 RectTransform::anchoredPosition() const {
    TakeOverTransformMove();
    return anchored_;
}

void RectTransform::setAnchoredPosition(Vector2 v) {
    TakeOverTransformMove();
    anchored_ = v;
    Apply();
}

Vector3 RectTransform::anchoredPosition3D() const {
    const Vector2 a = anchoredPosition();
    return Vector3(a.x, a.y, transform().localPosition().z);
}

void RectTransform::setAnchoredPosition3D(const Vector3& v) {
    TakeOverTransformMove();
    anchored_ = Vector2(v.x, v.y);
    const Vector3& local = transform().localPosition();
    if (local.z != v.z) transform().setLocalPosition(Vector3(local.x, local.y, v.z));
    Apply();
}

void RectTransform::setAnchorMin(Vector2 v) {
    TakeOverTransformMove();
    anchorMin_ = v;
    Apply();
    ApplyBelow(transform());
}

void RectTransform::setAnchorMax(Vector2 v) {
    TakeOverTransformMove();
    anchorMax_ = v;
    Apply();
    ApplyBelow(transform());
}

void RectTransform::setPivot(Vector2 v) {
    TakeOverTransformMove();
    pivot_ = v;
    Apply();
    ApplyBelow(transform());
}

void RectTransform::setSizeDelta(Vector2 v) {
    TakeOverTransformMove();
    sizeDelta_ = v;
    Apply();
    ApplyBelow(transform());
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }

void RectTransform::setOffsetMin(Vector2 v) {
    const Vector2 offset = v - offsetMin();
    TakeOverTransformMove();
    sizeDelta_ -= offset;
    anchored_ += offset * (Vector2::one - pivot_);
    Apply();
    ApplyBelow(transform());
}

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vector2::one - pivot_); }

void RectTransform::setOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    TakeOverTransformMove();
    sizeDelta_ += offset;
    anchored_ += offset * pivot_;
    Apply();
    ApplyBelow(transform());
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const RectTransform* parent = parentRect();
    const Vector2 parentSize = parent ? parent->rect().size() : Vector2::zero;
    Vector2 sd = sizeDelta_;
    sd[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    setSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    TakeOverTransformMove();
    const float anchor = end ? 1.0f : 0.0f;
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    anchored_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    Apply();
    ApplyBelow(transform());
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    corners[0] = Vector3(r.xMin(), r.yMin(), 0);
    corners[1] = Vector3(r.xMin(), r.yMax(), 0);
    corners[2] = Vector3(r.xMax(), r.yMax(), 0);
    corners[3] = Vector3(r.xMax(), r.yMin(), 0);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    const Matrix4x4& m = transform().localToWorldMatrix();
    for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint3x4(corners[i]);
}

Rect RectTransform::ScreenRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::fmin(x0, c[i].x), x1 = std::fmax(x1, c[i].x);
        y0 = std::fmin(y0, c[i].y), y1 = std::fmax(y1, c[i].y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

struct RectTransformFields {
    static void Reflect(TypeBuilder<RectTransform>& t) {
        t.Field("anchorMin", &RectTransform::anchorMin_);
        t.Field("anchorMax", &RectTransform::anchorMax_);
        t.Field("pivot", &RectTransform::pivot_);
        t.Field("anchoredPosition", &RectTransform::anchored_);
        t.Field("sizeDelta", &RectTransform::sizeDelta_);
    }
};

SKY_COMPONENT(RectTransform, Component) { RectTransformFields::Reflect(t); }

}  // namespace engine
