#pragma once
// MaterialGroup: renderers that wear the material of one leading renderer. A body built of many
// parts (capsules, boxes) then recolours as one: whoever dresses the rider changes the leading
// renderer's material (its own copy through materials(), or a new one), and every part follows
// before the frame is drawn.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

class MaterialGroup : public Component {
public:
    Ref<Renderer> source;
    std::vector<Ref<Renderer>> renderers;
    int slot = 0;  // the material slot shared, on the source and on every member

    void Start() override { Apply(); }
    void LateUpdate() override { Apply(); }
    // Gives every member the source's material now.
    void Apply();

private:
    std::shared_ptr<Material> applied_;
};

}  // namespace engine
