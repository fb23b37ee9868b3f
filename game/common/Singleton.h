#pragma once
// Singleton<T>: base of scene-wide components (one ground registry, one game controller).
//
//   class GameController : public Singleton<GameController> {
//   protected:
//       void AwakeSingleton() override;   // runs once, on the surviving instance
//   };
//   SKY_COMPONENT(GameController, engine::Component) {
//       RegisterSingletonFields(t);        // "dontDestroyOnLoad" in scene data and copies
//       t.Field(...);
//   }
//
// Register the subclass with engine::Component as its base: the template itself is not in the
// type registry, RegisterSingletonFields adds its field to the subclass instead.
//
// T::Instance() is the live instance or null. It is held as an engine::Ref, so it reads null once
// the instance is destroyed (its scene unloaded, or the engine shut down) without any bookkeeping.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/data/FieldTraits.h"

namespace game {

template <typename T>
class Singleton : public engine::Component {
public:
    // Move the instance out of scene unloading when it is created.
    bool dontDestroyOnLoad = false;

    static T* Instance() { return instance_.get(); }

    // Whether this component is the published instance (a removed duplicate is not).
    bool isInstance() const { return instance_.get() == this; }

    // Sealed so no subclass can skip the duplicate check; put creation work in AwakeSingleton.
    void Awake() final {
        T* current = instance_.get();
        if (current && current != this && !IsDying(*current)) {
            // A second instance removes itself. Disabled too, so it never gets OnEnable, Start
            // or a frame call before the end-of-frame destruction takes it away.
            engine::Object::Destroy(this);
            setEnabled(false);
            return;
        }
        instance_ = static_cast<T*>(this);
        if (dontDestroyOnLoad) engine::Object::DontDestroyOnLoad(this);
        AwakeSingleton();
    }

protected:
    // The creation hook, run once on the instance that survives.
    virtual void AwakeSingleton() {}

private:
    // An instance already on its way out (destroyed this frame) does not block its replacement.
    static bool IsDying(const T& instance) {
        return instance.IsPendingDestroy() || instance.gameObject().IsPendingDestroy();
    }

    inline static engine::Ref<T> instance_;
};

// Adds Singleton's own field, "dontDestroyOnLoad", to a subclass's registration.
template <typename T>
void RegisterSingletonFields(engine::TypeBuilder<T>& t) {
    t.Field("dontDestroyOnLoad", &T::dontDestroyOnLoad);
}

}  // namespace game
