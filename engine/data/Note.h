#pragma once
// Note: a line of text kept on an object in scene data, for whoever edits the content next.
#include <string>

#include "engine/core/Component.h"

namespace engine {

class Note final : public Component {
public:
    std::string text;
    bool WantsUpdates() const override { return false; }
};

}  // namespace engine
