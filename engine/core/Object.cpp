/*
 * Gives each object an id and a life block, and hands destruction requests to the engine. The
 * block starts with one count for the object itself. The destructor clears the block's pointer
 * before giving up that count, so surviving Refs read null and the last one frees the block.
 * Requests on null or without an engine do nothing.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
int g_nextInstanceId = 1;
}

namespace detail {
LifeBlock* LifeOf(const Object* object) { return object->life_; }
}  // namespace detail

Object::Object() : life_(new detail::LifeBlock{this, 1}), id_(g_nextInstanceId++) {}

Object::~Object() {
    life_->object = nullptr;
    detail::Release(life_);
}

std::string Object::ToString() const { return name(); }

void Object::Destroy(Object* object, float t) {
    if (!object || !Engine::Exists()) return;
    Engine::Get().ScheduleDestroy(*object, t);
}

void Object::DestroyImmediate(Object* object) {
    if (!object || !Engine::Exists()) return;
    Engine::Get().DestroyNow(*object);
}

void Object::DontDestroyOnLoad(Object* object) {
    if (!object || !Engine::Exists()) return;
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(object)) go = &c->gameObject();
    }
    if (!go || go->IsTemplate()) return;
    if (go->transform().parent()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    Scene& persistent = Engine::Get().dontDestroyOnLoadScene();
    // Already there, so repeated calls are harmless.
    if (go->scene() == &persistent) return;
    go->MoveToScene(persistent);
}

}  // namespace engine
