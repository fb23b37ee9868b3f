// The content reader under every content file: never a crash, and once a text is accepted every
// value in it knows its line.
#include <vector>

#include "engine/data/JsonSource.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::JsonSource source;
    std::string error;
    if (!source.Parse(fuzz::Text(data, size), "fuzz.json", error)) {
        if (error.rfind("fuzz.json:", 0) != 0) fuzz::Broken("an error that does not name the file");
        return 0;
    }
    std::vector<const engine::Json*> pending{&source.root()};
    while (!pending.empty()) {
        const engine::Json* v = pending.back();
        pending.pop_back();
        if (source.LineOf(*v) < 1) fuzz::Broken("a value without a line");
        if (v->is_structured()) {
            for (const auto& child : *v) pending.push_back(&child);
        }
    }
    return 0;
}
