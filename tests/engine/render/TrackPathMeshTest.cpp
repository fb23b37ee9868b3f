// The swept deck: the centre-line frames its pieces describe, a collider of its mesh that has its
// top surface exactly there (banked and climbing included), faces wound to their normals, and the
// recipe's errors.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshGenerators.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

constexpr float kPi = 3.14159265f;

TrackFrame Start(float width = 10, float bank = 0, float pitch = 0) {
    TrackFrame f;
    f.width = width;
    f.bank = bank;
    f.pitch = pitch;
    return f;
}

TEST(TrackPathFrames, ArcsStraightsAndClimbsEndWhereTheirGeometrySays) {
    struct Case {
        const char* name;
        std::vector<TrackPiece> pieces;
        Vector3 end;
        float heading;
    };
    const float quarter = 40 * kPi / 2;
    // Climbing from 0 to 10 degrees over 50 m gains the integral of tan: 50 / (10 deg) * -ln cos(10 deg).
    const float climb = 50.0f / (10 * kPi / 180) * -std::log(std::cos(10 * kPi / 180));
    const Case cases[] = {
        {"straight", {{100, 0, 0, 0, 10}}, {0, 0, 100}, 0},
        {"right quarter", {{quarter, 90, 0, 0, 10}}, {40, 0, 40}, 90},
        {"left quarter", {{quarter, -90, 0, 0, 10}}, {-40, 0, 40}, -90},
        {"s-bend", {{quarter, 90, 0, 0, 10}, {quarter, -90, 0, 0, 10}}, {80, 0, 80}, 0},
        {"ramp up then hold", {{50, 0, 0, 10, 10}, {20, 0, 0, 10, 10}}, {0, climb + 20 * std::tan(10 * kPi / 180), 70}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float length = 0;
        for (const auto& p : c.pieces) length += p.length;
        const TrackFrame end = MeshGenerators::TrackPathFrame(c.pieces, Start(), length);
        EXPECT_NEAR(end.position.x, c.end.x, 1e-3f);
        EXPECT_NEAR(end.position.y, c.end.y, 1e-3f);
        EXPECT_NEAR(end.position.z, c.end.z, 1e-3f);
        EXPECT_NEAR(end.heading, c.heading, 1e-3f);
        // Past the end the frame stays at the end.
        EXPECT_NEAR(MeshGenerators::TrackPathFrame(c.pieces, Start(), length + 50).position.z, c.end.z, 1e-3f);
    }
    // Bank, pitch and width move linearly from the start values to the piece's.
    const TrackFrame mid = MeshGenerators::TrackPathFrame({{40, 30, 12, 4, 6}}, Start(10, 0, 0), 20);
    EXPECT_NEAR(mid.heading, 15, 1e-3f);
    EXPECT_NEAR(mid.bank, 6, 1e-3f);
    EXPECT_NEAR(mid.pitch, 2, 1e-3f);
    EXPECT_NEAR(mid.width, 8, 1e-3f);
}

class TrackPathDeck : public testing_support::EngineTest {};

TEST_F(TrackPathDeck, ColliderTopIsOnTheFramesAcrossTheWidth) {
    // A banked right-hander that climbs, then narrows on a straight.
    const std::vector<TrackPiece> pieces = {{60, 70, 15, 6, 12}, {40, 0, 0, 0, 7}};
    const TrackFrame start = Start(12, 0, 0);
    auto mesh = MeshGenerators::TrackPath(pieces, start, 0.8f, 0.6f, 2.5f, Color::gray, true);
    GameObject* deck = GameObject::Create("Deck");
    deck->AddComponent<MeshFilter>()->setSharedMesh(mesh);
    deck->AddComponent<MeshCollider>();
    Frames(1);
    for (float d = 1; d < 100; d += 7) {
        const TrackFrame f = MeshGenerators::TrackPathFrame(pieces, start, d);
        const float h = f.heading * Mathf::Deg2Rad, b = f.bank * Mathf::Deg2Rad;
        const Vector3 flatRight(std::cos(h), 0, -std::sin(h));
        // Inside the kerbs: the surface is the banked line through the frame.
        for (float x : {-0.8f, 0.0f, 0.8f}) {
            const float across = x * (f.width * 0.5f - 0.6f);
            const Vector3 expected = f.position + flatRight * (across * std::cos(b)) - Vector3::up * (across * std::sin(b));
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(expected + Vector3::up * 3, Vector3::down, hit, 6)) << d << " " << x;
            // Within the centre line's paint and the twist of a quad whose bank changes.
            EXPECT_NEAR(hit.point.y, expected.y, 0.05f) << d << " " << x;
            EXPECT_GT(hit.normal.y, 0.9f);
        }
        // Just beyond the edge there is nothing.
        const Vector3 outside = f.position + flatRight * (f.width * 0.5f + 0.3f);
        EXPECT_FALSE(Physics::Raycast(outside + Vector3::up * 3, Vector3::down, 10)) << d;
    }
}

