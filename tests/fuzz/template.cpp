// Template files, including instances of another template inside them.
#include "engine/data/ContentFiles.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Workspace& w = fuzz::Workspace::Get();
    w.Write("templates/Fuzz.json", fuzz::Text(data, size));
    fuzz::TemplateSceneGuard guard;
    engine::FileContentLoader loader(w.root());
    loader.Template("Fuzz");
    return 0;
}
