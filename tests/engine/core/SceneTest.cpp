// Scene loads from the build list, objects kept across them, and copies of templates and live
// objects.
#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"
#include "tests/support/TestComponents.h"

using namespace engine;
using testing_support::Journal;
using testing_support::Linker;
using testing_support::Recorder;

namespace {

class Scenes : public testing_support::EngineTest {};

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(Scenes, LoadByIndexAndNameKeepsOnlyTheKeptObject) {
    ASSERT_TRUE(engine->contentReady()) << log->Dump();
    Journal().clear();
    ASSERT_TRUE(engine->LoadSceneNow(0)) << log->Dump();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
    Ref<GameObject> keeper = GameObject::Find("Keeper");
    Ref<GameObject> local = GameObject::Find("Local");
    ASSERT_TRUE(keeper);
    ASSERT_TRUE(local);
    EXPECT_EQ(GameObject::Find("Local/Child")->transform().position().y, 1.0f);
    Frames(5);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.1f, 1e-5f);

    Journal().clear();
    SceneManager::LoadScene("Second");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");  // deferred to the end of the frame
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(local);
    EXPECT_TRUE(GameObject::Find("Arrival"));
    EXPECT_TRUE(Has(Journal(), "local.OnDestroy"));
    EXPECT_TRUE(Has(Journal(), "child.OnDestroy"));
    EXPECT_FALSE(Has(Journal(), "keeper.OnDestroy"));
    EXPECT_TRUE(Has(Journal(), "arrival.Awake"));
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0f, 1e-6f);

    // The kept object keeps running in the new scene.
    Journal().clear();
    Frames(1);
    EXPECT_TRUE(Has(Journal(), "keeper.Update"));
    EXPECT_TRUE(Has(Journal(), "arrival.Start"));
}

TEST_F(Scenes, UnknownScenesAreRefusedAndTheCurrentOneStays) {
    ASSERT_TRUE(engine->LoadSceneNow(0));
    SceneManager::LoadScene(7);
    SceneManager::LoadScene("Nowhere");
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    EXPECT_EQ(log->Count(LogLevel::Error), 2);
}

TEST_F(Scenes, InstantiatedTemplateRemapsInnerReferencesAndWakesWithItsFields) {
    GameObject* tpl = Resources::Load<GameObject>("Pair");
    ASSERT_NE(tpl, nullptr) << log->Dump();
    EXPECT_TRUE(tpl->IsTemplate());
    GameObject* outside = GameObject::Create("Outside");

    GameObject* copy = Instantiate(tpl, Vector3(1, 2, 3), Quaternion::identity);
    auto* linker = copy->GetComponent<Linker>();
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(copy->name(), "Pair(Clone)");
    EXPECT_EQ(linker->awakeNumber, 7);  // fields were in place before Awake
    ASSERT_TRUE(linker->partner);
    EXPECT_EQ(&linker->partner->gameObject(), &copy->transform().GetChild(0)->gameObject());
    EXPECT_TRUE(copy->transform().position() == Vector3(1, 2, 3));

    // A copy of a live object: outside references keep their target.
    linker->outside = outside;
    linker->number = 9;
    copy->SetActive(false);
    auto* second = Instantiate(linker);
    EXPECT_FALSE(second->gameObject().activeSelf());
    EXPECT_EQ(second->number, 9);
    EXPECT_EQ(second->outside.get(), outside);
    EXPECT_NE(second->partner.get(), linker->partner.get());
    EXPECT_EQ(second->awakeNumber, -1);  // inactive copies do not wake
    second->gameObject().SetActive(true);
    EXPECT_EQ(second->awakeNumber, 9);

    // The template itself never runs and cannot be destroyed.
    Object::Destroy(tpl);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Destroying assets is not permitted"));
}

