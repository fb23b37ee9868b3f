/*
 * Builds the per-index keys of the stored settings and answers ownership from them: a query
 * formats its key, then hands it to one shared test.
 */
#include "game/common/PrefKeys.h"

#include "engine/core/Format.h"
#include "engine/platform/PlayerPrefs.h"

namespace game::PrefKeys {
namespace {

// The index only picks the default for an absent key, so it must be the same one the key was built
// from.
bool IsOwned(const std::string& key, int index) {
    return engine::PlayerPrefs::GetInt(key, index == 0 ? 1 : 0) == 1;
}

}  // namespace

std::string BikeUnlockedKey(int index) { return engine::Format("bike_{0}_unlocked", index); }
std::string CharacterUnlockedKey(int index) { return engine::Format("character_{0}_unlocked", index); }
std::string CameraIndexKey(int player) { return engine::Format("CameraIndex{0}", player); }

bool IsBikeOwned(int index) { return IsOwned(BikeUnlockedKey(index), index); }
bool IsCharacterOwned(int index) { return IsOwned(CharacterUnlockedKey(index), index); }

}  // namespace game::PrefKeys
