#pragma once
// The vehicle camera on the game's pickup: a camera rig built in code (presets, joints, markers)
// so each test states the presets it needs, a car from the real template, a driver for it, and
// helpers to stage the car's speed without gravity getting in the way.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemEvents.h"
#include "game/camera/CameraController.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/CarControllerInput.h"
#include "game/vehicle/ScriptedCarControl.h"
#include "tests/support/EngineFixture.h"

namespace camera_tests {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using game::CameraController;
using game::CameraPreset;

inline std::filesystem::path GameContent() { return testing_support::TestData("..") / ".." / "content"; }

class VehicleCameraTest : public testing_support::EngineTest {
protected:
    std::filesystem::path ContentDir() const override { return GameContent(); }

    void SetUp() override {
        EngineTest::SetUp();
        engine->AddModule(std::make_unique<engine::InputSystem>());
        engine::PlayerPrefs::ResetInMemory();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::PlayerPrefs::ResetInMemory();
    }

    static GameObject* Child(GameObject* parent, const std::string& name, const Vector3& at = Vector3::zero) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->transform().SetParent(&parent->transform(), false);
        go->transform().setLocalPosition(at);
        return go;
    }

    // A marker under the pitch joint: the camera's pose for one end of a preset's size range.
    engine::Transform* Marker(const Vector3& position, float pitch) {
        GameObject* m = Child(pitch_, "Marker", position);
        m->transform().setLocalRotation(Quaternion::Euler(pitch, 0, 0));
        return &m->transform();
    }

    // A third-person preset whose camera sits at `near` for small vehicles and `far` for big ones.
    CameraPreset ThirdPerson(const Vector3& near, const Vector3& far = Vector3(0, 6, -24)) {
        CameraPreset p;
        p.PresetName = "Third";
        p.EnableRotation = true;
        p.MinCameraLocalPosition = Marker(near, 10);
        p.MaxCameraLocalPosition = Marker(far, 20);
        return p;
    }
    static CameraPreset FirstPerson() {
        CameraPreset p;
        p.PresetName = "First";
        p.IsFirstPerson = true;
        p.EnableRotation = true;
        return p;
    }

    // The rig, inactive until Finish(): yaw, pitch and camera joints, and the player's input.
    CameraController* Begin() {
        rig_ = GameObject::Create("VehicleCamera");
        rig_->SetActive(false);
        GameObject* yaw = Child(rig_, "Yaw");
        pitch_ = Child(yaw, "Pitch");
        GameObject* parent = Child(pitch_, "CameraParent");
        camera = rig_->AddComponent<CameraController>();
        camera->HorizontalRotation = &yaw->transform();
        camera->VerticalRotation = &pitch_->transform();
        camera->CameraParentTransform = &parent->transform();
        GameObject* input = GameObject::Create("Input");
        input->SetActive(false);
        userInput = input->AddComponent<game::CarControllerInput>();
        camera->UserControl = userInput;
        return camera;
    }
    void Finish() { rig_->SetActive(true); }

    // Binds the player's input and the camera to the car, as the player's rig does; the car
    // keeps its scripted driver.
    bool Bind() {
        userInput->Initialize(car);
        car->SetCarControl(driver);
        return camera->Initialize(car);
    }

    // The game's pickup, standing on a floor (or floating without gravity when `floor` is false).
    game::CarController* Car(const Vector3& at = Vector3(0, 0.02f, 0), bool floor = true) {
        if (floor) {
            GameObject* f = GameObject::Create("Floor");
            f->transform().setPosition(Vector3(at.x, at.y - 0.52f, at.z));
            f->AddComponent<engine::BoxCollider>()->setSize(Vector3(400, 1, 400));
        } else {
            engine::Physics::setGravity(Vector3::zero);
        }
        GameObject* copy = engine::Instantiate(engine::Resources::Load<GameObject>("CarPickup"), at, Quaternion::identity);
        car = copy->GetComponent<game::CarController>();
        driver = copy->AddComponent<game::ScriptedCarControl>();
        car->SetCarControl(driver);
        return car;
    }

    // One frame with the car moving at `velocity` (world m/s) at the start of its physics step.
    void Move(const Vector3& velocity) {
        car->RB()->setVelocity(velocity);
        car->RB()->setAngularVelocity(Vector3::zero);
        Frames(1);
    }

    static void MouseMotion(int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        engine::SystemEvents::Dispatch(e);
    }

    CameraController* camera = nullptr;
    game::CarControllerInput* userInput = nullptr;
    game::CarController* car = nullptr;
    game::ScriptedCarControl* driver = nullptr;

private:
    GameObject* rig_ = nullptr;
    GameObject* pitch_ = nullptr;
};

}  // namespace camera_tests
