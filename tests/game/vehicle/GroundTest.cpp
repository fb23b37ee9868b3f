// The ground registry: defaults, missing types, duplicate records, entity lookup, terrain cells.
#include "game/common/B.h"
#include "game/vehicle/GroundDetection.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace vehicle_tests {
namespace {

using game::GroundConfig;
using game::GroundDetection;
using game::GroundType;

// Checks how a ground type, an object or a spot on a terrain leads to a ground record, and what a
// wheel gets from that. Most tests first build a registry with their own records, which the static
// lookups then find; the others leave it out on purpose to see the errors or the registry made by
// default. Later tests put entities on objects and let a bike roll over them. The counts of logged
// errors are part of the contract, so an extra message can fail a test.
class GroundTest : public VehicleTest {
protected:
    GroundDetection* Registry(std::vector<GroundConfig> configs, GroundType defaultType = GroundType::Asphalt) {
        engine::GameObject* go = engine::GameObject::Create("Registry");
        // The records and the default type are filled in while the object is inactive, so the
        // registry first becomes active with them in place. The duplicate test relies on this: it
        // expects the error in the log as soon as the helper returns.
        go->SetActive(false);
        auto* g = go->AddComponent<GroundDetection>();
        g->Configs = std::move(configs);
        g->DefaultGroundType = defaultType;
        go->SetActive(true);
        return g;
    }
    // The caption serves as the record's identity in these tests, which compare it to see which
    // record a lookup chose.
    static GroundConfig Config(const char* caption, GroundType type, float stiffness) {
        GroundConfig c;
        c.Caption = caption;
        c.GroundType = type;
        c.WheelStiffness = stiffness;
        return c;
    }
};

TEST_F(GroundTest, WithoutRegistryTheLookupsSayWhy) {
    const GroundConfig* c = GroundDetection::GetGroundConfig(GroundType::Sand);
    ASSERT_NE(c, nullptr);
    // The lookup gives an empty record with zero stiffness instead of null, so a caller can still
    // read it.
    EXPECT_FLOAT_EQ(c->WheelStiffness, 0);
    EXPECT_EQ(GroundDetection::GetGroundEntity(engine::GameObject::Create("X")), nullptr);
    // Two lookups without a registry, two errors in all.
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Scene without GroundDetection"));
}

TEST_F(GroundTest, DefaultIsCreatedFromTheSettingsTemplate) {
    // No registry is built here: asking for the default brings one into being, unlike the lookup
    // by type in the test above.
    const GroundConfig* c = GroundDetection::GetDefaultGroundConfig();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GroundType, GroundType::Asphalt);
    EXPECT_NE(GroundDetection::Instance(), nullptr);
    // Only the order is compared, so the template's values can be tuned as long as asphalt stays
    // stiffer than sand.
    EXPECT_GT(GroundDetection::GetGroundConfig(GroundType::Asphalt)->WheelStiffness,
              GroundDetection::GetGroundConfig(GroundType::Sand)->WheelStiffness);
}

TEST_F(GroundTest, DuplicatesAndMissingTypes) {
    Registry({Config("first", GroundType::Sand, 0.5f), Config("second", GroundType::Sand, 0.9f),
              Config("road", GroundType::Asphalt, 1.0f)});
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Has duplicate type configs"));
    // The first record in list order wins, and the second, with 0.9, is ignored.
    EXPECT_EQ(GroundDetection::GetGroundConfig(GroundType::Sand)->Caption, "first");
    EXPECT_EQ(GroundDetection::GetGroundConfig(GroundType::Dirt)->Caption, "road");  // the default
}

TEST_F(GroundTest, EntityLookupIsCached) {
    Registry({Config("road", GroundType::Asphalt, 1.0f), Config("grit", GroundType::Gravel, 0.7f)});
    engine::GameObject* patch = engine::GameObject::Create("Patch");
    engine::GameObject* plain = engine::GameObject::Create("Plain");
    auto* entity = patch->AddComponent<game::ObjectGroundEntity>();
    entity->GroundType = GroundType::Gravel;
    EXPECT_EQ(GroundDetection::GetGroundEntity(patch), entity);
    // This lookup stores the miss, so it has to come before the component is added. In the game
    // too, an entity added after its object was first looked up goes unnoticed.
    EXPECT_EQ(GroundDetection::GetGroundEntity(plain), nullptr);
    plain->AddComponent<game::ObjectGroundEntity>();
    EXPECT_EQ(GroundDetection::GetGroundEntity(plain), nullptr);  // the miss stays cached
    EXPECT_EQ(entity->GetGroundConfig(engine::Vector3::zero)->Caption, "grit");
}

