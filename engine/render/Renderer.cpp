/*
 * Registers enabled renderers with the render system and gives materials and meshes a
 * copy-on-request scheme. The shared getters and setters pass pointers that other objects may also
 * hold, while materials(), material() and MeshFilter::mesh() first swap in a private copy and
 * return that from then on. MeshRenderer finds its mesh through the MeshFilter on the same object
 * and derives its world box from it. The tables at the end expose the stored fields by name.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/render/RenderFields.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Renderer::OnEnable() { RenderSystem::Get().Add(this); }
void Renderer::OnDisable() { RenderSystem::Get().Remove(this); }

// Replacing the whole list also forgets the earlier private copies, so the next materials() call
// copies every non-null entry afresh.
void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    materials_ = std::move(m);
    owned_.clear();
}

// Makes room for slot 0 when the list is empty and leaves the other slots and the record of
// private copies alone.
void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) materials_.resize(1);
    materials_[0] = std::move(m);
}

bool Renderer::Owns(const Material* m) const {
    return std::any_of(owned_.begin(), owned_.end(), [m](const auto& o) { return o.get() == m; });
}

// Replaces each shared slot with a copy, in place. Null slots stay null and slots already holding
// a private copy are skipped, so repeated calls return the same objects. If two slots share one
// material, each gets its own copy, because only the copies are recorded in owned_, not their
// source.
const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (auto& m : materials_) {
        if (!m || Owns(m.get())) continue;
        m = std::make_shared<Material>(*m);
        owned_.push_back(m);
    }
    return materials_;
}

// Copies made here stay this renderer's own even while another material fills their slot, so
// putting one back (a repaired window) does not copy it again.
void Renderer::setMaterials(std::vector<std::shared_ptr<Material>> m) { materials_ = std::move(m); }

std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty()) return nullptr;
    // Copies every slot, not just the first one returned here.
    materials();
    return materials_[0];
}

void Renderer::setMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) materials_.resize(1);
    materials_[0] = std::move(m);
}

bool Renderer::isVisible() const {
    const RenderSystem* rs = RenderSystem::Find();
    // Both frame numbers start at -1, so without the >= 0 test a renderer would count as visible
    // before anything was rendered.
    return rs && visibleFrame_ >= 0 && visibleFrame_ == rs->lastRenderedFrame();
}

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    if (mesh_ && !owned_) mesh_ = std::make_shared<Mesh>(*mesh_);
    // Set even when there is no mesh; setSharedMesh() resets it, so a shared mesh assigned later
    // is still copied on the next call.
    owned_ = true;
    return mesh_;
}

void MeshRenderer::OnEnable() {
    filter_ = GetComponent<MeshFilter>();
    Renderer::OnEnable();
}

Mesh* MeshRenderer::drawnMesh() const {
    // The filter is looked up again when none was found before or the cached one is about to be
    // destroyed, so a MeshFilter added after enabling is picked up.
    if (!filter_ || filter_->IsPendingDestroy()) filter_ = GetComponent<MeshFilter>();
    return filter_ ? filter_->sharedMesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* mesh = drawnMesh();
    // With no mesh the box has zero size but still sits at the object's position.
    if (!mesh) return Bounds(transform().position(), Vector3::zero);
    return TransformBounds(mesh->bounds(), transform().localToWorldMatrix());
}

// Friends of the classes above, so they can form the member pointers to non-public fields that the
// tables below need.
struct RendererFields {
    static auto Materials() { return &Renderer::materials_; }
    static auto Shadows() { return &Renderer::shadowCasting_; }
    static auto Receive() { return &Renderer::receiveShadows_; }
};
struct MeshFilterFields {
    static auto Mesh() { return &MeshFilter::mesh_; }
};

SKY_COMPONENT(Renderer, Component) {
    t.Field("materials", RendererFields::Materials());
    t.Field("shadowCastingMode", RendererFields::Shadows());
    t.Field("receiveShadows", RendererFields::Receive());
}
SKY_COMPONENT(MeshFilter, Component) { t.Field("mesh", MeshFilterFields::Mesh()); }
SKY_COMPONENT(MeshRenderer, Renderer) {}

}  // namespace engine
