// Object lifecycle: building, activation (Awake, OnEnable, Start), deactivation and destruction.
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SchedulerState.h"
#include "engine/core/Time.h"

namespace engine {

// The slot is recorded before the push, so objects_[poolIndex_] is the new object, the match
// DeleteObject checks. The object starts among the scene's roots, and activation is left to a
// separate step.
GameObject* Engine::NewObject(std::string name, Scene& scene) {
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name), &scene));
    GameObject* raw = go.get();
    raw->poolIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    scene.roots_.push_back(raw);
    return raw;
}

Component* Engine::AttachInert(GameObject& go, std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = &go;
    go.components_.push_back(std::move(component));
    return c;
}

void Engine::Activate(GameObject& root) { OnActiveChanged(root); }

// Removes a hierarchy children first, without the OnDisable and OnDestroy callbacks that
// DestroyHierarchy sends, so it suits objects that were never activated.
void Engine::DiscardInert(GameObject& root) {
    // Walk a copy, since each recursive call detaches a child from this transform.
    std::vector<Transform*> children = root.transform().children();
    for (Transform* child : children) DiscardInert(child->gameObject());
    for (auto& c : root.components_) StopOwnedBy(*c, true);
    root.transform().DetachFromParent();
    DeleteObject(root);
}

void Engine::DeleteObject(GameObject& go) {
    const size_t index = go.poolIndex_;
    // The slot is emptied, not erased, so the poolIndex_ of every other object stays right. The
    // pointer test keeps a mismatched index from freeing a different object.
    if (index < objects_.size() && objects_[index].get() == &go) {
        objects_[index].reset();
        ++deadObjects_;
    }
}

// Works out the effective state from the parent, the scene and the object's own flag, then pushes
// it down. A root counts as having an active parent. A child with activeSelf_ set under an
// inactive parent still comes out inactive, as does anything in a Templates scene or one not
// loaded yet.
void Engine::OnActiveChanged(GameObject& go) {
    const Transform* parent = go.transform().parent();
    const bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : true;
    const bool sceneRuns = go.scene_ && go.scene_->loaded_ && go.scene_->kind_ != Scene::Kind::Templates;
    SetActiveInHierarchy(go, sceneRuns && parentActive && go.activeSelf_ && !go.pendingDestroy_);
}

// Going active visits an object's components before its children. A repeated call is harmless
// because awoken_ and isLive_ stop a second Awake or OnEnable. Going inactive stops at an object
// that is already off.
void Engine::SetActiveInHierarchy(GameObject& go, bool active) {
    if (active) {
        go.activeInHierarchy_ = true;
        // Callbacks may add components or deactivate the object; re-check as we go.
        for (size_t i = 0; i < go.components_.size(); ++i) {
            // Fetched by index on each pass, as a component added in a callback can reallocate the
            // vector; the loop then reaches the new one too.
            Component* c = go.components_[i].get();
            if (!go.activeInHierarchy_) return;
            if (c->destroyed_) continue;
            if (!c->awoken_) {
                // Set before the call, so an activation triggered from inside Awake does not run
                // it twice. Awake runs for disabled components as well; only GoLive depends on
                // enabled_.
                c->awoken_ = true;
                c->Awake();
                if (!go.activeInHierarchy_) return;
            }
            if (c->enabled_ && !c->isLive_ && !c->destroyed_ && !c->pendingDestroy_) GoLive(*c);
        }
        std::vector<Transform*> children = go.transform().children();
        for (Transform* child : children) {
            if (!go.activeInHierarchy_) return;
            GameObject& cg = child->gameObject();
            if (cg.activeSelf_ && !cg.pendingDestroy_) SetActiveInHierarchy(cg, true);
        }
    } else {
        if (!go.activeInHierarchy_) return;
        // Cleared before the callbacks, so enabling a component from OnDisable cannot make it live
        // again while the object shuts down.
        go.activeInHierarchy_ = false;
        for (size_t i = 0; i < go.components_.size(); ++i) {
            Component* c = go.components_[i].get();
            if (c->isLive_) GoDead(*c);
            StopOwnedBy(*c, false);  // timed sequences end with their object's activity
        }
        std::vector<Transform*> children = go.transform().children();
        for (Transform* child : children) SetActiveInHierarchy(child->gameObject(), false);
    }
}

// The flag and slots are set before OnEnable. If that callback disables the component,
// OnEnabledChanged finds it live and GoDead can undo everything. With three entries in live_, the
// component takes slot 3.
void Engine::GoLive(Component& c) {
    c.isLive_ = true;
    if (c.WantsUpdates()) {
        c.liveSlot_ = static_cast<int>(live_.size());
        live_.push_back(&c);
    }
    // Start is queued only while it has not run and is not already waiting.
    if (!c.started_ && c.startSlot_ < 0) {
        c.startSlot_ = static_cast<int>(pendingStart_.size());
        pendingStart_.push_back(&c);
    }
    c.OnEnable();
}

void Engine::GoDead(Component& c) {
    c.isLive_ = false;
    if (c.liveSlot_ >= 0) {
        // Leaves a hole instead of erasing, because the other components keep their own indexes
        // into live_; deadLive_ counts the holes.
        live_[static_cast<size_t>(c.liveSlot_)] = nullptr;
        c.liveSlot_ = -1;
        ++deadLive_;
    }
    // A component switched off before its Start loses its place. As started_ is still false, the
    // next GoLive queues it again at the end.
    DropPendingStart(c);
    c.OnDisable();
}

