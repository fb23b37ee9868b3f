// Visibility to cameras (a frustum test on renderer bounds, read the frame after it is drawn),
// the main camera by tag, and the camera's point conversions.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/MeshGenerators.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Boxes and cameras are placed at chosen poses, Frames runs the engine, and the renderers' visible
// flags are read back, so a change of pose, mask or enabled state needs another Frames call before
// it is checked. SetUp leaves one tagged camera at the origin facing +z, with a 16:9 screen and a
// far plane at 100, and the expected numbers depend on those settings. The camera lookup and point
// conversion tests query cameras directly, without drawing.
class Visibility : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(1280, 720, 96);
        camObject = GameObject::Create("Cam");
        camObject->setTag("MainCamera");
        camera = camObject->AddComponent<Camera>();
        camera->setFarClipPlane(100.0f);
    }
    MeshRenderer* Box(const char* name, const Vector3& at, float size = 1.0f) {
        auto* go = GameObject::Create(name);
        go->transform().setPosition(at);
        go->AddComponent<MeshFilter>()->setSharedMesh(MeshGenerators::Box(Vector3::one * size));
        auto* r = go->AddComponent<MeshRenderer>();
        r->setSharedMaterial(std::make_shared<Material>("Standard"));
        return r;
    }
    GameObject* camObject = nullptr;
    Camera* camera = nullptr;
};

TEST_F(Visibility, OnlyRenderersInsideSomeFrustumAreVisible) {
    struct Placed {
        const char* name;
        Vector3 at;
        bool visible;
    };
    // Half a box side decides the close cases. The overlapping box has its centre at x = 12.27 +
    // 0.3 = 12.57 and its inner side at 12.07, with the frustum's edge between them. The box at z
    // = 101 starts at 100.5, past the far plane, while the one at 100.3 starts at 99.8.
    const Placed placed[] = {
        {"ahead", {0, 0, 10}, true},
        {"behind", {0, 0, -10}, false},
        {"far left", {-40, 0, 10}, false},
        {"edge overlapping", {6.9f * 16 / 9 + 0.3f, 0, 12}, true},  // centre just outside, box reaching in
        {"beyond far plane", {0, 0, 101}, false},
        {"nearly at far plane", {0, 0, 100.3f}, true},
    };
    std::vector<MeshRenderer*> boxes;
    for (const auto& p : placed) boxes.push_back(Box(p.name, p.at));
    for (auto* b : boxes) EXPECT_FALSE(b->isVisible()) << "nothing is visible before a frame is drawn";
    Frames(1);
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i]->isVisible(), placed[i].visible) << placed[i].name;

    // Turning the camera round swaps what it sees; a second camera makes both sides visible.
    camObject->transform().setRotation(Quaternion::Euler(0, 180, 0));
    Frames(1);
    EXPECT_FALSE(boxes[0]->isVisible());
    EXPECT_TRUE(boxes[1]->isVisible());
    // The new camera keeps its default pose facing +z while the first now faces -z, so being seen
    // by either one is enough.
    auto* second = GameObject::Create("Second")->AddComponent<Camera>();
    Frames(1);
    EXPECT_TRUE(boxes[0]->isVisible());
    EXPECT_TRUE(boxes[1]->isVisible());
    second->setEnabled(false);
    camera->setEnabled(false);
    Frames(1);
    // This box was visible in the previous frame, so its flag must be cleared even when no camera
    // is left to test against.
    EXPECT_FALSE(boxes[0]->isVisible()) << "no camera, nothing visible";
}

// A run that shows nothing to anyone skips the render phase: nothing becomes visible (so views
// keyed to visibility are not updated), until it is asked to work again.
TEST_F(Visibility, ARenderPhaseSwitchedOffWithoutADeviceMakesNothingVisible) {
    MeshRenderer* ahead = Box("ahead", {0, 0, 10});
    RenderSystem::Get().SetWorksWithoutDevice(false);
    Frames(2);
    EXPECT_FALSE(ahead->isVisible());
    RenderSystem::Get().SetWorksWithoutDevice(true);
    Frames(1);
    EXPECT_TRUE(ahead->isVisible());
}

