/*
 * Stores the settings of one view and derives everything else from them on demand. Nothing derived
 * is cached, so a setter call, a moved transform or a resized screen shows in the next query.
 * pixelRect feeds aspect, aspect feeds the projection, and the point conversions build on these. A
 * camera is listed for main() and allCameras() from OnEnable to OnDisable.
 */
#pragma once
// Camera: a view of the scene. Cameras draw in depth order (lowest first) into their viewport
// rect; main() is the first enabled camera tagged "MainCamera". Screen points are in pixels from
// the bottom-left corner; viewport points run 0..1; z is the distance along the camera's forward.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Camera : public Component {
public:
    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    static Camera* main();
    static std::vector<Camera*> allCameras();
    // allCameras returns a vector by value, so each count builds the whole list.
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void setFieldOfView(float f) { fieldOfView_ = f; }
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float n) { near_ = n; }
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float f) { far_ = f; }
    float depth() const { return depth_; }
    void setDepth(float d) { depth_ = d; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void setClearFlags(CameraClearFlags f) { clearFlags_ = f; }
    const Color& backgroundColor() const { return background_; }
    void setBackgroundColor(const Color& c) { background_ = c; }
    // Returned as it was set; only pixelRect clamps it to the screen.
    const Rect& rect() const { return rect_; }  // normalised viewport
    void setRect(const Rect& r) { rect_ = r; }
    LayerMask cullingMask() const { return cullingMask_; }
    void setCullingMask(LayerMask m) { cullingMask_ = m; }
    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool o) { orthographic_ = o; }
    float orthographicSize() const { return orthoSize_; }
    void setOrthographicSize(float s) { orthoSize_ = s; }

    Rect pixelRect() const;
    // pixelRect has rounded already, so the cast drops no fraction.
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    float aspect() const;

    // OpenGL-style view (looking down -z) and clip matrices.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    // Applied right to left: a world point goes through the view matrix first, then the
    // projection.
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vector3 WorldToViewportPoint(const Vector3& p) const;
    Vector3 WorldToScreenPoint(const Vector3& p) const;
    Vector3 ViewportToWorldPoint(const Vector3& v) const;
    Vector3 ScreenToWorldPoint(const Vector3& s) const;
    Vector3 ScreenToViewportPoint(const Vector3& s) const;
    Vector3 ViewportToScreenPoint(const Vector3& v) const;
    Ray ViewportPointToRay(const Vector3& v) const;
    Ray ScreenPointToRay(const Vector3& s) const;

    int registryIndex = -1;

private:
    friend struct CameraFields;
    // The horizontal angle follows from the aspect: 60 degrees at 16:9 come to about 91.5 across.
    float fieldOfView_ = 60.0f;
    // Must be above 0 and below far_ for a perspective projection; the setters store what they
    // get.
    float near_ = 0.3f;
    float far_ = 1000.0f;
    float depth_ = 0.0f;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color background_{0.19f, 0.30f, 0.47f, 1.0f};
    Rect rect_{0, 0, 1, 1};
    LayerMask cullingMask_{LayerMask::Everything};
    bool orthographic_ = false;
    // Half the visible height in world units: 5 shows 10 units from bottom to top.
    float orthoSize_ = 5.0f;
};

}  // namespace engine