// By its slot: a scene of thousands of components waiting for their first Start, some of them
// switched off while it loads, must not search the list for each.
void Engine::DropPendingStart(Component& c) {
    if (c.startSlot_ < 0) return;
    pendingStart_[static_cast<size_t>(c.startSlot_)] = nullptr;
    c.startSlot_ = -1;
}

// Does for one component what SetActiveInHierarchy does for a whole object. On an inactive object
// it does nothing, and the later activation wakes the component instead.
void Engine::WakeComponent(Component& c) {
    GameObject& go = *c.gameObject_;
    if (!go.activeInHierarchy_ || c.destroyed_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // The object's state is tested again, since Awake may have deactivated it.
    if (go.activeInHierarchy_ && c.enabled_ && !c.isLive_ && !c.destroyed_ && !c.pendingDestroy_) GoLive(c);
}

void Engine::OnEnabledChanged(Component& c) {
    // A component that has not had Awake is left to the activation code, so OnEnable cannot come
    // before Awake. One that enables itself inside Awake goes live here, and the caller's isLive_
    // test then skips it.
    if (!c.gameObject_ || !c.gameObject_->activeInHierarchy_ || !c.awoken_ || c.destroyed_) return;
    if (c.enabled_ && !c.isLive_) GoLive(c);
    else if (!c.enabled_ && c.isLive_) GoDead(c);
}

// --- destruction ----------------------------------------------------------------------------

void Engine::ScheduleDestroy(Object& object, float delay) {
    if (auto* t = dynamic_cast<Transform*>(&object)) {
        Debug::LogError(Format("Can't destroy Transform component of '{0}'. If you want to destroy the game object, please call 'Destroy' on the game object instead.", t->name()));
        return;
    }
    GameObject* go = dynamic_cast<GameObject*>(&object);
    if (!go) {
        // A component is judged by its game object, so parts of a template are refused like the
        // template itself.
        if (auto* c = dynamic_cast<Component*>(&object)) go = &c->gameObject();
    }
    if (go && go->IsTemplate()) {
        Debug::LogError("Destroying assets is not permitted to avoid data loss.");
        return;
    }
    if (delay > 0.0f) {
        // A delayed object is not marked pending yet. Held through a Ref, it reads as null if
        // something else destroys it first. At clock time 10 a delay of 2.5 is stored as 12.5.
        delayedDestroys_.push_back({Ref<Object>(&object), detail::Clock().time + delay});
        return;
    }
    // A second request for the same object adds no second queue entry.
    if (object.pendingDestroy_) return;
    object.pendingDestroy_ = true;
    destroyQueue_.push_back(Ref<Object>(&object));
}

void Engine::DestroyNow(Object& object) {
    if (dynamic_cast<Transform*>(&object)) {
        ScheduleDestroy(object, 0.0f);  // logs the error
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        if (go->IsTemplate()) {
            Debug::LogError("Destroying assets is not permitted to avoid data loss.");
            return;
        }
        DestroyHierarchy(*go);
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        DestroyComponentNow(*c);
    }
}

void Engine::ProcessDestroys() {
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> batch;
        // Callbacks may queue more objects, so the batch is swapped out before it is walked. The
        // outer loop repeats until nothing is left, and those late requests are handled in the
        // same call.
        batch.swap(destroyQueue_);
        for (auto& ref : batch) {
            Object* o = ref.get();
            // Null when an earlier entry already removed it, as when a parent and its child were
            // both queued.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) DestroyHierarchy(*go);
            else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(*c);
        }
    }
}

void Engine::DestroyHierarchy(GameObject& go) {
    // Marked before OnDisable runs, so a callback that tries to reactivate the object gets false
    // from OnActiveChanged.
    go.pendingDestroy_ = true;
    SetActiveInHierarchy(go, false);  // OnDisable along the subtree
    std::vector<Component*> dying;
    auto collect = [&](auto& self, GameObject& g) -> void {
        g.pendingDestroy_ = true;
        for (auto& c : g.components_) dying.push_back(c.get());
        for (Transform* child : g.transform().children()) self(self, child->gameObject());
    };
    collect(collect, go);
    // OnDestroy runs parents first and before the deletion pass below. A component that never had
    // Awake gets no OnDestroy, and destroyed_ is set ahead of the call so it cannot repeat.
    for (Component* c : dying) {
        if (c->awoken_ && !c->destroyed_) {
            c->destroyed_ = true;
            c->OnDestroy();
        }
        c->destroyed_ = true;
        StopOwnedBy(*c, true);
    }
    // Delete children before their parents.
    auto remove = [&](auto& self, GameObject& g) -> void {
        std::vector<Transform*> children = g.transform().children();
        for (Transform* child : children) self(self, child->gameObject());
        g.transform().DetachFromParent();
        DeleteObject(g);
    };
    remove(remove, go);
}

void Engine::DestroyComponentNow(Component& c) {
    if (c.isLive_) GoDead(c);
    if (c.awoken_ && !c.destroyed_) {
        c.destroyed_ = true;
        c.OnDestroy();
    }
    c.destroyed_ = true;
    StopOwnedBy(c, true);
    // GoDead already did this for a live component; the call here covers one that was not live.
    // Removal from the game object comes last, after every step that uses c.
    DropPendingStart(c);
    c.gameObject().RemoveComponent(&c);
}

}  // namespace engine
