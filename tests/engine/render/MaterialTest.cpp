// Materials: named properties with shader defaults, keywords, per-renderer copies and property
// blocks; and the scene-data recipes for meshes and materials.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/render/RenderFields.h"
#include "engine/render/Terrain.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Follows materials from a lone object, through the renderers that use them, to scene files that
// describe them. The plain tests need no engine; the fixtures create game objects or load scenes,
// then compare pointers to tell a shared material from a copy. A renderer's sharedMaterials()
// shows what sits in its slots, while materials() swaps in copies of its own on first use. Scene
// tests look objects up by name, so the load has to succeed before anything else is read.
TEST(Material, PropertiesHaveShaderDefaultsAndNamedAccess) {
    Material m("Standard");
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_TRUE(m.HasProperty("_EmissionColor"));
    EXPECT_FALSE(m.HasProperty("_Nonexistent"));
    EXPECT_EQ(m.color(), Color::white);
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::black);
    // Components above 1 must come back unclamped, and the lookup by id has to reach the value
    // stored by name.
    m.SetColor("_EmissionColor", Color(2, 2, 2, 2));
    EXPECT_EQ(m.GetColor(Shader::PropertyToID("_EmissionColor")), Color(2, 2, 2, 2));
    // Setting a name the shader does not declare adds it to this material, after which HasProperty
    // reports it.
    m.SetFloat("_Custom", 3.5f);
    EXPECT_TRUE(m.HasProperty("_Custom"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Custom"), 3.5f);
    EXPECT_EQ(Shader::PropertyToID("_Custom"), Shader::PropertyToID("_Custom"));
    EXPECT_NE(Shader::PropertyToID("_Custom"), Shader::PropertyToID("_Color"));

    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    m.EnableKeyword("_EMISSION");
    // Enabling twice must leave one entry, so that a single DisableKeyword is enough to switch it
    // off.
    m.EnableKeyword("_EMISSION");
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m.shaderKeywords().size(), 1u);
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    // The emission colour is still (2, 2, 2, 2) here: the colour by itself does not turn emission
    // on.
    EXPECT_FALSE(m.emissionEnabled());
}

TEST(Material, CopiesAreIndependent) {
    Material a("Standard");
    a.setColor(Color::red);
    a.EnableKeyword("_EMISSION");
    Material b(a);
    EXPECT_EQ(b.color(), Color::red);
    EXPECT_TRUE(b.IsKeywordEnabled("_EMISSION"));
    // Changing the copy after the checks above shows that neither colours nor keywords are stored
    // jointly with the source.
    b.setColor(Color::blue);
    b.DisableKeyword("_EMISSION");
    EXPECT_EQ(a.color(), Color::red);
    EXPECT_TRUE(a.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(b.shader().name, "Standard");
}

TEST(Material, UnknownShaderFallsBackToStandard) {
    // Has to exist before the material is built, since the warning is raised during construction.
    LogCapture log;
    Material m("NoSuchShader");
    EXPECT_EQ(m.shader().name, "Standard");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "NoSuchShader"));
}

class Renderers : public testing_support::EngineTest {
protected:
    // The order of mats is the slot order. The pointers are stored as given, so two renderers
    // built from the same list share their materials.
    MeshRenderer* MakeRenderer(const char* name, std::vector<std::shared_ptr<Material>> mats) {
        auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
        r->setSharedMaterials(std::move(mats));
        return r;
    }
};