TEST_F(GroundTest, TerrainCells) {
    Registry({Config("road", GroundType::Asphalt, 1.0f), Config("sand", GroundType::Sand, 0.5f),
              Config("grass", GroundType::Ground, 0.8f)});
    // A 2 x 3 weight map over 8 m x 12 m: cells of 4 m. Layer 1 (sand) dominates cell (1, 2) and
    // layer 2, which no record maps, cell (0, 0).
    auto data = std::make_unique<engine::TerrainData>();
    data->size = engine::Vector3(8, 1, 12);
    data->splatMap = std::make_shared<engine::Texture2D>(2, 3);
    // The index in each array is the layer: 0.9 at index 1 makes layer 1 dominant, and 0.7 at
    // index 2 makes layer 2 dominant.
    const float none[4] = {0, 0, 0, 0}, sand[4] = {0.1f, 0.9f, 0, 0}, other[4] = {0, 0.2f, 0.7f, 0};
    for (int x = 0; x < 2; ++x) {
        // Clears every cell first, so it must run before the two cells below are painted.
        for (int z = 0; z < 3; ++z) data->SetAlphamap(x, z, none);
    }
    data->SetAlphamap(1, 2, sand);
    data->SetAlphamap(0, 0, other);
    engine::GameObject* go = engine::GameObject::Create("Terrain");
    go->SetActive(false);
    go->transform().setPosition(engine::Vector3(10, 0, 20));
    // The terrain gets a plain pointer while the test keeps ownership, so the data has to outlive
    // the terrain object.
    go->AddComponent<engine::Terrain>()->terrainData = data.get();
    auto* terrain = go->AddComponent<game::TerrainGroundEntity>();
    // Layer 1 is mapped twice: the repeat is logged and the first mapping stands, which is why the
    // sand cell below gives "sand" and not "grass".
    terrain->GroundConfigs = {{"sand", 1, GroundType::Sand}, {"again", 1, GroundType::Ground}};
    terrain->DefaultType = GroundType::Ground;
    go->SetActive(true);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[TerrainGroundDetection.GroundConfigs] The value [1] is already in the dictionary"));
    EXPECT_EQ(terrain->TerrainData.get(), data.get());
    terrain->CacheDominantTextures();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "Dominant textures cached"));
    EXPECT_FLOAT_EQ(terrain->StepX, 4);
    EXPECT_FLOAT_EQ(terrain->StepZ, 4);
    ASSERT_EQ(terrain->DominateTextures.size(), 6u);
    // Cells are stored column by column along x, three z cells each, so cell (1, 2) is at 1 * 3 +
    // 2 = 5, the last of the six.
    EXPECT_EQ(terrain->DominateTextures[1 * 3 + 2], 1);
    EXPECT_EQ(terrain->DominateTextures[0], 2);
    // Positions are in the world, and the terrain stands at (10, 20). The local point (5, 9)
    // divided by 4 m gives 1.25 and 2.25, so cell (1, 2).
    EXPECT_EQ(terrain->GetGroundConfig(engine::Vector3(10 + 5, 0, 20 + 9))->Caption, "sand");
    EXPECT_EQ(terrain->GetGroundConfig(engine::Vector3(10 + 1, 0, 20 + 1))->Caption, "grass");   // unmapped: DefaultType
    EXPECT_EQ(terrain->GetGroundConfig(engine::Vector3(10 - 1, 0, 20 + 1))->Caption, "grass");   // off the grid
    // 50 m along x would be column 12 of a grid with two columns, so the default type has to
    // answer instead of the list.
    EXPECT_EQ(terrain->GetGroundConfig(engine::Vector3(10 + 50, 0, 20 + 1))->Caption, "grass");
    // Destroyed by hand while the terrain data is still alive; the data is freed when the test
    // body ends, before the fixture's teardown.
    engine::Object::DestroyImmediate(go);
}

TEST_F(GroundTest, WheelReadsTheGroundUnderIt) {
    Registry({Config("road", GroundType::Asphalt, 1.0f), Config("sand", GroundType::Sand, 0.5f)});
    engine::GameObject* floor = Floor();
    // Set before the bike arrives, since a miss for the floor would be cached. The default is
    // asphalt, so "sand" can only come from this entity.
    floor->AddComponent<game::ObjectGroundEntity>()->GroundType = GroundType::Sand;
    game::BikeController* bike = SpawnBike();
    Frames(5);
    EXPECT_EQ(bike->FrontWheel()->CurrentGroundConfig()->Caption, "sand");
    EXPECT_FLOAT_EQ(bike->FrontWheel()->GroundStiffness, 0.5f);
}

// With no registry and no template to make one from, a rolling bike says so once per wheel (not
// every step) and rides on the empty configuration.
TEST_F(GroundTest, WheelsWithoutARegistrySaySoOnce) {
    // With the template in place a registry could be created on demand and no error would appear,
    // so it is removed before the bike spawns.
    game::B::ResourcesSettings().DefaultGroundDetection = nullptr;
    Floor();
    game::BikeController* bike = SpawnBike();
    Frames(50);
    EXPECT_EQ(GroundDetection::Instance(), nullptr);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Scene without GroundDetection"));
    ASSERT_NE(bike->FrontWheel()->CurrentGroundConfig(), nullptr);
    EXPECT_FLOAT_EQ(bike->FrontWheel()->GroundStiffness, 0.0f);
}

// A wheel holds its ground record with the registry: once the registry is gone it reads the
// empty configuration, not the freed record.
TEST_F(GroundTest, AWheelOutlivesItsRegistrySafely) {
    GroundDetection* registry = Registry({Config("road", GroundType::Asphalt, 1.0f)});
    Floor();
    game::BikeController* bike = SpawnBike();
    Frames(5);
    // Proves the wheel held a real record beforehand; without that the check after the destruction
    // would show nothing.
    ASSERT_EQ(bike->FrontWheel()->CurrentGroundConfig()->Caption, "road");
    // Destroys at once and no frame follows, so the wheel gets no step in which to refresh what it
    // holds.
    engine::Object::DestroyImmediate(&registry->gameObject());
    const GroundConfig* held = bike->FrontWheel()->CurrentGroundConfig();
    ASSERT_NE(held, nullptr);
    // Compares addresses, so it must be the shared empty record itself and not merely one with
    // equal values.
    EXPECT_EQ(held, &GroundDetection::EmptyConfig());
}

}  // namespace
}  // namespace vehicle_tests
