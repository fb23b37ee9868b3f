#pragma once
// Renderer: what draws a scene object. It carries the materials (shared, or this renderer's own
// copies once materials() is asked for), an optional property block, shadow flags, world bounds
// and whether any camera saw it in the last rendered frame (a frustum test on the bounds).
// MeshRenderer draws the MeshFilter's mesh on the same object, one material per sub-mesh.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Renderer : public Component {
public:
    bool WantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void setSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copies: each shared material is copied on the first call, so changes
    // stay on this renderer. Assigning keeps as own copies those that already were.
    const std::vector<std::shared_ptr<Material>>& materials();
    void setMaterials(std::vector<std::shared_ptr<Material>> m);
    std::shared_ptr<Material> material();
    void setMaterial(std::shared_ptr<Material> m);

    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }

    ShadowCastingMode shadowCastingMode() const { return shadowCasting_; }
    void setShadowCastingMode(ShadowCastingMode m) { shadowCasting_ = m; }
    bool receiveShadows() const { return receiveShadows_; }
    void setReceiveShadows(bool r) { receiveShadows_ = r; }

    // World-space box around what this renderer draws.
    virtual Bounds bounds() const = 0;
    // Seen by at least one camera in the last rendered frame.
    bool isVisible() const;

    // For the render system.
    void MarkVisible(int64_t frame) { visibleFrame_ = frame; }
    int registryIndex = -1;
    enum class Kind { Mesh, Trail, Text, Other };
    Kind renderKind = Kind::Other;

protected:
    std::vector<std::shared_ptr<Material>> materials_;
    MaterialPropertyBlock block_;
    ShadowCastingMode shadowCasting_ = ShadowCastingMode::On;
    bool receiveShadows_ = true;

private:
    friend struct RendererFields;
    std::vector<std::shared_ptr<Material>> owned_;  // copies made by materials(), kept so no address is reused
    bool Owns(const Material* m) const;
    int64_t visibleFrame_ = -1;
};

class MeshFilter : public Component {
public:
    bool WantsUpdates() const override { return false; }
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void setSharedMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        owned_ = false;
    }
    // This filter's own copy of its mesh, made on the first call; edit it freely.
    const std::shared_ptr<Mesh>& mesh();
    void setMesh(std::shared_ptr<Mesh> m) {
        mesh_ = std::move(m);
        owned_ = true;
    }

private:
    friend struct MeshFilterFields;
    std::shared_ptr<Mesh> mesh_;
    bool owned_ = false;
};

class MeshRenderer : public Renderer {
public:
    void OnEnable() override;
    Bounds bounds() const override;
    // The mesh drawn (the MeshFilter's), or null.
    Mesh* drawnMesh() const;

private:
    mutable MeshFilter* filter_ = nullptr;
};

}  // namespace engine
