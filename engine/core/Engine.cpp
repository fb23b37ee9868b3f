/*
 * Owns the scenes, objects and modules and drives them frame by frame. Frame advances the shared
 * clock, runs as many fixed physics steps as the elapsed time covers, then goes through Start,
 * Update, deferred work, LateUpdate, rendering and end-of-frame work. Destroying objects,
 * switching scenes and compacting the lists are left to the end of the frame, when no pass is
 * walking those lists. SceneManager is a static front that checks requests against the build list
 * and hands them to the one existing Engine.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdlib>

#include "engine/core/Format.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SchedulerState.h"
#include "engine/core/StopSignals.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
Engine* g_engine = nullptr;
ContentLoaderFactory g_contentFactory = nullptr;
std::chrono::steady_clock::time_point g_startTime;

// Stands in when engine/data is not linked: no build list, every load fails loudly.
class MissingContentLoader final : public ContentLoader {
public:
    explicit MissingContentLoader(std::filesystem::path root) : root_(std::move(root)) {}
    const std::filesystem::path& root() const override { return root_; }
    bool LoadProject() override {
        Debug::LogError("No content loader is linked into this program");
        return false;
    }
    const std::vector<BuildEntry>& build() const override { return build_; }
    bool LoadScene(const std::string& path, Scene&) override {
        Debug::LogError(Format("Cannot load scene {0}: no content loader", path));
        return false;
    }
    GameObject* Template(std::string_view) override { return nullptr; }
    Object* Asset(std::string_view) override { return nullptr; }
    bool HasTemplate(std::string_view) const override { return false; }
    bool HasAsset(std::string_view) const override { return false; }

private:
    std::filesystem::path root_;
    std::vector<BuildEntry> build_;
};
}  // namespace

void SetContentLoaderFactory(ContentLoaderFactory factory) { g_contentFactory = factory; }
ContentLoaderFactory GetContentLoaderFactory() { return g_contentFactory; }

std::filesystem::path DefaultContentDir() {
    // The environment variable, when set, takes precedence over the folder compiled into the
    // program.
    if (const char* env = std::getenv("SKYRAMP_CONTENT")) return env;
    return SKYRAMP_CONTENT_DIR;
}

Engine& Engine::Get() {
    // The assert is gone in builds with NDEBUG, so code that may run without an engine has to ask
    // Exists() first.
    assert(g_engine && "no Engine exists");
    return *g_engine;
}

bool Engine::Exists() { return g_engine != nullptr; }

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    assert(!g_engine && "only one Engine at a time");
    // Set before anything else is built, so code called from this constructor, such as the content
    // loader, can already use Engine::Get().
    g_engine = this;
    detail::Clock() = detail::TimeState{};
    g_startTime = std::chrono::steady_clock::now();
    Random::InitState(options_.seed);
    TagsAndLayers::Get().ResetToDefaults();
    // The event is a static that outlives each engine; without this, subscribers from a previous
    // engine would still be called.
    SceneManager::sceneLoaded().Clear();

    scenes_.push_back(std::unique_ptr<Scene>(new Scene("Untitled", "", -1, Scene::Kind::Normal)));
    active_ = scenes_.back().get();
    active_->loaded_ = true;
    persistentScene_.reset(new Scene("DontDestroyOnLoad", "", -1, Scene::Kind::DontDestroyOnLoad));
    persistentScene_->loaded_ = true;
    persistent_ = persistentScene_.get();
    templateScene_.reset(new Scene("Templates", "", -1, Scene::Kind::Templates));
    templates_ = templateScene_.get();

    if (g_contentFactory) content_ = g_contentFactory(options_.contentDir);
    else content_ = std::make_unique<MissingContentLoader>(options_.contentDir);
    // Comes after the reset of tags and layers, since loading the project reads them from the
    // content folder and a later reset would wipe them.
    contentReady_ = content_->LoadProject();
}

Engine::~Engine() {
    shuttingDown_ = true;
    // Scene objects go first, with their callbacks, while the modules still exist.
    for (Scene* s : {active_, persistent_}) {
        if (!s) continue;
        ForEachModule([s](EngineModule& m) { m.OnSceneUnloading(*s); });
        // Works on a copy, so the loop does not depend on roots_ staying unchanged while
        // hierarchies are destroyed.
        std::vector<GameObject*> roots = s->roots_;
        for (GameObject* r : roots) DestroyHierarchy(*r);
    }
    ProcessDestroys();
    for (auto& c : coroutines_) {
        // Destroying the outermost frame also destroys nested ones, because each awaited Routine
        // lives in its parent's frame and destroys its handle.
        if (c->root) c->root.destroy();
    }
    coroutines_.clear();
    invokes_.clear();
    std::vector<GameObject*> templateRoots = templates_->roots_;
    for (GameObject* r : templateRoots) DiscardInert(*r);
    objects_.clear();
    content_.reset();
    while (!modules_.empty()) modules_.pop_back();
    // Cleared last, so callbacks and destructors that run during the teardown above can still
    // reach the engine.
    g_engine = nullptr;
}

bool Engine::quitRequested() const { return quitRequested_ || StopSignals::Received() != 0; }

void Engine::RunFrames(int count) {
    // Feeds the fixed step as frame time, so at time scale 1 each frame runs one physics step,
    // provided the step is not above maximumDeltaTime. A quit request is noticed between frames,
    // not within one.
    for (int i = 0; i < count && !quitRequested(); ++i) Frame(detail::Clock().fixedDeltaTime);
}

void Engine::Frame(float rawDeltaTime) {
    auto& clk = detail::Clock();
    // Limits how much time one slow frame can add, and with it the number of physics steps. With a
    // maximum of 0.1 and a time scale of 0.5, a raw 0.5 becomes 0.1 unscaled and 0.05 scaled; a
    // physics step of 0.02 then runs twice and leaves about 0.01 for the next frame.
    const float udt = std::clamp(rawDeltaTime, 0.0f, clk.maximumDeltaTime);
    ++clk.frameCount;
    clk.unscaledDeltaTime = udt;
    clk.unscaledTime += udt;
    if (options_.headless) {
        // Headless runs advance by the frame's own delta, so their real time does not depend on
        // how fast the machine is.
        clk.realtime += udt;
    } else {
        clk.realtime = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_startTime).count();
    }
    const float dt = udt * clk.timeScale;
    clk.deltaTime = dt;
    clk.time += dt;
    // Closes a fifth of the gap each frame: from 0.02, a frame of 0.03 gives 0.022.
    clk.smoothDeltaTime += (dt - clk.smoothDeltaTime) * 0.2f;

    ForEachModule([](EngineModule& m) { m.BeginFrame(); });

    physicsAccumulator_ += dt;
    const double step = clk.fixedDeltaTime;
    // The small tolerance keeps a rounding error from delaying a step that is due. The check on
    // step prevents an endless loop when the fixed step is 0.
    while (step > 0.0 && physicsAccumulator_ + 1e-7 >= step) {
        physicsAccumulator_ -= step;
        FixedStep();
    }

    FlushStarts();
    // The count is taken once, so components appended during the pass wait for a later one.
    // Entries can be null until CompactLists removes them, and indexing stays valid if the vector
    // grows.
    for (size_t i = 0, n = live_.size(); i < n; ++i) {
        Component* c = live_[i];
        if (c && c->started_) c->Update();
    }
    RunDueDeferred();
    for (size_t i = 0, n = live_.size(); i < n; ++i) {
        Component* c = live_[i];
        if (c && c->started_) c->LateUpdate();
    }
    ForEachModule([](EngineModule& m) { m.Render(); });
    ResumeWaiting(WaitKind::EndOfFrame);
    EndOfFrameWork();
}

void Engine::FixedStep() {
    auto& clk = detail::Clock();
    clk.inFixedStep = true;
    clk.fixedTime += clk.fixedDeltaTime;
    FlushStarts();
    for (size_t i = 0, n = live_.size(); i < n; ++i) {
        Component* c = live_[i];
        if (c && c->started_) c->FixedUpdate();
    }
    // Read after the FixedUpdate calls and then held, so every module gets the same step.
    const float step = clk.fixedDeltaTime;
    ForEachModule([step](EngineModule& m) { m.PhysicsStep(step); });
    ResumeWaiting(WaitKind::PhysicsStep);
    clk.inFixedStep = false;
}

void Engine::FlushStarts() {
    // Start may enable further components; they start in this same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (c) c->startSlot_ = -1;
        if (c && c->isLive_ && !c->started_ && !c->IsPendingDestroy()) {
            // Set before the call, so nothing that Start triggers can start the component a second
            // time. A component that is no longer live leaves the list without being started.
            c->started_ = true;
            c->Start();
        }
    }
    pendingStart_.clear();
}

void Engine::EndOfFrameWork() {
    ProcessDestroys();
    if (pendingSceneLoad_ >= 0) {
        const int index = pendingSceneLoad_;
        // Reset before loading, so a request made while the new scene comes up is kept for the end
        // of the next frame. There is one slot: of several requests in a frame, the last wins.
        pendingSceneLoad_ = -1;
        DoLoadScene(index);
        ProcessDestroys();
    }
    ForEachModule([](EngineModule& m) { m.EndFrame(); });
    CompactLists();
}

void Engine::CompactLists() {
    if (deadObjects_ > 0) {
        std::erase_if(objects_, [](const auto& p) { return !p; });
        // Erasing shifts later entries, so stored indices are rewritten. For live_ holding A,
        // null, B, the slot of B goes from 2 to 1.
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->poolIndex_ = i;
        deadObjects_ = 0;
    }
    if (deadLive_ > 0) {
        std::erase(live_, nullptr);
        for (size_t i = 0; i < live_.size(); ++i) live_[i]->liveSlot_ = static_cast<int>(i);
        deadLive_ = 0;
    }
}

int Engine::liveComponentCount() const { return static_cast<int>(live_.size() - deadLive_); }

// --- scenes ---------------------------------------------------------------------------------

void Engine::RequestSceneLoad(int buildIndex) { pendingSceneLoad_ = buildIndex; }

// Switches at once instead of at the end of the frame. Call it between frames, because it compacts
// live_ while the frame passes rely on a count taken earlier.
bool Engine::LoadSceneNow(int buildIndex) {
    const bool ok = DoLoadScene(buildIndex);
    ProcessDestroys();
    CompactLists();
    return ok;
}

bool Engine::LoadSceneNow(std::string_view name) {
    const int index = SceneManager::GetBuildIndexByName(name);
    if (index < 0) {
        Debug::LogError(Format("Scene '{0}' couldn't be loaded because it has not been added to the build list", name));
        return false;
    }
    return LoadSceneNow(index);
}

bool Engine::DoLoadScene(int buildIndex) {
    const BuildEntry* entry = SceneManager::GetBuildEntry(buildIndex);
    if (!entry) {
        Debug::LogError(Format("Scene with build index {0} couldn't be loaded: the build list has {1} scenes",
                               buildIndex, SceneManager::sceneCountInBuildSettings()));
        return false;
    }
    auto scene = std::unique_ptr<Scene>(new Scene(entry->name, entry->path, buildIndex, Scene::Kind::Normal));
    // The new scene is built completely before the old one is touched, so a failed load leaves the
    // current scene running.
    if (!content_->LoadScene(entry->path, *scene)) {
        Debug::LogError(Format("Scene '{0}' failed to load; the current scene stays", entry->name));
        return false;
    }
    return ActivateLoadedScene(std::move(scene));
}

bool Engine::LoadSceneFile(const std::string& relativePath, std::string name) {
    // The index -1 marks a scene that is loaded by path and has no place in the build list.
    auto scene = std::unique_ptr<Scene>(new Scene(std::move(name), relativePath, -1, Scene::Kind::Normal));
    if (!content_->LoadScene(relativePath, *scene)) return false;
    const bool ok = ActivateLoadedScene(std::move(scene));
    ProcessDestroys();
    CompactLists();
    return ok;
}

void Engine::UnloadScene(Scene& scene) {
    ForEachModule([&scene](EngineModule& m) { m.OnSceneUnloading(scene); });
    // OnDestroy handlers may create objects in the dying scene; they go too.
    for (int pass = 0; pass < 8 && !scene.roots_.empty(); ++pass) {
        std::vector<GameObject*> roots = scene.roots_;
        for (GameObject* r : roots) DestroyHierarchy(*r);
        ProcessDestroys();
    }
    // Eight passes bound the loop above even if handlers keep creating objects; roots still left
    // after that are discarded here.
    for (GameObject* r : std::vector<GameObject*>(scene.roots_)) DiscardInert(*r);
    scene.loaded_ = false;
}

bool Engine::ActivateLoadedScene(std::unique_ptr<Scene> scene) {
    Scene* old = active_;
    // Runs while active_ still points to the old scene, so its OnDestroy handlers see that one as
    // active.
    UnloadScene(*old);
    std::erase_if(scenes_, [old](const auto& s) { return s.get() == old; });
    scene->loaded_ = true;
    active_ = scene.get();
    scenes_.push_back(std::move(scene));
    detail::Clock().levelLoadTime = detail::Clock().time;
    // The new scene is already active and loaded when its objects are activated. The copy keeps
    // the loop steady if they add or move roots. Their Start calls wait for the next FlushStarts,
    // so sceneLoaded listeners run before them.
    std::vector<GameObject*> roots = active_->roots_;
    for (GameObject* r : roots) {
        if (r) OnActiveChanged(*r);
    }
    SceneManager::sceneLoaded().Invoke(*active_);
    return true;
}

// --- SceneManager -------------------------------------------------------------------------

Scene& SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }

void SceneManager::LoadScene(int buildIndex) {
    // A bad index is reported at the call and queues nothing; a good one takes effect in
    // EndOfFrameWork, so the caller's scene lives on until then.
    if (!GetBuildEntry(buildIndex)) {
        Debug::LogError(Format("Scene with build index {0} couldn't be loaded because it has not been added to the build list", buildIndex));
        return;
    }
    Engine::Get().RequestSceneLoad(buildIndex);
}

void SceneManager::LoadScene(std::string_view name) {
    const int index = GetBuildIndexByName(name);
    if (index < 0) {
        Debug::LogError(Format("Scene '{0}' couldn't be loaded because it has not been added to the build list", name));
        return;
    }
    Engine::Get().RequestSceneLoad(index);
}

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(Engine::Get().content().build().size());
}

const BuildEntry* SceneManager::GetBuildEntry(int buildIndex) {
    const auto& build = Engine::Get().content().build();
    // An index outside the list gives null, which callers use as their validity test.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build.size())) return nullptr;
    return &build[static_cast<size_t>(buildIndex)];
}

int SceneManager::GetBuildIndexByName(std::string_view name) {
    const auto& build = Engine::Get().content().build();
    for (size_t i = 0; i < build.size(); ++i) {
        // The match is exact, and if two entries share a name the first one wins.
        if (build[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

Action<Scene&>& SceneManager::sceneLoaded() {
    static Action<Scene&> action;
    return action;
}

}  // namespace engine
