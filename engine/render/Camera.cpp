/*
 * Registers enabled cameras with RenderSystem and converts points between world, viewport and
 * screen space. The way out multiplies by the view and projection matrices, while the way back is
 * worked out directly from the lens settings and the transform. Both carry z as the distance along
 * the camera's forward, which lets a converted point be converted back. A change to the projection
 * must be made on both paths.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

namespace engine {

void Camera::OnEnable() { RenderSystem::Get().Add(this); }
void Camera::OnDisable() { RenderSystem::Get().Remove(this); }

Camera* Camera::main() {
    RenderSystem* rs = RenderSystem::Find();
    if (!rs) return nullptr;
    for (Camera* c : rs->cameras()) {
        if (c->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    RenderSystem* rs = RenderSystem::Find();
    return rs ? rs->cameras() : std::vector<Camera*>{};
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // The edges are clamped, not the size, so a rect partly off screen loses only the part
    // outside: x -0.25 and width 0.5 on a screen 800 pixels wide give x 0 and width 200.
    const float x0 = Mathf::Clamp01(rect_.x), y0 = Mathf::Clamp01(rect_.y);
    const float x1 = Mathf::Clamp01(rect_.x + rect_.width), y1 = Mathf::Clamp01(rect_.y + rect_.height);
    return {std::round(x0 * w), std::round(y0 * h), std::round((x1 - x0) * w), std::round((y1 - y0) * h)};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

// Takes only position and rotation from the transform; a scale there would otherwise stretch the
// view.
Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const Matrix4x4 world = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one);
    // Our forward is +z; OpenGL's camera looks down -z.
    return Matrix4x4::Scale({1, 1, -1}) * world.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic_) {
        const float h = orthoSize_, w = orthoSize_ * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, near_, far_);
    }
    return Matrix4x4::Perspective(fieldOfView_, aspect(), near_, far_);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
    const Vector4 clip = viewProjectionMatrix() * Vector4(p.x, p.y, p.z, 1.0f);
    const Transform& t = transform();
    const float z = Vector3::Dot(p - t.position(), t.forward());
    // A w near zero means a perspective point level with the camera, which projects nowhere; the
    // centre stands in for it.
    if (Mathf::Abs(clip.w) < 1e-12f) return {0.5f, 0.5f, z};
    // Behind a perspective camera w is negative and x and y come out mirrored, so check the sign
    // of z before using them.
    return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const Transform& t = transform();
    const float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    Vector3 local;
    if (orthographic_) {
        local = {nx * orthoSize_ * aspect(), ny * orthoSize_, v.z};
    } else {
        const float th = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
        // At distance 1 half the view height is tan(fov / 2): 60 degrees and z 10 put the top edge
        // about 5.77 above the axis.
        local = Vector3(nx * th * aspect(), ny * th, 1.0f) * v.z;
    }
    return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    const Vector3 onNear = ViewportToWorldPoint({v.x, v.y, near_});
    // Orthographic rays are parallel; perspective ones fan out from the camera, so near_ must not
    // be 0 or the direction below has no length.
    if (orthographic_) return Ray(onNear, transform().forward());
    return Ray(onNear, onNear - transform().position());
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

// Camera befriends this struct so that pointers to its private members can be taken here.
struct CameraFields {
    static void Reflect(TypeBuilder<Camera>& t) {
        t.Field("fieldOfView", &Camera::fieldOfView_);
        t.Field("nearClipPlane", &Camera::near_);
        t.Field("farClipPlane", &Camera::far_);
        t.Field("depth", &Camera::depth_);
        t.Field("clearFlags", &Camera::clearFlags_);
        t.Field("backgroundColor", &Camera::background_);
        t.Field("rect", &Camera::rect_);
        t.Field("cullingMask", &Camera::cullingMask_);
        t.Field("orthographic", &Camera::orthographic_);
        t.Field("orthographicSize", &Camera::orthoSize_);
    }
};

SKY_COMPONENT(Camera, Component) { CameraFields::Reflect(t); }

}  // namespace engine
