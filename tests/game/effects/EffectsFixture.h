#pragma once
// Fixtures for the effects tests: the game's own content (the real bike with its sound and
// effects set-up), a flat floor, and the bike's CarSFX and CarVFX.
#include <gtest/gtest.h>

#include "game/effects/CarSFX.h"
#include "game/effects/CarVFX.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace effects_tests {

class EffectsTest : public vehicle_tests::VehicleTest {
protected:
    game::BikeController* Bike() {
        Floor();
        game::BikeController* bike = SpawnBike();
        Frames(2);  // creation and first activation
        sfx = bike->GetComponentInChildren<game::CarSFX>();
        vfx = bike->GetComponentInChildren<game::CarVFX>();
        EXPECT_NE(sfx, nullptr);
        EXPECT_NE(vfx, nullptr);
        return bike;
    }

    game::CarSFX* sfx = nullptr;
    game::CarVFX* vfx = nullptr;
};

}  // namespace effects_tests