TEST_F(Renderers, MaterialsAreOwnCopiesMadeOnce) {
    auto glass = std::make_shared<Material>("Standard");
    auto paint = std::make_shared<Material>("Standard");
    MeshRenderer* a = MakeRenderer("A", {paint, glass});
    MeshRenderer* b = MakeRenderer("B", {paint, glass});

    // This first call is what makes the copies, one for each slot; the list is kept to compare
    // later results against.
    const auto own = a->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[0].get(), paint.get());
    EXPECT_NE(own[1].get(), glass.get());
    EXPECT_EQ(a->materials()[0].get(), own[0].get());  // no second copy
    own[0]->setColor(Color::green);
    EXPECT_EQ(paint->color(), Color::white);
    // The other renderer still points at the original, so A's access has not disturbed it.
    EXPECT_EQ(b->sharedMaterial().get(), paint.get());

    // Swapping one slot for a shared material (broken glass) and back keeps the other copy.
    auto broken = std::make_shared<Material>("Standard");
    // Copies the pointers and not the materials, so own still holds both of A's copies when slot 1
    // is overwritten.
    std::vector<std::shared_ptr<Material>> slots = own;
    slots[1] = broken;
    a->setMaterials(slots);
    EXPECT_EQ(a->sharedMaterials()[1].get(), broken.get());
    EXPECT_EQ(a->materials()[0].get(), own[0].get());
    slots[1] = own[1];
    a->setMaterials(slots);
    // A's earlier copy is recognised when it comes back; copying it again would lose the identity
    // that callers hold on to.
    EXPECT_EQ(a->materials()[1].get(), own[1].get());
}

// A property block sits on the renderer, so one object can glow differently while others using the
// same material stay as they were.
TEST_F(Renderers, PropertyBlocksOverrideWithoutTouchingTheMaterial) {
    auto lamp = std::make_shared<Material>("Standard");
    MeshRenderer* r = MakeRenderer("Lamp", {lamp});
    EXPECT_FALSE(r->HasPropertyBlock());
    MaterialPropertyBlock block;
    block.SetColor("_EmissionColor", Color(0, 0, 0, 2));
    r->SetPropertyBlock(block);
    EXPECT_TRUE(r->HasPropertyBlock());
    block.SetColor("_EmissionColor", Color::white);  // the renderer holds its own copy
    MaterialPropertyBlock read;
    r->GetPropertyBlock(read);
    EXPECT_EQ(read.GetColor("_EmissionColor"), Color(0, 0, 0, 2));
    EXPECT_TRUE(read.HasProperty("_EmissionColor"));
    // A block knows just the values put into it. Unlike a material it has no shader defaults, so
    // "_Color" is absent.
    EXPECT_FALSE(read.HasProperty("_Color"));
    EXPECT_EQ(lamp->GetColor("_EmissionColor"), Color::black);
    // Setting an empty block is the way to remove the override.
    r->SetPropertyBlock(MaterialPropertyBlock());
    EXPECT_FALSE(r->HasPropertyBlock());
}

class Recipes : public testing_support::EngineTest {
protected:
    // Points the engine at the test scenes, which the tests below load by name.
    std::filesystem::path ContentDir() const override { return testing_support::TestData("render"); }
};