TEST_F(Scenes, TransformHierarchyKeepsWorldPoseWhenAskedTo) {
    GameObject* parent = GameObject::Create("P");
    parent->transform().SetPositionAndRotation(Vector3(10, 0, 0), Quaternion::Euler(0, 90, 0));
    parent->transform().setLocalScale(Vector3(2, 2, 2));
    GameObject* child = GameObject::Create("C");
    child->transform().setPosition(Vector3(10, 0, 5));
    child->transform().SetParent(&parent->transform(), true);
    EXPECT_LT(Vector3::Distance(child->transform().position(), Vector3(10, 0, 5)), 1e-4f);
    // +z in the parent's frame is world +x (turned 90 degrees about y), scaled by 2.
    EXPECT_LT(Vector3::Distance(child->transform().localPosition(), Vector3(-2.5f, 0, 0)), 1e-4f);
    EXPECT_LT(Vector3::Distance(parent->transform().TransformPoint(Vector3(0, 0, 1)), Vector3(12, 0, 0)), 1e-4f);
    EXPECT_LT(Vector3::Distance(parent->transform().InverseTransformPoint(Vector3(12, 0, 0)), Vector3(0, 0, 1)), 1e-4f);
    child->transform().SetParent(nullptr, false);
    EXPECT_LT(Vector3::Distance(child->transform().position(), Vector3(-2.5f, 0, 0)), 1e-4f);
    EXPECT_EQ(parent->transform().childCount(), 0);
    EXPECT_EQ(parent->transform().Find("C"), nullptr);
}

// A three-level chain written several times between reads: every read sees the last write of
// every level, and the versions tell which transforms moved, and which moved within which.
TEST_F(Scenes, TransformsReportEveryChangeAndReadTheLatestPose) {
    Transform& a = GameObject::Create("A")->transform();
    Transform& b = GameObject::Create("B")->transform();
    Transform& c = GameObject::Create("C")->transform();
    b.SetParent(&a, false);
    c.SetParent(&b, false);
    b.setLocalPosition(Vector3(0, 1, 0));
    c.setLocalPosition(Vector3(0, 0, 1));
    EXPECT_LT(Vector3::Distance(c.position(), Vector3(0, 1, 1)), 1e-5f);

    unsigned va = a.version(), vb = b.version(), vc = c.version(), cInB = c.VersionBelow(b), cInA = c.VersionBelow(a);
    EXPECT_EQ(c.VersionBelow(c), 0u);
    // The root twice, unread in between; then the middle.
    a.setPosition(Vector3(5, 0, 0));
    a.setRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_NE(a.version(), va);
    EXPECT_NE(c.version(), vc);
    EXPECT_EQ(c.VersionBelow(a), cInA);  // moved with A, not within it
    EXPECT_LT(Vector3::Distance(c.position(), Vector3(6, 1, 0)), 1e-5f);
    va = a.version();
    vc = c.version();
    b.setLocalPosition(Vector3(0, 2, 0));
    b.setLocalRotation(Quaternion::Euler(0, -90, 0));
    EXPECT_EQ(a.version(), va);
    EXPECT_NE(b.version(), vb);
    EXPECT_NE(c.VersionBelow(a), cInA);
    EXPECT_EQ(c.VersionBelow(b), cInB);
    EXPECT_LT(Vector3::Distance(c.position(), Vector3(5, 2, 1)), 1e-5f);
    EXPECT_LT(Vector3::Distance(b.position(), Vector3(5, 2, 0)), 1e-5f);

    // A move to a parent with fewer changes behind it still moves the version on.
    Transform& fresh = GameObject::Create("Fresh")->transform();
    vc = c.version();
    c.SetParent(&fresh, true);
    EXPECT_NE(c.version(), vc);
    EXPECT_LT(Vector3::Distance(c.position(), Vector3(5, 2, 1)), 1e-5f);
    vc = c.version();
    c.SetParent(&b, true);
    EXPECT_NE(c.version(), vc);

    // hasChanged: set by any change up the chain, cleared by whoever reads it.
    c.setHasChanged(false);
    EXPECT_FALSE(c.hasChanged());
    a.setPosition(Vector3(0, 0, 0));
    EXPECT_TRUE(c.hasChanged());
    c.setHasChanged(false);
    EXPECT_FALSE(c.hasChanged());
}

}  // namespace
