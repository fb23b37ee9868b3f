#pragma once
// TrailRenderer: a strip behind a moving object (skid marks, light streaks). While emitting it
// drops a point whenever the object has moved minVertexDistance from the last one; points older
// than `time` seconds of game time expire. Width and colour run from the head (start) to the
// tail (end). The strip faces the camera (View) or lies across the object's z axis (TransformZ:
// a skid mark whose object's z points up lies flat on the road).
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
public:
    void OnEnable() override;

    float time = 5.0f;               // seconds a point lives
    float minVertexDistance = 0.1f;  // metres between points
    float startWidth = 1.0f;         // metres at the head
    float endWidth = 0.0f;           // metres at the tail
    AnimationCurve widthCurve;       // when it has keys: width = widthMultiplier x curve(0 head .. 1 tail)
    float widthMultiplier = 1.0f;
    Color startColor = Color::white;
    Color endColor{1, 1, 1, 0};
    bool emitting = true;
    LineAlignment alignment = LineAlignment::View;

    // Removes every point (the strip restarts from where the object is).
    void Clear();
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;
    void AddPosition(const Vector3& position);

    // Per-frame step (the render system calls it) at game time `now`.
    void Step(float now);
    Bounds bounds() const override;

    struct Point {
        Vector3 position;
        float time;
    };
    const std::vector<Point>& points() const { return points_; }
    // Width and colour at a point `age` seconds old.
    float WidthAt(float age) const;
    Color ColorAt(float age) const;
    float now() const { return now_; }

private:
    std::vector<Point> points_;
    float now_ = 0.0f;
};

}  // namespace engine
