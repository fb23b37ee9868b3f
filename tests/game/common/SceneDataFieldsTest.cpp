// Layer and SceneField values in scene data: names, numbers, the build-list check, and copies.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/Reflect.h"
#include "game/common/Layer.h"
#include "game/common/SceneField.h"
#include "tests/support/EngineFixture.h"

namespace game {

// A probe component with layer and scene fields is loaded from template files, so the values pass
// through the real reading code rather than being set by hand. The good template is checked both
// as loaded and after instantiation, and its scene field is then used to switch scenes. The bad
// templates must fail as a whole and say why.
class CommonFieldsProbe : public engine::Component {
public:
    Layer byName;
    Layer byNumber;
    SceneField next;
    SceneField none;
};

// The quoted names are the keys looked up in the template's data, so they must match the files,
// not just the members.
SKY_COMPONENT(CommonFieldsProbe, engine::Component) {
    t.Field("byName", &CommonFieldsProbe::byName);
    t.Field("byNumber", &CommonFieldsProbe::byNumber);
    t.Field("next", &CommonFieldsProbe::next);
    t.Field("none", &CommonFieldsProbe::none);
}

namespace {

using engine::GameObject;
using engine::LogLevel;

class SceneDataFields : public testing_support::EngineTest {
protected:
    std::filesystem::path ContentDir() const override { return testing_support::TestData("common"); }
};

TEST_F(SceneDataFields, LayersAndScenesLoadAndCopy) {
    GameObject* probeTemplate = engine::Resources::Load<GameObject>("FieldsProbe");
    ASSERT_NE(probeTemplate, nullptr) << log->Dump();
    GameObject* copy = engine::Instantiate(probeTemplate);
    // Checking the template and its copy with the same expectations shows up a field that loads
    // well but is lost in cloning.
    for (GameObject* go : {probeTemplate, copy}) {
        const auto* probe = go->GetComponent<CommonFieldsProbe>();
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(static_cast<int>(probe->byName), 9);
        EXPECT_EQ(static_cast<int>(probe->byNumber), 12);
        // The field converts to its scene name without a cast, which is also what lets it be
        // passed straight to LoadScene below.
        const std::string& sceneName = probe->next;
        EXPECT_EQ(sceneName, "Track");
        EXPECT_EQ(probe->next.SceneAsset, "scenes/Track.json");
        EXPECT_TRUE(probe->none.SceneName.empty());
    }
    EXPECT_EQ(log->Count(LogLevel::Error), 0) << log->Dump();

    // The name is what a scene load takes.
    engine::SceneManager::LoadScene(copy->GetComponent<CommonFieldsProbe>()->next);
    // A frame is run before the active scene is read, so that the requested load can take effect.
    Frames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Track");
}

TEST_F(SceneDataFields, MisspeltNamesFailTheLoad) {
    struct Case {
        const char* templateName;
        const char* message;
    };
    for (Case c : {Case{"UnknownScene", "scene 'Trakc' is not in the build list"}, {"UnknownLayer", "unknown layer 'AiDetection'"}}) {
        // Clearing the log ties the messages to this template, so the second case can't pass on
        // errors from the first.
        log->Clear();
        EXPECT_EQ(engine::Resources::Load<GameObject>(c.templateName), nullptr) << c.templateName;
        EXPECT_TRUE(log->Contains(LogLevel::Error, c.message)) << log->Dump();
        // The error must name the file as well as the bad value, so that whoever edits the content
        // can find it.
        EXPECT_TRUE(log->Contains(LogLevel::Error, std::string(c.templateName) + ".json")) << log->Dump();
    }
}

}  // namespace
}  // namespace game
