// Templates named in settings are built when first asked for, and a wrong name still fails the
// load that names it.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/data/Reflect.h"
#include "engine/data/TemplateRef.h"
#include "tests/support/EngineFixture.h"

namespace template_ref_test {

// Loads a settings asset whose fields name templates and checks when those templates are really
// built. The fixture writes one good template and one broken one, and LoadRigs loads the asset
// through a fresh Engine. The first test takes an asset that names both and watches them go from
// pending to built or failed on first use. The second gives a wrong name and a wrong form, and
// both must fail while the asset itself loads.
class Rigs : public engine::ScriptableObject {
public:
    engine::TemplateRef desktop, touch, none;
};
SKY_ASSET(Rigs, engine::ScriptableObject) {
    t.Field("desktop", &Rigs::desktop);
    t.Field("touch", &Rigs::touch);
    t.Field("none", &Rigs::none);
}

}  // namespace template_ref_test

namespace {

using template_ref_test::Rigs;

class TemplateRefs : public ::testing::Test {
protected:
    void SetUp() override { log = std::make_unique<engine::LogCapture>(); }
    void TearDown() override {
        engine.reset();
        log.reset();
    }
    // Returns null if the asset does not load. The Engine has to be built on the folder before
    // Resources::Load is called, and the files have to be there before either.
    Rigs* LoadRigs(const std::string& assetJson) {
        dir.Write("build.json", R"({"scenes": []})");
        dir.Write("tags.json", R"({"tags": [], "layers": {}})");
        dir.Write("templates/Desk.json", R"({"name": "Desk", "children": [{"name": "Seat"}]})");
        // The text ends inside the children list. The file exists, so its name can be found, but
        // building the template from it fails.
        dir.Write("templates/Touch.json", R"({"name": "Touch", "children": [)");  // broken
        dir.Write("assets/Rigs.json", assetJson);
        engine::EngineOptions options;
        options.contentDir = dir.path();
        engine = std::make_unique<engine::Engine>(options);
        return engine::Resources::Load<Rigs>("Rigs");
    }
    testing_support::ScratchDir dir{"template_ref"};
    std::unique_ptr<engine::LogCapture> log;
    std::unique_ptr<engine::Engine> engine;
};

TEST_F(TemplateRefs, AreBuiltWhenFirstAskedForAndOnlyOnce) {
    Rigs* rigs = LoadRigs(R"({"type": "Rigs", "desktop": {"template": "Desk"}, "touch": {"template": "Touch"},
                             "none": null})");
    // The broken touch rig did not fail the settings: nothing was built to load them.
    ASSERT_NE(rigs, nullptr) << log->Dump();
    // pending() has to be checked before anything asks for the template, because get() builds it
    // and the state is gone.
    EXPECT_TRUE(rigs->desktop.pending());
    EXPECT_TRUE(rigs->touch.pending());
    EXPECT_FALSE(rigs->none);

    engine::GameObject* desk = rigs->desktop.get();
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->name(), "Desk");
    EXPECT_NE(desk->transform().Find("Seat"), nullptr);
    // A second get() must return the same object and not build another.
    EXPECT_EQ(rigs->desktop.get(), desk);
    EXPECT_EQ(engine::Resources::Load<engine::GameObject>("Desk"), desk) << "the content's own cached template";
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0) << log->Dump();

    // The broken one is reported with its file when asked for, once, and reads as null.
    EXPECT_FALSE(rigs->touch);
    EXPECT_EQ(rigs->touch.get(), nullptr);
    // The reference was asked twice, by the bool test and by get(), yet there is one error: the
    // failed build is neither repeated nor reported again.
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 1) << log->Dump();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "templates/Touch.json")) << log->Dump();
}

TEST_F(TemplateRefs, AWrongNameOrFormFailsTheLoadWithFileAndLine) {
    const struct {
        const char* json;
        const char* problem;
    } cases[] = {
        {"{\"type\": \"Rigs\",\n \"desktop\": {\"template\": \"Desktop\"}}", "no template named 'Desktop'"},
        {"{\"type\": \"Rigs\",\n \"desktop\": \"Desk\"}", "expected {\"template\": name} or null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        // Runs the fixture's own steps by hand so that each case gets a new log and engine;
        // otherwise an error from the first case could satisfy the checks of the second.
        // GoogleTest's own TearDown then ends the last round.
        TearDown();
        SetUp();
        EXPECT_EQ(LoadRigs(c.json), nullptr);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Rigs.json:2")) << log->Dump();
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.problem)) << log->Dump();
    }
}

}  // namespace
