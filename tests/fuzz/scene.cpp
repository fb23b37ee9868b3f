// Scene files: built (without waking) into a scratch scene, then thrown away.
#include "engine/core/Engine.h"
#include "engine/data/ContentFiles.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Workspace& w = fuzz::Workspace::Get();
    w.Write("scenes/Fuzz.json", fuzz::Text(data, size));
    fuzz::TemplateSceneGuard guard;
    engine::FileContentLoader loader(w.root());
    loader.LoadScene("scenes/Fuzz.json", w.engine().templateScene());
    return 0;
}