TEST_F(Visibility, CullingMaskAndDisabledRenderers) {
    MeshRenderer* onVehicleLayer = Box("vehicle", {0, 0, 10});
    onVehicleLayer->gameObject().setLayer(8);
    MeshRenderer* hidden = Box("hidden", {1, 0, 10});
    // Clearing bit 8 drops layer 8 and keeps the other layers. Both boxes stand in view at z = 10,
    // so only the mask can hide the first and only its disabled state the second.
    camera->setCullingMask(LayerMask(~(1u << 8)));
    hidden->setEnabled(false);
    Frames(1);
    EXPECT_FALSE(onVehicleLayer->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    // A renderer moved into view is visible in the frame after.
    MeshRenderer* mover = Box("mover", {0, 0, -20});
    Frames(1);
    EXPECT_FALSE(mover->isVisible());
    mover->transform().setPosition({0, 0, 20});
    Frames(1);
    EXPECT_TRUE(mover->isVisible());
}

TEST_F(Visibility, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), camera);
    auto* other = GameObject::Create("Other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    camera->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    other->gameObject().setTag("MainCamera");
    // The first camera still carries the tag, but being disabled it is passed over.
    EXPECT_EQ(Camera::main(), other);
}

TEST_F(Visibility, PointConversionsRoundTrip) {
    camObject->transform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(10, 30, 0));
    const Vector3 world{2, 1.5f, 12};
    const Vector3 screen = camera->WorldToScreenPoint(world);
    EXPECT_GT(screen.z, 0.0f);
    EXPECT_EQ(camera->ScreenToWorldPoint(screen), world);
    const Ray ray = camera->ScreenPointToRay(screen);
    // Measured from the ray's own origin, so the check holds wherever along the ray that origin
    // lies.
    const Vector3 toWorld = (world - ray.origin).normalized();
    EXPECT_NEAR(Vector3::Dot(toWorld, ray.direction), 1.0f, 1e-4f);
    // The screen centre is straight ahead; x grows to the right, y upwards.
    const Vector3 centre = camera->WorldToScreenPoint(camObject->transform().TransformPoint({0, 0, 5}));
    EXPECT_NEAR(centre.x, 640.0f, 0.01f);
    EXPECT_NEAR(centre.y, 360.0f, 0.01f);
    EXPECT_NEAR(centre.z, 5.0f, 1e-4f);
    EXPECT_GT(camera->WorldToScreenPoint(camObject->transform().TransformPoint({1, 1, 5})).x, 640.0f);
    EXPECT_GT(camera->WorldToScreenPoint(camObject->transform().TransformPoint({1, 1, 5})).y, 360.0f);
}

TEST(GeometryUtility, PlanesOfAProjectionAgreeWithTheBoxTest) {
    // The projection looks down -z, so the flip puts visible points at positive z. Near is 1, far
    // is 50, and the half width at z = 10 is 10 * tan(30) = 5.8.
    const Matrix4x4 vp = Matrix4x4::Perspective(60, 1, 1, 50) * Matrix4x4::Scale({1, 1, -1});
    const auto planes = GeometryUtility::CalculateFrustumPlanes(vp);
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, 10}, Vector3::one)));
    // Each of these three boxes fails for a different reason: it ends before the near plane,
    // starts beyond the far plane, or lies well to the side of the frustum.
    EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, 0.2f}, Vector3::one * 0.2f)));
    EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, 60}, Vector3::one)));
    EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Bounds({20, 0, 10}, Vector3::one)));
    for (const auto& p : planes) EXPECT_GT(p.GetDistanceToPoint({0, 0, 10}), 0.0f) << "normals point inside";
}

}  // namespace
