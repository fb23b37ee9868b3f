#pragma once
// UI tests: an engine with an input module fed by synthetic SDL events (the path real input
// takes), a screen of a chosen size, and helpers to build canvases and elements in code.
// Positions given to the helpers are screen pixels with the origin at the bottom left, as the UI
// and Input use them; the helpers turn them into SDL's window coordinates.
#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SystemEvents.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/support/EngineFixture.h"

namespace ui_test {

// Writes every pointer event it receives as "object:event" (with "#id" for fingers).
class PointerLog : public engine::Component,
                   public engine::IPointerEnterHandler,
                   public engine::IPointerExitHandler,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IPointerClickHandler {
public:
    std::vector<std::string>* log = nullptr;

    void OnPointerEnter(engine::PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(engine::PointerEventData& e) override { Note("exit", e); }
    void OnPointerDown(engine::PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(engine::PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(engine::PointerEventData& e) override { Note("click", e); }

protected:
    void Note(const char* what, const engine::PointerEventData& e) {
        if (!log) return;
        std::string line = gameObject().name() + ":" + what;
        if (e.pointerId >= 0) line += "#" + std::to_string(e.pointerId);
        log->push_back(line);
    }
};

// A PointerLog that also takes drags and adds up their movement.
class DragLog : public PointerLog,
                public engine::IBeginDragHandler,
                public engine::IDragHandler,
                public engine::IEndDragHandler {
public:
    engine::Vector2 dragged;
    void OnBeginDrag(engine::PointerEventData& e) override { Note("begindrag", e); }
    void OnDrag(engine::PointerEventData& e) override {
        dragged += e.delta;
        Note("drag", e);
    }
    void OnEndDrag(engine::PointerEventData& e) override { Note("enddrag", e); }
};

class UITest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        input = engine->AddModule(std::make_unique<engine::InputSystem>(Options()));
        Resize(1920, 1080);
        ui = &engine::UISystem::Get();
    }
    virtual engine::InputSystem::Options Options() const { return {}; }

    void Resize(int w, int h) {
        width = w;
        height = h;
        engine::Screen::SetSize(w, h, 96.0f);
        engine::Input::SetScreenSize(w, h);
    }

    // A screen-space canvas scaled from 1920x1080.
    engine::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        engine::GameObject* go = engine::GameObject::Create(name);
        engine::RectTransform::Of(*go);
        go->AddComponent<engine::CanvasScaler>();
        auto* c = go->AddComponent<engine::Canvas>();
        c->setSortingOrder(sortingOrder);
        return c;
    }
    // A child element pinned by its centre at `position` (canvas units from the parent's centre).
    static engine::GameObject* Element(engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                                       engine::Vector2 size, bool withImage = true) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().SetParent(&parent.transform(), false);
        engine::RectTransform& rt = engine::RectTransform::Of(*go);
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(position);
        if (withImage) go->AddComponent<engine::Image>();
        return go;
    }
    static engine::GameObject* Element(engine::Component& parent, const std::string& name, engine::Vector2 position,
                                       engine::Vector2 size, bool withImage = true) {
        return Element(parent.gameObject(), name, position, size, withImage);
    }
    // The screen point of a canvas position (canvas units from the screen centre).
    engine::Vector2 Screen(engine::Vector2 canvasPoint) const {
        const float s = Scale();
        return {static_cast<float>(width) * 0.5f + canvasPoint.x * s, static_cast<float>(height) * 0.5f + canvasPoint.y * s};
    }
    float Scale() const {
        const float lw = std::log2(static_cast<float>(width) / 1920.0f), lh = std::log2(static_cast<float>(height) / 1080.0f);
        return std::exp2((lw + lh) * 0.5f);
    }

    // --- synthetic input (screen pixels, origin bottom left) ---
    static void Send(const SDL_Event& e) { engine::SystemEvents::Dispatch(e); }
    void MouseMove(engine::Vector2 p) const {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<int>(p.x);
        e.motion.y = height - static_cast<int>(p.y);
        Send(e);
    }
    void MouseButton(engine::Vector2 p, bool down) const {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(p.x);
        e.button.y = height - static_cast<int>(p.y);
        Send(e);
    }
    void Finger(Uint32 type, SDL_FingerID id, engine::Vector2 p) const {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = p.x / static_cast<float>(width);
        e.tfinger.y = 1.0f - p.y / static_cast<float>(height);
        e.tfinger.pressure = 1.0f;
        Send(e);
    }
    void FingerDown(SDL_FingerID id, engine::Vector2 p) const { Finger(SDL_FINGERDOWN, id, p); }
    void FingerMove(SDL_FingerID id, engine::Vector2 p) const { Finger(SDL_FINGERMOTION, id, p); }
    void FingerUp(SDL_FingerID id, engine::Vector2 p) const { Finger(SDL_FINGERUP, id, p); }

    engine::InputSystem* input = nullptr;
    engine::UISystem* ui = nullptr;
    int width = 1920, height = 1080;
};

}  // namespace ui_test
