// Tags, layer names and the layer pairs that do not collide.
#include "engine/core/Layers.h"
#include "engine/data/ContentFiles.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Workspace& w = fuzz::Workspace::Get();
    w.Write("tags.json", fuzz::Text(data, size));
    engine::FileContentLoader loader(w.root());
    loader.LoadProject();
    engine::TagsAndLayers::Get().ResetToDefaults();
    return 0;
}
