/*
 * Both masks fetch their object's RectTransform on waking and are registered as components; only
 * Mask has a field for scene data to set.
 */
#include "engine/ui/Mask.h"

#include "engine/data/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RectMask2D::Awake() { RectTransform::Of(gameObject()); }
void Mask::Awake() { RectTransform::Of(gameObject()); }

struct MaskFields {
    static void Reflect(TypeBuilder<Mask>& t) { t.Field("showMaskGraphic", &Mask::showMaskGraphic_); }
};

SKY_COMPONENT(RectMask2D, Component) {}
SKY_COMPONENT(Mask, Component) { MaskFields::Reflect(t); }

}  // namespace engine
