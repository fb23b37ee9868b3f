#pragma once
// Ref<T>: a reference to an engine object that reads as empty once the object is destroyed,
// so "if the sound manager exists" is a null test.
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

class Object;

namespace detail {
// One per live object; outlives it while references remain. Single-threaded by design.
struct LifeBlock {
    Object* object;
    uint32_t refs;
};
LifeBlock* LifeOf(const Object* object);
inline void Retain(LifeBlock* b) {
    if (b) ++b->refs;
}
inline void Release(LifeBlock* b) {
    if (b && --b->refs == 0) delete b;
}
}  // namespace detail

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : block_(object ? detail::LifeOf(object) : nullptr) { detail::Retain(block_); }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}
    Ref(const Ref& other) : block_(other.block_) { detail::Retain(block_); }
    Ref(Ref&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    Ref& operator=(const Ref& other) {
        detail::Retain(other.block_);
        detail::Release(block_);
        block_ = other.block_;
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            detail::Release(block_);
            block_ = std::exchange(other.block_, nullptr);
        }
        return *this;
    }
    Ref& operator=(T* object) { return *this = Ref(object); }
    Ref& operator=(std::nullptr_t) {
        detail::Release(block_);
        block_ = nullptr;
        return *this;
    }
    ~Ref() { detail::Release(block_); }

    T* get() const;
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }

    // True once the target has been destroyed (as opposed to never set).
    bool IsDangling() const { return block_ && !block_->object; }

private:
    detail::LifeBlock* block_ = nullptr;
};

}  // namespace engine
