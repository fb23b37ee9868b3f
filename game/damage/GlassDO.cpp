#include "game/damage/GlassDO.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderFields.h"

namespace game {

namespace {

// The vehicle a part belongs to: the highest ancestor carrying a rigid body (a part that comes
// loose gets a body of its own later), or the root when there is none.
engine::Transform& VehicleRoot(engine::Transform& part) {
    engine::Transform* withBody = nullptr;
    engine::Transform* top = &part;
    for (engine::Transform* t = &part; t; t = t->parent()) {
        if (t->gameObject().GetComponent<engine::Rigidbody>()) withBody = t;
        top = t;
    }
    return withBody ? *withBody : *top;
}

}  // namespace

void GlassDO::InitDamageObject() {
    if (IsInited()) return;
    DamageableObject::InitDamageObject();
    if (ShardsParticles) ShardsParticles->gameObject().SetActive(false);
    Renderer = gameObject().GetComponent<engine::Renderer>();
    FindVehicleSFX();
    if (!Renderer) return;
    Materials = Renderer->materials();
    if (GlassMaterialIndex < 0 || GlassMaterialIndex >= static_cast<int>(Materials.size())) {
        // Treated as a glass without a renderer: there is no slot to swap.
        engine::Debug::LogError(engine::Format("[{0}] GlassMaterialIndex {1} is not a material slot of its renderer ({2} slots)",
                                               gameObject().name(), GlassMaterialIndex, Materials.size()));
        Renderer = nullptr;
        Materials.clear();
        return;
    }
    DefaultGlassMaterial = Materials[static_cast<size_t>(GlassMaterialIndex)];
}

void GlassDO::FindVehicleSFX() {
    vehicleSFX_ = nullptr;
    for (engine::Component* c : VehicleRoot(transform()).gameObject().GetComponentsInChildren<engine::Component>(true)) {
        if (dynamic_cast<IGlassShardsSFX*>(c)) {
            vehicleSFX_ = c;
            return;
        }
    }
}

IGlassShardsSFX* GlassDO::VehicleSFX() {
    // A sound set-up added after the glass (or gone since) is looked up again when it breaks.
    if (!vehicleSFX_) FindVehicleSFX();
    return vehicleSFX_ ? dynamic_cast<IGlassShardsSFX*>(vehicleSFX_.get()) : nullptr;
}

void GlassDO::SetGlassSlot(const std::shared_ptr<engine::Material>& material) {
    Materials[static_cast<size_t>(GlassMaterialIndex)] = material;
    Renderer->setMaterials(Materials);
}

void GlassDO::DoDeath() {
    if (Renderer) {
        if (BrokenGlassMaterial) SetGlassSlot(BrokenGlassMaterial);
        else Renderer->setEnabled(false);
    }
    if (ShardsParticles) {
        ShardsParticles->gameObject().SetActive(true);
        // Every death bursts anew; shards still flying from the last one keep falling.
        ShardsParticles->Stop();
        ShardsParticles->Play();
    }
    if (IGlassShardsSFX* sfx = VehicleSFX()) sfx->PlayGlassShards(SoundShardsType, transform().position());
}

void GlassDO::RestoreObject() {
    DamageableObject::RestoreObject();
    if (Renderer) {
        if (BrokenGlassMaterial) SetGlassSlot(DefaultGlassMaterial);
        else Renderer->setEnabled(true);
    }
    if (ShardsParticles) ShardsParticles->gameObject().SetActive(false);
}

SKY_COMPONENT(GlassDO, game::DamageableObject) {
    t.Field("BrokenGlassMaterial", &GlassDO::BrokenGlassMaterial);
    t.Field("ShardsParticles", &GlassDO::ShardsParticles);
    t.Field("GlassMaterialIndex", &GlassDO::GlassMaterialIndex);
    t.Field("SoundShardsType", &GlassDO::SoundShardsType);
}

}  // namespace game
