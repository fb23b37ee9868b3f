// The input configuration: named axes and buttons.
#include <vector>

#include "engine/input/InputAxes.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<engine::AxisDefinition> axes;
    std::string error;
    engine::ParseInputAxes(fuzz::Text(data, size), "input.json", axes, error);
    return 0;
}