TEST_F(TrackPathDeck, CentreLinePaintIsFlushWithTheSurface) {
    // A wheel rolling along the painted line must feel no step at the ends of each dash.
    GameObject* deck = GameObject::Create("Deck");
    deck->AddComponent<MeshFilter>()->setSharedMesh(
        MeshGenerators::TrackPath({{30, 0, 0, 0, 10}}, Start(10), 0.8f, 0.6f, 2.5f, Color::gray, true));
    deck->AddComponent<MeshCollider>();
    Frames(1);
    for (float z = 0.2f; z < 30; z += 0.5f) {
        for (float x : {0.0f, 0.09f, 0.5f}) {
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(Vector3(x, 3, z), Vector3::down, hit, 6)) << z;
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f) << "x " << x << " z " << z;
        }
    }
}

TEST_F(TrackPathDeck, BankTransitionsHaveNoRidges) {
    // A right-hander whose bank grows by 2.5 degrees per slice: a slice split corner to corner
    // would leave a ridge of about 10 cm down its middle; a wheel must meet the banked line.
    const std::vector<TrackPiece> pieces = {{15, 20, 15, 0, 11}, {20, 20, 0, 0, 11}};
    const TrackFrame start = Start(11, 0, 0);
    GameObject* deck = GameObject::Create("Deck");
    deck->AddComponent<MeshFilter>()->setSharedMesh(MeshGenerators::TrackPath(pieces, start, 0.8f, 0.6f, 2.5f, Color::gray, true));
    deck->AddComponent<MeshCollider>();
    Frames(1);
    for (float d = 0.3f; d < 35; d += 0.4f) {
        const TrackFrame f = MeshGenerators::TrackPathFrame(pieces, start, d);
        const float h = f.heading * Mathf::Deg2Rad, b = f.bank * Mathf::Deg2Rad;
        const Vector3 flatRight(std::cos(h), 0, -std::sin(h));
        for (float across : {-4.0f, -1.5f, 0.0f, 2.0f, 4.5f}) {
            const Vector3 expected = f.position + flatRight * (across * std::cos(b)) - Vector3::up * (across * std::sin(b));
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(expected + Vector3::up * 2, Vector3::down, hit, 4)) << d << " " << across;
            EXPECT_NEAR(hit.point.y, expected.y, 0.01f) << "d " << d << " across " << across;
        }
    }
}

TEST_F(TrackPathDeck, EndFacesStopAtTheSurfaceBetweenTheKerbs) {
    // A take-off lip: a wheel rolling off the end must find no edge above the surface to catch.
    GameObject* deck = GameObject::Create("Deck");
    deck->AddComponent<MeshFilter>()->setSharedMesh(
        MeshGenerators::TrackPath({{30, 0, 0, 0, 10}}, Start(10), 0.8f, 0.6f, 2.5f, Color::gray, false, true, true));
    deck->AddComponent<MeshCollider>();
    Frames(1);
    for (float x : {-4.0f, 0.0f, 3.5f}) {
        EXPECT_FALSE(Physics::Raycast(Vector3(x, 0.02f, 28), Vector3::forward, 5)) << "end face at x " << x;
        EXPECT_FALSE(Physics::Raycast(Vector3(x, 0.02f, 2), Vector3::back, 5)) << "start face at x " << x;
        // Below the surface the deck is closed.
        EXPECT_TRUE(Physics::Raycast(Vector3(x, -0.3f, 31), Vector3::back, 5)) << x;
    }
}

TEST_F(TrackPathDeck, FacesAgreeWithTheirNormals) {
    auto mesh = MeshGenerators::TrackPath({{30, -60, -10, 3, 9}, {20, 0, 0, -5, 9}}, Start(9), 0.8f, 0.6f, 2.0f,
                                          Color::gray, true);
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const std::vector<int> tris = mesh->triangles();
    int up = 0;
    for (size_t i = 0; i < tris.size(); i += 3) {
        const Vector3 face = Vector3::Cross(v[tris[i + 1]] - v[tris[i]], v[tris[i + 2]] - v[tris[i]]);
        if (face.sqrMagnitude() < 1e-12f) continue;
        ASSERT_GT(Vector3::Dot(face, n[tris[i]]), 0.0f) << "triangle " << i / 3;
        if (n[tris[i]].y > 0.9f) ++up;
    }
    EXPECT_GT(up, 20);
    // The arch stands on y = 0 and spans its width.
    auto arch = MeshGenerators::TrackArch(12, 6, 0.5f, 1.2f);
    EXPECT_NEAR(arch->bounds().min().y, 0, 1e-4f);
    EXPECT_NEAR(arch->bounds().max().y, 6, 1e-4f);
    EXPECT_NEAR(arch->bounds().size().x, 12, 1e-4f);
}

}  // namespace
