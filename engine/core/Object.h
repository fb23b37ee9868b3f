#pragma once
// Object: the base of everything the engine owns and a scene can reference (scene objects,
// components, assets). Identity, name, and the life block behind Ref<T>.
#include <string>
#include <string_view>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Transform;
class Component;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return id_; }
    virtual const std::string& name() const { return name_; }
    virtual void setName(std::string name) { name_ = std::move(name); }
    virtual std::string ToString() const;

    // Destroy takes effect at the end of the frame (or after t seconds of game time).
    static void Destroy(Object* object, float t = 0.0f);
    static void DestroyImmediate(Object* object);
    // Keeps a scene object (the root of the given object's hierarchy) across scene loads.
    static void DontDestroyOnLoad(Object* object);

    // True between Destroy() and the actual destruction at the end of the frame.
    bool IsPendingDestroy() const { return pendingDestroy_; }

private:
    friend detail::LifeBlock* detail::LifeOf(const Object*);
    friend class Engine;
    detail::LifeBlock* life_;
    int id_;
    std::string name_;

protected:
    bool pendingDestroy_ = false;
};

template <typename T>
T* Ref<T>::get() const {
    if (!block_ || !block_->object) return nullptr;
    if constexpr (std::is_base_of_v<Object, T> && !std::is_same_v<Object, T>) {
        return static_cast<T*>(block_->object);
    } else {
        return block_->object;
    }
}

}  // namespace engine
