#pragma once
// VehicleTelemetry: one CSV row per physics step per vehicle, for tuning and plots. It is an
// engine module, so it records whoever drives (a script, the player, the AI) in every scene:
// after all components' physics steps it reads each active CarController of the loaded scenes.
//
// Columns: t (s of game time), vehicle (object name), speed_kmh, rpm, gear, throttle and brake
// (the engine's effective pedals, 0..1), steer (the driver's steering, -1..1), steer_deg (the
// steer angle), lean_deg (a bike's lean, + to the left; 0 for other vehicles), boost (1 while
// boosting), then per wheel w0, w1, ... (in the vehicle's wheel order: a bike's front first):
// fslip_wN and sslip_wN (forward and sideways slip over the tyre's extremum slip), grounded_wN
// (1 or 0) and ground_wN (the ground type's name). The wheel columns are made for the most
// wheels a vehicle has at the first row; a vehicle with fewer leaves its extra cells empty.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"

namespace game {

class CarController;

class VehicleTelemetry final : public engine::EngineModule {
public:
    VehicleTelemetry() = default;
    ~VehicleTelemetry() override;
    // False with the reason when the file cannot be created.
    bool Open(const std::filesystem::path& file, std::string& why);
    void Close();
    bool isOpen() const { return file_ != nullptr; }
    long rows() const { return rows_; }

    void PhysicsStep(float dt) override;

    // The row of one vehicle now, without the line end (tests and tools).
    static std::string Row(CarController& car, int wheelColumns);
    static std::string Header(int wheelColumns);

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    int wheelColumns_ = -1;  // set at the first row
    long rows_ = 0;
};

}  // namespace game
