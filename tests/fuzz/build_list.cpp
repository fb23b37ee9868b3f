// The build list: the scenes a run can load, by name and path.
#include "engine/data/ContentFiles.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Workspace& w = fuzz::Workspace::Get();
    w.Write("build.json", fuzz::Text(data, size));
    engine::FileContentLoader loader(w.root());
    if (!loader.LoadProject() && !loader.build().empty()) fuzz::Broken("a refused build list left scenes behind");
    return 0;
}
