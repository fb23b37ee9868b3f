// The settings assets: loaded from content once per engine, cached, and replaced by defaults with
// a single error when content has no usable Settings asset.
#include "game/common/B.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/Application.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using engine::LogLevel;

// Drives the settings accessors against several content folders, some checked in and some written
// on the spot, by shutting the engine down and starting another. Each test then compares the
// values, object addresses and number of logged errors. Errors are counted exactly because the
// accessors are called repeatedly and a fault must be reported once per engine, not once per call.
// Restart clears the log, so each count belongs to the engine now running.
constexpr const char* kBuild = R"({"scenes": [{"name": "Only", "path": "scenes/Only.json"}]})";
// Layer 9 is named here because the default game settings are expected to resolve to it in folders
// that supply no usable settings.
constexpr const char* kTags = R"({"tags": [], "layers": {"9": "AIDetection"}})";

class SettingsAssets : public testing_support::EngineTest {
protected:
    std::filesystem::path ContentDir() const override { return testing_support::TestData("common"); }

    // Replaces the fixture's engine with one on `content`, with a fresh log.
    void Restart(const std::filesystem::path& content) {
        // The old engine is destroyed before the next is built, so two never exist together, and
        // the log is cleared in between so that nothing from shutdown is counted.
        engine.reset();
        log->Clear();
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{content});
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(engine->contentReady()) << log->Dump();
    }

    // A content folder with a build list, tags and the given asset files.
    std::unique_ptr<testing_support::ScratchDir> Content(const std::string& name,
                                                         std::initializer_list<std::pair<const char*, const char*>> assets) {
        // The caller owns the folder and holds it for as long as an engine runs on it.
        auto dir = std::make_unique<testing_support::ScratchDir>(name);
        dir->Write("build.json", kBuild);
        dir->Write("tags.json", kTags);
        dir->Write("scenes/Only.json", R"({"objects": []})");
        // The first string of a pair becomes the file name, so "Settings" is written to
        // assets/Settings.json.
        for (const auto& [file, text] : assets) dir->Write(std::string("assets/") + file + ".json", text);
        return dir;
    }
};

TEST_F(SettingsAssets, LoadFromContentAndStayCached) {
    Settings& settings = B::Settings();
    // Addresses are compared, not values: the accessor must hand out the very object the resource
    // cache holds, and not a copy.
    EXPECT_EQ(&settings, engine::Resources::Load<Settings>("Settings"));
    EXPECT_EQ(&B::Settings(), &settings);
    EXPECT_EQ(&B::GameSettings(), settings.GameSettings.get());
    EXPECT_EQ(&B::ResourcesSettings(), settings.ResourcesSettings.get());

    const GameSettings& game = B::GameSettings();
    EXPECT_EQ(game.EnumMeasurementSystem, MeasurementSystem::Mile);
    EXPECT_EQ(static_cast<int>(game.LayerForAiDetection), 9);
    // The layer number turns into a mask with that single bit set: 1 << 9 is 512.
    EXPECT_EQ(game.LayerForAiDetection.Mask().value, 1u << 9);
    ASSERT_EQ(game.AvailableVehicles.size(), 1u);
    ASSERT_TRUE(game.AvailableVehicles[0]);
    EXPECT_EQ(game.AvailableVehicles[0]->name(), "Bike");
    EXPECT_TRUE(game.AvailableVehicles[0]->IsTemplate());

    const ResourcesSettings& resources = B::ResourcesSettings();
    ASSERT_TRUE(resources.PlayerControllerTemplate);
    EXPECT_EQ(resources.PlayerControllerTemplate->name(), "Rig");
    // References with nothing assigned test as false rather than failing the load.
    EXPECT_FALSE(resources.PlayerControllerTemplate_ForMobile);
    EXPECT_FALSE(resources.KivMainCamera);
    EXPECT_FALSE(resources.DefaultGroundDetection);

    // The flag belongs to the process, not to this engine, so the old value is put back. Switching
    // it both ways shows that the cached settings ask for it on each call.
    const bool wasMobile = engine::Application::isMobilePlatform();
    engine::Application::setMobilePlatform(true);
    EXPECT_TRUE(B::GameSettings().IsMobilePlatform());
    engine::Application::setMobilePlatform(false);
    EXPECT_FALSE(B::GameSettings().IsMobilePlatform());
    engine::Application::setMobilePlatform(wasMobile);

    EXPECT_EQ(log->Count(LogLevel::Error), 0) << log->Dump();
}

