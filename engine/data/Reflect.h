#pragma once
// Registering a type for scene data, next to its class in the .cpp file:
//
//   SKY_COMPONENT(Wheel, MoveableDO) {
//       t.Field("SteerPercent", &Wheel::SteerPercent);
//       t.Op("ResetVehicle", &Wheel::ResetVehicle);
//   }
//   SKY_ASSET(GameSettings, ScriptableObject) { ... }   // data-only assets under content/assets
//   SKY_RECORD(EngineConfig) { ... }                     // plain structs used as field values
//
// Fields are read from scene data and copied by Instantiate; operations can be bound to events
// and invoked by name. Use the macro in the namespace of the class.
#include "engine/core/Reflection.h"
#include "engine/data/FieldTraits.h"

#define SKY_REGISTER_TYPE_(Type, Base, Kind)                                                       \
    static void SkyReflect_##Type(::engine::TypeBuilder<Type>& t);                                 \
    [[maybe_unused]] static const bool SkyRegistered_##Type =                                      \
        ::engine::RegisterType<Type, Base>(#Type, Kind, &SkyReflect_##Type);                       \
    static void SkyReflect_##Type([[maybe_unused]] ::engine::TypeBuilder<Type>& t)

#define SKY_COMPONENT(Type, Base) SKY_REGISTER_TYPE_(Type, Base, ::engine::TypeKind::Component)
#define SKY_ASSET(Type, Base) SKY_REGISTER_TYPE_(Type, Base, ::engine::TypeKind::Asset)
#define SKY_RECORD(Type) SKY_REGISTER_TYPE_(Type, void, ::engine::TypeKind::Record)
