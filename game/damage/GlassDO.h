#pragma once
// GlassDO: a window or any glass surface of a vehicle. When its health runs out (and on every
// further hit while it stays at or below 0) it swaps one material slot of its renderer for the
// broken-glass material, or hides the renderer when there is none, bursts its shards particles
// and asks the vehicle's sound effects for a glass-shards sound of its strength. Repair puts the
// intact material back and switches the shards off.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/damage/DamageLinks.h"
#include "game/damage/DamageableObject.h"

namespace game {

class GlassDO : public DamageableObject {
public:
    // --- tuning (scene data) ---
    std::shared_ptr<engine::Material> BrokenGlassMaterial;  // shown when broken; none: hide the renderer
    engine::Ref<engine::ParticleSystem> ShardsParticles;   // kept switched off until the glass breaks
    int GlassMaterialIndex = 0;                             // material slot of the renderer that is the glass
    GlassShardsType SoundShardsType = GlassShardsType::None;

    void InitDamageObject() override;
    void DoDeath() override;
    void RestoreObject() override;

    engine::Renderer* GlassRenderer() const { return Renderer.get(); }
    const std::vector<std::shared_ptr<engine::Material>>& GlassMaterials() const { return Materials; }

protected:
    // The renderer on the part's own object (none when the glass slot does not exist).
    engine::Ref<engine::Renderer> Renderer;
    // The renderer's own copies of its materials.
    std::vector<std::shared_ptr<engine::Material>> Materials;
    // The intact glass: slot GlassMaterialIndex at initialisation.
    std::shared_ptr<engine::Material> DefaultGlassMaterial;

    // Puts `material` into the glass slot and hands the renderer its materials.
    void SetGlassSlot(const std::shared_ptr<engine::Material>& material);

private:
    void FindVehicleSFX();
    IGlassShardsSFX* VehicleSFX();
    engine::Ref<engine::Component> vehicleSFX_;
};

}  // namespace game
