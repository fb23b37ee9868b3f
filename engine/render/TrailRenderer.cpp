/*
 * Records where an object has been as a list of timed points, oldest first, and answers what width
 * and colour a point of a given age has. Step drops expired points from the front, then appends
 * the current position at the back. AddPosition appends too, whatever emitting and
 * minVertexDistance say.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/render/RenderFields.h"

namespace engine {

void TrailRenderer::OnEnable() {
    now_ = Time::time();
    Renderer::OnEnable();
}

void TrailRenderer::Clear() { points_.clear(); }

Vector3 TrailRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? points_[static_cast<size_t>(index)].position : Vector3::zero;
}

void TrailRenderer::AddPosition(const Vector3& position) { points_.push_back({position, Time::time()}); }

void TrailRenderer::Step(float now) {
    now_ = now;
    // Points are stored in time order, so the expired ones sit together at the front and the scan
    // can stop at the first live one.
    size_t first = 0;
    while (first < points_.size() && now - points_[first].time >= time) ++first;
    if (first > 0) points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(first));
    // Expiry comes before this return, so a trail that no longer emits still runs out.
    if (!emitting) return;
    const Vector3 here = transform().position();
    // An empty list takes a point at once, even if the object stands still.
    if (points_.empty() || (here - points_.back().position).sqrMagnitude() >= minVertexDistance * minVertexDistance) {
        points_.push_back({here, now});
    }
}

float TrailRenderer::WidthAt(float age) const {
    // Age 2.5 of 5 seconds gives 0.5. A lifetime of zero counts as the tail, which avoids dividing
    // by zero.
    const float k = time > 0.0f ? Mathf::Clamp01(age / time) : 1.0f;
    if (widthCurve.length() > 0) return widthMultiplier * widthCurve.Evaluate(k);
    return Mathf::Lerp(startWidth, endWidth, k) * widthMultiplier;
}

Color TrailRenderer::ColorAt(float age) const {
    const float k = time > 0.0f ? Mathf::Clamp01(age / time) : 1.0f;
    return Color::Lerp(startColor, endColor, k);
}

Bounds TrailRenderer::bounds() const {
    const Vector3 here = transform().position();
    // Starting at the object gives an empty trail a valid box.
    Bounds b(here, Vector3::zero);
    for (const auto& p : points_) b.Encapsulate(p.position);
    b.Expand(Mathf::Max(startWidth, endWidth) * widthMultiplier);
    return b;
}

SKY_COMPONENT(TrailRenderer, Renderer) {
    t.Field("time", &TrailRenderer::time);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.Field("startWidth", &TrailRenderer::startWidth);
    t.Field("endWidth", &TrailRenderer::endWidth);
    t.Field("widthCurve", &TrailRenderer::widthCurve);
    t.Field("widthMultiplier", &TrailRenderer::widthMultiplier);
    t.Field("startColor", &TrailRenderer::startColor);
    t.Field("endColor", &TrailRenderer::endColor);
    t.Field("emitting", &TrailRenderer::emitting);
    t.Field("alignment", &TrailRenderer::alignment);
    t.Op("Clear", &TrailRenderer::Clear);
}

}  // namespace engine
