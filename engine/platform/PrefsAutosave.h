#pragma once
// Puts the stored settings changed during a frame on disk at the end of that frame, so a crash or
// a kill after a coin is earned keeps the coin. The executable adds it to its engine.
#include "engine/core/Engine.h"
#include "engine/platform/PlayerPrefs.h"

namespace engine {

class PrefsAutosave final : public EngineModule {
public:
    void EndFrame() override { PlayerPrefs::SaveAtEndOfFrame(); }
};

}  // namespace engine
