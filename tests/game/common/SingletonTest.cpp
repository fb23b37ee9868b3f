// Singleton: one instance per class, duplicates removed before they run, kept across scene loads
// only when asked, and Instance() reading null once its object is gone.
#include "game/common/Singleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/data/Reflect.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestComponents.h"

namespace game {

// A probe component writes each of its lifecycle calls to the shared journal as one line, object
// name first, and the tests count those lines to prove which copy ran and which was dropped. The
// fixture empties the journal after the engine is up, so counts start at zero for every test.
// Instances come from AddComponent, from a scene load or from copying an object. Checks made
// before Frames() see what happens at once, and checks after it see what waits for a frame.
class CommonProbeSingleton : public Singleton<CommonProbeSingleton> {
public:
    std::string label;
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    // The journal tells the two cases apart: the current instance logs "OnDestroy(instance)", a
    // rejected duplicate plain "OnDestroy".
    void OnDestroy() override { Note(isInstance() ? "OnDestroy(instance)" : "OnDestroy"); }

protected:
    void AwakeSingleton() override { Note("AwakeSingleton"); }

private:
    void Note(const std::string& what) { testing_support::Journal().push_back(gameObject().name() + "." + what); }
};

// The label must be registered for scene data to fill it; the tests expect "hub" or "track" there.
SKY_COMPONENT(CommonProbeSingleton, engine::Component) {
    RegisterSingletonFields(t);
    t.Field("label", &CommonProbeSingleton::label);
}

namespace {

using engine::GameObject;
using engine::Ref;
using Probe = CommonProbeSingleton;

// Matches whole lines, so "Registry.OnDestroy" is not counted as "Registry.OnDestroy(instance)".
int Count(const std::string& line) {
    const auto& j = testing_support::Journal();
    return static_cast<int>(std::count(j.begin(), j.end(), line));
}

class SingletonTest : public testing_support::EngineTest {
protected:
    std::filesystem::path ContentDir() const override { return testing_support::TestData("common"); }
    void SetUp() override {
        EngineTest::SetUp();
        testing_support::Journal().clear();
    }
};

TEST_F(SingletonTest, SecondInstanceRemovesItselfBeforeItRuns) {
    Ref<Probe> first = GameObject::Create("First")->AddComponent<Probe>();
    GameObject* secondObject = GameObject::Create("Second");
    Ref<Probe> second = secondObject->AddComponent<Probe>();
    EXPECT_EQ(Probe::Instance(), first.get());
    EXPECT_TRUE(first->isInstance());
    EXPECT_FALSE(second->isInstance());

    // Until a frame passes the duplicate still exists, which is why second can be dereferenced
    // above but reads false below.
    Frames(2);
    EXPECT_EQ(Probe::Instance(), first.get());
    EXPECT_FALSE(second);  // the component went, its object stays
    EXPECT_EQ(secondObject->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(Count("First.AwakeSingleton"), 1);
    EXPECT_EQ(Count("Second.AwakeSingleton"), 0);
    EXPECT_EQ(Count("Second.Start"), 0);
    EXPECT_EQ(Count("Second.Update"), 0);
    EXPECT_EQ(Count("Second.OnDestroy"), 1);
    EXPECT_EQ(Count("First.Update"), 2);
}

TEST_F(SingletonTest, KeptAcrossSceneLoadsWhenAsked) {
    ASSERT_TRUE(engine->LoadSceneNow("Hub")) << log->Dump();
    Ref<Probe> hub = Probe::Instance();
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->label, "hub");
    EXPECT_TRUE(hub->dontDestroyOnLoad);  // read from scene data
    EXPECT_EQ(hub->gameObject().scene(), &engine->dontDestroyOnLoadScene());

    // The race scene brings its own registry: the kept one wins, the newcomer goes.
    ASSERT_TRUE(engine->LoadSceneNow("Track")) << log->Dump();
    Frames(1);
    EXPECT_EQ(Probe::Instance(), hub.get());
    EXPECT_EQ(engine::FindObjectsOfType<Probe>().size(), 1u);
    // Both scenes name the object Registry, so a count of 1 covers both: the kept one woke and the
    // newcomer never did.
    EXPECT_EQ(Count("Registry.AwakeSingleton"), 1);

    ASSERT_TRUE(engine->LoadSceneNow("Empty"));
    Frames(1);
    EXPECT_EQ(Probe::Instance(), hub.get());
    EXPECT_EQ(Count("Registry.OnDestroy(instance)"), 0);
}

TEST_F(SingletonTest, InstanceReadsNullAfterItsSceneUnloads) {
    ASSERT_TRUE(engine->LoadSceneNow("Track")) << log->Dump();
    Ref<Probe> track = Probe::Instance();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->label, "track");
    EXPECT_FALSE(track->dontDestroyOnLoad);

    ASSERT_TRUE(engine->LoadSceneNow("Empty"));
    // No frame runs between the load and this check, so the unload itself has to clear the
    // instance.
    EXPECT_EQ(Probe::Instance(), nullptr);
    EXPECT_EQ(Count("Registry.OnDestroy(instance)"), 1);

    // Coming back creates a fresh instance; the old one does not linger and block it.
    ASSERT_TRUE(engine->LoadSceneNow("Track"));
    ASSERT_NE(Probe::Instance(), nullptr);
    // One wake for each Track load, 1 + 1 = 2.
    EXPECT_EQ(Count("Registry.AwakeSingleton"), 2);
}

TEST_F(SingletonTest, ADestroyedInstanceIsReplacedInTheSameFrame) {
    GameObject* old = GameObject::Create("Old");
    old->AddComponent<Probe>();
    // The old object is only marked for destruction here, so the new probe arrives while the old
    // one is still pending and must not be taken for a duplicate.
    engine::Object::Destroy(old);
    Ref<Probe> fresh = GameObject::Create("Fresh")->AddComponent<Probe>();
    EXPECT_EQ(Probe::Instance(), fresh.get());
    Frames(1);
    EXPECT_EQ(Probe::Instance(), fresh.get());
    EXPECT_EQ(Count("Fresh.AwakeSingleton"), 1);
    EXPECT_EQ(Count("Fresh.Update"), 1);
}

TEST_F(SingletonTest, CopiesCarryTheFlagAndAnInstanceDoesNotOutliveItsEngine) {
    GameObject* original = GameObject::Create("Original");
    original->SetActive(false);  // a copy source that never becomes the instance itself
    original->AddComponent<Probe>()->dontDestroyOnLoad = true;
    GameObject* copy = engine::Instantiate(original);
    // Activation wakes the copy, and the flag has to be on it by then for it to move to the kept
    // scene.
    copy->SetActive(true);
    ASSERT_NE(Probe::Instance(), nullptr);
    EXPECT_EQ(&Probe::Instance()->gameObject(), copy);
    EXPECT_TRUE(Probe::Instance()->dontDestroyOnLoad);
    EXPECT_EQ(copy->scene(), &engine->dontDestroyOnLoadScene());

    // Reset first: assigning directly would build the new engine while the old one was still
    // alive.
    engine.reset();
    engine = std::make_unique<engine::Engine>(engine::EngineOptions{ContentDir()});
    EXPECT_EQ(Probe::Instance(), nullptr);
}

}  // namespace
}  // namespace game
