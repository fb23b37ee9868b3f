#pragma once
// Engine: owns the scenes and their objects, runs the frame, and hosts the modules (physics,
// input, rendering, audio) that plug into it. One frame, in order:
//   input (modules' BeginFrame)
//   zero or more physics steps of fixed length: starts, every FixedUpdate, the modules' physics
//     step (Bullet, then trigger and contact callbacks), then sequences waiting for a step
//   starts, every Update
//   due timed sequences and delayed calls
//   every LateUpdate
//   render (modules' Render), then sequences waiting for the end of the frame
//   end-of-frame destruction, scene loads, modules' EndFrame
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

class Engine;

// A subsystem that hooks into the frame. Modules are called in the order they were added.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void BeginFrame() {}
    virtual void PhysicsStep(float /*dt*/) {}
    virtual void Render() {}
    virtual void EndFrame() {}
    // Before the objects of a scene are destroyed for a scene load or shutdown.
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
};

struct EngineOptions {
    std::filesystem::path contentDir = DefaultContentDir();
    bool headless = true;   // fixed frame time, deterministic
    uint32_t seed = 0;
};

namespace detail {
struct CoroutineState;
struct PendingInvoke;
}  // namespace detail

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();

    const EngineOptions& options() const { return options_; }
    ContentLoader& content() { return *content_; }
    // False when the content folder's build list or tags could not be read.
    bool contentReady() const { return contentReady_; }

    // Modules.
    template <typename M> M* AddModule(std::unique_ptr<M> module) {
        M* raw = module.get();
        modules_.push_back({&typeid(M), std::move(module)});
        return raw;
    }
    // Looked up many times a step (every physics query asks for the world): the same type's
    // record is found by its address first, and only then by the slower full comparison.
    template <typename M> M* GetModule() const {
        for (const auto& m : modules_) {
            if (m.type == &typeid(M)) return static_cast<M*>(m.module.get());
        }
        for (const auto& m : modules_) {
            if (*m.type == typeid(M)) return static_cast<M*>(m.module.get());
        }
        return nullptr;
    }

    // Runs one frame; the unscaled frame time is capped by Time::maximumDeltaTime.
    void Frame(float unscaledDeltaTime);
    // Headless: one frame per fixed step.
    void RunFrames(int count);
    // Loads a scene now (start-up, tests). False if it failed to load.
    bool LoadSceneNow(int buildIndex);
    bool LoadSceneNow(std::string_view name);
    // Loads a scene file that is not in the build (tests, tools). False if it failed.
    bool LoadSceneFile(const std::string& relativePath, std::string name);

    void RequestQuit() { quitRequested_ = true; }
    // Asked for by the game, or by a stop signal (StopSignals) once its handlers are installed.
    bool quitRequested() const;

    Scene& activeScene() { return *active_; }
    Scene& dontDestroyOnLoadScene() { return *persistent_; }
    Scene& templateScene() { return *templates_; }
    // All scene objects of the loaded scenes in creation order (templates excluded).
    template <typename F> void ForEachObject(F&& f) const {
        for (const auto& o : objects_) {
            if (o && !o->IsTemplate()) f(*o);
        }
    }

    // Object building without lifecycle calls, for loaders and copies: build a hierarchy, then
    // Activate its root.
    GameObject* NewObject(std::string name, Scene& scene);
    Component* AttachInert(GameObject& go, std::unique_ptr<Component> component);
    void Activate(GameObject& root);
    // Copies a hierarchy into `scene` without waking it (loaders, Instantiate). References inside
    // the copy are remapped through `ctx`.
    GameObject* CopyInert(const GameObject& original, Scene& scene, CopyContext& ctx);
    // Deletes objects of a failed load at once, without lifecycle calls.
    void DiscardInert(GameObject& root);
    // Copies a template or a live object with its whole hierarchy and every registered field;
    // references inside the hierarchy point to the copies. The map of originals to copies is
    // returned through `copies` when given.
    // With a pose, the copy is placed there (world space) before it wakes.
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };
    GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays,
                            CopyContext* copies = nullptr, const Pose* pose = nullptr);

    // Lifecycle plumbing used by GameObject and Component.
    void OnActiveChanged(GameObject& go);
    void OnEnabledChanged(Component& c);
    // Awake and OnEnable for a component added to an object that is already active.
    void WakeComponent(Component& c);
    void ScheduleDestroy(Object& object, float delay);
    void DestroyNow(Object& object);
    void RequestSceneLoad(int buildIndex);

    // Deferred work.
    CoroutineHandle StartCoroutine(Component& owner, Routine routine);
    void StopCoroutine(Component& owner, CoroutineHandle handle);
    void StopAllCoroutines(const Component& owner);
    void AddInvoke(Component& owner, std::string_view op, float delay, float repeat);
    void CancelInvoke(const Component& owner, std::string_view op);  // empty op: all
    bool IsInvoking(const Component& owner, std::string_view op) const;

    int liveComponentCount() const;

