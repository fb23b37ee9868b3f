// Mesh colliders without a mesh of their own take the triangles of their object's mesh filter,
// so scene data can give a track piece one generated mesh for both its look and its collider.
// The physics and render modules do not see each other; the game, which sees both, connects them.
#include <map>
#include <memory>

#include "engine/physics/MeshCollider.h"
#include "engine/render/Renderer.h"

namespace game {

namespace {

struct Converted {
    std::weak_ptr<engine::Mesh> mesh;
    uint64_t version = 0;
    std::shared_ptr<const engine::TriangleMesh> triangles;
};

std::shared_ptr<const engine::TriangleMesh> TrianglesOf(const engine::GameObject& go) {
    const auto* filter = go.GetComponent<engine::MeshFilter>();
    const std::shared_ptr<engine::Mesh> mesh = filter ? filter->sharedMesh() : nullptr;
    if (!mesh) return nullptr;
    // Generated meshes are shared by every object with the same recipe: convert each once.
    static std::map<const engine::Mesh*, Converted> cache;
    std::erase_if(cache, [](const auto& entry) { return entry.second.mesh.expired(); });
    Converted& c = cache[mesh.get()];
    if (c.triangles && c.mesh.lock() == mesh && c.version == mesh->version()) return c.triangles;
    auto out = std::make_shared<engine::TriangleMesh>();
    out->vertices = mesh->vertices();
    out->indices = mesh->triangles();
    c = {mesh, mesh->version(), std::move(out)};
    return c.triangles;
}

[[maybe_unused]] const bool g_installed = (engine::MeshCollider::SetMeshSource(&TrianglesOf), true);

}  // namespace

}  // namespace game