TEST_F(SettingsAssets, EachEngineLoadsItsOwnContent) {
    // This first read fills the cache before the restart. Without it, settings kept from the old
    // engine couldn't be noticed below.
    EXPECT_EQ(B::GameSettings().EnumMeasurementSystem, MeasurementSystem::Mile);

    auto other = Content("other-settings", {
        {"Settings", R"({"type": "Settings", "GameSettings": {"asset": "Game"}, "ResourcesSettings": null})"},
        {"Game", R"({"type": "GameSettings", "EnumMeasurementSystem": "KM", "LayerForAiDetection": 3})"},
    });
    Restart(other->path());
    EXPECT_EQ(B::GameSettings().EnumMeasurementSystem, MeasurementSystem::KM);
    EXPECT_EQ(static_cast<int>(B::GameSettings().LayerForAiDetection), 3);
    EXPECT_TRUE(B::GameSettings().AvailableVehicles.empty());
    // The null ResourcesSettings has not been reported yet: the error comes when that part is
    // first asked for.
    EXPECT_EQ(log->Count(LogLevel::Error), 0) << log->Dump();

    // No ResourcesSettings named: defaults, said once.
    EXPECT_FALSE(B::ResourcesSettings().PlayerControllerTemplate);
    // The second call adds no error, so the count below stays at one.
    B::ResourcesSettings();
    EXPECT_EQ(log->Count(LogLevel::Error), 1) << log->Dump();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "no ResourcesSettings"));

    Restart(ContentDir());
    EXPECT_EQ(B::GameSettings().EnumMeasurementSystem, MeasurementSystem::Mile);
    EXPECT_TRUE(B::ResourcesSettings().PlayerControllerTemplate);
}

TEST_F(SettingsAssets, UnusableSettingsLogOnceAndGiveDefaults) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<const char*, const char*>> assets;
    };
    // One folder has no Settings file; the other has a file of the right name holding another
    // type.
    const Case cases[] = {
        {"missing-settings", {}},
        {"wrong-type-settings", {{"Settings", R"({"type": "GameSettings", "EnumMeasurementSystem": "Mile"})"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = Content(c.name, c.assets);
        // Twice per folder: a new engine on the same broken content says it again, once.
        for (int round = 0; round < 2; ++round) {
            Restart(dir->path());
            // References are kept so that later calls can be checked to return the same default
            // objects instead of building new ones.
            const Settings& settings = B::Settings();
            const GameSettings& game = B::GameSettings();
            const ResourcesSettings& resources = B::ResourcesSettings();
            B::Settings();
            EXPECT_EQ(&B::Settings(), &settings);
            EXPECT_EQ(settings.GameSettings.get(), &game);

            // KM is the default. The wrong-type file says Mile, so this also shows that nothing
            // was taken from it.
            EXPECT_EQ(game.EnumMeasurementSystem, MeasurementSystem::KM);
            EXPECT_EQ(static_cast<int>(game.LayerForAiDetection), 9);  // the content's "AIDetection" layer
            EXPECT_TRUE(game.AvailableVehicles.empty());
            EXPECT_FALSE(resources.PlayerControllerTemplate);
            EXPECT_FALSE(resources.DefaultGroundDetection);

            // Five accessor calls have been made by now, yet there is one error: the missing parts
            // of a default Settings are not reported on top of it.
            EXPECT_EQ(log->Count(LogLevel::Error), 1) << log->Dump();
            const std::string file = (dir->path() / "assets" / "Settings.json").string();
            EXPECT_TRUE(log->Contains(LogLevel::Error, file)) << log->Dump();
        }
    }
}

TEST_F(SettingsAssets, TheGamesOwnContentHasUsableSettings) {
    Restart(engine::DefaultContentDir());
    const GameSettings& game = B::GameSettings();
    // The expected number is looked up by name, so the layer can be renumbered in content without
    // touching this test.
    EXPECT_EQ(static_cast<int>(game.LayerForAiDetection), engine::LayerMask::NameToLayer("AIDetection"));
    // The comparison above would also hold if both sides came out as 0, so that result is ruled
    // out separately.
    EXPECT_NE(static_cast<int>(game.LayerForAiDetection), 0);
    B::ResourcesSettings();
    EXPECT_EQ(log->Count(LogLevel::Error), 0) << log->Dump();
    EXPECT_EQ(&B::Settings(), engine::Resources::Load<Settings>("Settings"));
}

TEST_F(SettingsAssets, WithoutAnEngineDefaultsStandIn) {
    // With no engine there is no content to blame, so the defaults are handed out without an
    // error, unlike the broken folders above.
    engine.reset();
    EXPECT_EQ(B::GameSettings().EnumMeasurementSystem, MeasurementSystem::KM);
    EXPECT_FALSE(B::ResourcesSettings().KivMainCamera);
    EXPECT_EQ(log->Count(LogLevel::Error), 0) << log->Dump();
}

}  // namespace
}  // namespace game