private:
    struct ModuleEntry {
        const std::type_info* type;
        std::unique_ptr<EngineModule> module;
    };
    // Modules added while this runs (lazily, from a callback) join from the next call.
    template <typename F> void ForEachModule(F&& f) {
        for (size_t i = 0, n = modules_.size(); i < n; ++i) f(*modules_[i].module);
    }
    void FixedStep();
    void FlushStarts();
    void RunDueDeferred();
    void ResumeWaiting(WaitKind kind);
    void ResumeCoroutine(detail::CoroutineState& state);
    void SweepCoroutines();
    void EndOfFrameWork();
    void ProcessDestroys();
    void DestroyHierarchy(GameObject& go);
    void DestroyComponentNow(Component& c);
    void GoLive(Component& c);
    void GoDead(Component& c);
    void DropPendingStart(Component& c);
    void SetActiveInHierarchy(GameObject& go, bool active);
    void DeleteObject(GameObject& go);
    void UnloadScene(Scene& scene);
    bool DoLoadScene(int buildIndex);
    bool ActivateLoadedScene(std::unique_ptr<Scene> scene);
    void CompactLists();
    void StopOwnedBy(const Component& owner, bool invokesToo);

    EngineOptions options_;
    std::unique_ptr<ContentLoader> content_;
    bool contentReady_ = false;
    std::vector<ModuleEntry> modules_;

    std::vector<std::unique_ptr<Scene>> scenes_;  // normal scenes; at most one loaded
    Scene* active_ = nullptr;
    std::unique_ptr<Scene> persistentScene_;
    std::unique_ptr<Scene> templateScene_;
    Scene* persistent_ = nullptr;
    Scene* templates_ = nullptr;

    std::vector<std::unique_ptr<GameObject>> objects_;
    size_t deadObjects_ = 0;
    std::vector<Component*> live_;  // live components that want updates; null = removed
    size_t deadLive_ = 0;
    std::vector<Component*> pendingStart_;
    struct PendingDestroy {
        Ref<Object> object;
        double at;
    };
    std::vector<PendingDestroy> delayedDestroys_;
    std::vector<Ref<Object>> destroyQueue_;

    std::vector<std::unique_ptr<detail::CoroutineState>> coroutines_;
    int nextCoroutineId_ = 1;
    std::vector<std::unique_ptr<detail::PendingInvoke>> invokes_;

    int pendingSceneLoad_ = -1;
    double physicsAccumulator_ = 0.0;
    bool quitRequested_ = false;
    bool shuttingDown_ = false;
};

// --- Free functions for game code ------------------------------------------------------------------

GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Transform* parent, bool instantiateInWorldSpace = false);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// Copies the component's whole object and returns the copy's matching component.
template <typename T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, Transform* parent = nullptr, bool instantiateInWorldSpace = false) {
    if (!original) return nullptr;
    CopyContext copies;
    Engine::Get().Instantiate(original->gameObject(), parent, instantiateInWorldSpace, &copies);
    return static_cast<T*>(copies.Remap(const_cast<T*>(original)));
}
template <typename T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) {
    if (!original) return nullptr;
    CopyContext copies;
    const Engine::Pose pose{position, rotation};
    Engine::Get().Instantiate(original->gameObject(), parent, true, &copies, &pose);
    return static_cast<T*>(copies.Remap(const_cast<T*>(original)));
}

// Components of a type on the objects of the loaded scenes; only active objects unless asked.
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    Engine::Get().ForEachObject([&](GameObject& go) {
        if (found || go.IsPendingDestroy() || (!includeInactive && !go.activeInHierarchy())) return;
        found = go.GetComponent<T>();
    });
    return found;
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Engine::Get().ForEachObject([&](GameObject& go) {
        if (go.IsPendingDestroy() || (!includeInactive && !go.activeInHierarchy())) return;
        for (T* c : go.GetComponents<T>()) out.push_back(c);
    });
    return out;
}

}  // namespace engine
