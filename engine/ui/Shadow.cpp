/*
 * Exposes a shadow's colour and offset to the reflection system by name; no drawing is done here.
 */
#include "engine/ui/Shadow.h"

#include "engine/data/Reflect.h"

namespace engine {

struct ShadowFields {
    static void Reflect(TypeBuilder<Shadow>& t) {
        t.Field("effectColor", &Shadow::effectColor_);
        t.Field("effectDistance", &Shadow::effectDistance_);
    }
};

SKY_COMPONENT(Shadow, Component) { ShadowFields::Reflect(t); }

}  // namespace engine