TEST_F(Recipes, SceneDataBuildsMeshesAndMaterialsAndSharesIdenticalOnes) {
    ASSERT_TRUE(engine->LoadSceneNow("Showcase")) << log->Dump();
    auto* left = GameObject::Find("WheelLeft")->GetComponent<MeshRenderer>();
    auto* right = GameObject::Find("WheelRight")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(left && right);
    // Compares addresses: two objects with the same recipe must end up with one mesh between them,
    // not two equal ones.
    EXPECT_EQ(left->drawnMesh(), right->drawnMesh());
    EXPECT_EQ(left->drawnMesh()->subMeshCount(), 2);
    EXPECT_EQ(left->sharedMaterials()[0].get(), right->sharedMaterials()[0].get());
    // The mesh has two submeshes, and slot 1 is the material for the second.
    const Material& chrome = *left->sharedMaterials()[1];
    EXPECT_FLOAT_EQ(chrome.GetFloat("_Metallic"), 0.9f);

    const Material& lamp = *GameObject::Find("Lamp")->GetComponent<MeshRenderer>()->sharedMaterial();
    EXPECT_TRUE(lamp.IsKeywordEnabled("_EMISSION"));
    // Green is 128 of 255, about 0.502; the other channels are at their ends.
    EXPECT_EQ(lamp.GetColor("_EmissionColor"), Color(1, 128.0f / 255.0f, 0, 1));
    EXPECT_EQ(lamp.color(), Color(1, 0, 0, 1));
    const Material& floor = *GameObject::Find("Floor")->GetComponent<MeshRenderer>()->sharedMaterial();
    // Stops the test when the texture is absent, because the next check reads through the pointer.
    ASSERT_TRUE(floor.mainTexture());
    EXPECT_EQ(floor.mainTexture()->width(), 32);
    EXPECT_EQ(floor.mainTextureScale(), Vector2(4, 4));
    // An asset file gives the same material to everyone who names it.
    auto* a = GameObject::Find("AssetUserA")->GetComponent<MeshRenderer>();
    auto* b = GameObject::Find("AssetUserB")->GetComponent<MeshRenderer>();
    EXPECT_EQ(a->sharedMaterial().get(), b->sharedMaterial().get());
    EXPECT_EQ(a->sharedMaterial()->color(), Color(0, 1, 0, 1));
}

// A bad recipe makes the load return false, and the log has to name the file and line as well as
// the offending word.
TEST_F(Recipes, BadRecipesFailTheLoadWithThePlace) {
    ASSERT_FALSE(engine->LoadSceneNow("BadMesh"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "BadMesh.json:4")) << log->Dump();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "unknown mesh generator 'pyramid'")) << log->Dump();
    // Drops the first load's messages so that the second check cannot match them.
    log->Clear();
    ASSERT_FALSE(engine->LoadSceneNow("BadMaterial"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "unknown key 'colour'")) << log->Dump();
}

}  // namespace

namespace {

TEST_F(Recipes, TerrainWeightMapsReadFromTheSplatTexture) {
    ASSERT_TRUE(engine->LoadSceneNow("Effects")) << log->Dump();
    Terrain* terrain = Terrain::activeTerrain();
    ASSERT_TRUE(terrain);
    EXPECT_EQ(terrain->GetPosition(), Vector3(10, 0, -5));
    const TerrainData& data = *terrain->terrainData;
    EXPECT_EQ(data.size, Vector3(40, 5, 20));
    ASSERT_EQ(data.alphamapWidth(), 4);
    ASSERT_EQ(data.alphamapHeight(), 2);
    EXPECT_EQ(data.alphamapLayers(), 4);
    // Row z = 1 is the image's top row: cell x is all layer x.
    for (int x = 0; x < 4; ++x) {
        // In this row cell 2, for example, reads 0, 0, 1, 0 over its four layers.
        for (int layer = 0; layer < 4; ++layer) EXPECT_FLOAT_EQ(data.GetAlphamap(x, 1, layer), x == layer ? 1.0f : 0.0f);
    }
    EXPECT_NEAR(data.GetAlphamap(1, 0, 0), 0.5f, 0.01f);
    // A byte of 40 reads back as 40/255, about 0.157.
    EXPECT_NEAR(data.GetAlphamap(3, 0, 3), 40.0f / 255.0f, 1e-4f);
    // Valid x runs from 0 to 3 and z from 0 to 1; an index outside that yields weight 0 instead of
    // reading past the data.
    EXPECT_EQ(data.GetAlphamap(4, 0, 0), 0.0f) << "outside the map";
    EXPECT_EQ(data.GetAlphamap(0, -1, 0), 0.0f);
    // Asks for two cells by one row starting at x = 2, z = 1. Layers vary fastest, so the 2 * 1 *
    // 4 values are cell 2's four weights followed by cell 3's.
    const std::vector<float> block = data.GetAlphamaps(2, 1, 2, 1);
    EXPECT_EQ(block, (std::vector<float>{0, 0, 1, 0, 0, 0, 0, 1}));
}

}  // namespace
