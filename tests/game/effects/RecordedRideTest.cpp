// Rides on the test track recorded through the loopback device, then measured: the engine's note
// follows the RPM (up through a gear, down at each shift), a hard stop sounds its tyres, and a
// bike standing with its engine off is silent.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <vector>

#include "app/DriveRun.h"
#include "engine/audio/AudioSystem.h"
#include "game/vehicle/GameController.h"
#include "tests/game/vehicle/VehicleFixture.h"

namespace effects_tests {
namespace {

constexpr int kRate = 48000;
constexpr float kStep = 0.02f;

// Mono samples of a 16-bit stereo WAV.
std::vector<float> ReadMono(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out;
    for (size_t i = 44; i + 3 < b.size(); i += 4) {
        const auto l = static_cast<int16_t>(static_cast<uint8_t>(b[i]) | (static_cast<uint8_t>(b[i + 1]) << 8));
        const auto r = static_cast<int16_t>(static_cast<uint8_t>(b[i + 2]) | (static_cast<uint8_t>(b[i + 3]) << 8));
        out.push_back((l + r) / 65536.0f);
    }
    return out;
}

// Amplitude of the Hann-windowed segment at one frequency.
float Magnitude(const std::vector<float>& x, size_t from, size_t n, float hz) {
    std::complex<double> acc = 0;
    const double w = 2.0 * 3.141592653589793 * hz / kRate;
    for (size_t i = 0; i < n; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * 3.141592653589793 * i / (n - 1));
        acc += static_cast<double>(x[from + i]) * hann * std::polar(1.0, -w * static_cast<double>(i));
    }
    return static_cast<float>(std::abs(acc));
}

// The strongest frequency from 25 to 400 Hz of 0.1 s around time t, to 1 Hz.
float DominantHz(const std::vector<float>& x, float t) {
    const size_t n = kRate / 10;
    const size_t from = static_cast<size_t>(std::max(0.0f, t - 0.05f) * kRate);
    if (from + n > x.size()) return 0.0f;
    float best = 0.0f, hz = 0.0f;
    for (float f = 25.0f; f <= 400.0f; f += 1.0f) {
        const float m = Magnitude(x, from, n, f);
        if (m > best) best = m, hz = f;
    }
    return hz;
}

float Rms(const std::vector<float>& x, float t0, float t1) {
    double sum = 0;
    const size_t a = static_cast<size_t>(t0 * kRate), b = std::min(x.size(), static_cast<size_t>(t1 * kRate));
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(x[i]) * x[i];
    return b > a ? static_cast<float>(std::sqrt(sum / static_cast<double>(b - a))) : 0.0f;
}

// Energy of a band, summed over 10 Hz steps of 0.1 s windows between t0 and t1.
float BandEnergy(const std::vector<float>& x, float t0, float t1, float lo, float hi) {
    float e = 0.0f;
    for (float t = t0; t + 0.1f <= t1; t += 0.1f) {
        for (float f = lo; f <= hi; f += 10.0f) e += std::pow(Magnitude(x, static_cast<size_t>(t * kRate), kRate / 10, f), 2.0f);
    }
    return e;
}

class RecordedRide : public vehicle_tests::VehicleTest {
protected:
    struct StepState {
        float t;  // s into the recording, at the end of the step
        float rpm;
        int gear;
        float kmh;
    };

    // Records the ride into a WAV and returns it as mono samples.
    std::vector<float> Ride(const std::string& script, const std::function<void(game::CarController&, int)>& each = {}) {
        engine::AudioSystem::Options o;
        o.recordFile = dir.path() / (script + ".wav");
        o.loopbackSampleRate = kRate;
        audio = engine->AddModule(std::make_unique<engine::AudioSystem>(o));
        EXPECT_TRUE(engine->LoadSceneNow("TestTrack"));
        app::DriveScript s;
        std::string error;
        EXPECT_TRUE(app::LoadDriveScript(vehicle_tests::Drive(script).string(), s, error)) << error;
        app::DriveReport report;
        steps.clear();
        // The drive runs one frame before its first step; step i ends with frame i + 2.
        auto before = [&](int i, int) {
            game::CarController* car = game::GameController::Instance()->PlayerCar1();
            if (i > 0) steps.push_back({(static_cast<float>(i) + 1.0f) * kStep, car->EngineRPM(), car->CurrentGear(), car->CurrentSpeed() * 3.6f});
            if (each) each(*car, i);
        };
        EXPECT_TRUE(app::DriveOnScene(*engine, "Straight", s, report, error, before)) << error;
        audio->StopRecording();
        return ReadMono(o.recordFile);
    }

    testing_support::ScratchDir dir{"recorded-ride"};
    engine::AudioSystem* audio = nullptr;
    std::vector<StepState> steps;
};

TEST_F(RecordedRide, TheEngineNoteRisesThroughEachGearAndDropsAtEachShift) {
    const std::vector<float> x = Ride("accelerate");
    ASSERT_GT(x.size(), static_cast<size_t>(7 * kRate));
    // Through the gears the note is the firing rate of the engine: two firings a revolution.
    int checked = 0, onPitch = 0;
    for (size_t i = 10; i + 10 < steps.size(); i += 5) {
        const StepState& s = steps[i];
        if (steps[i - 5].gear != steps[i + 5].gear || s.rpm < 2500.0f) continue;
        const float expected = s.rpm / 30.0f;
        ++checked;
        onPitch += std::fabs(DominantHz(x, s.t) - expected) < 0.06f * expected;
    }
    ASSERT_GT(checked, 20);
    EXPECT_GT(onPitch, checked * 9 / 10) << onPitch << " of " << checked << " windows on the RPM's note";
    // At each up-shift the note falls.
    int shifts = 0;
    for (size_t i = 10; i + 10 < steps.size(); ++i) {
        if (steps[i].gear <= steps[i - 1].gear || steps[i - 1].gear < 1) continue;
        ++shifts;
        const float before = DominantHz(x, steps[i - 4].t), after = DominantHz(x, steps[i + 8].t);
        EXPECT_LT(after, before * 0.92f) << "shift into gear " << steps[i].gear << " at " << steps[i].t << " s";
    }
    EXPECT_GE(shifts, 3);
    // Loud enough to hear, under the music's level, and nothing clips.
    const float rms = Rms(x, 2.0f, 7.0f);
    EXPECT_GT(rms, std::pow(10.0f, -36.0f / 20.0f));
    EXPECT_LT(rms, std::pow(10.0f, -18.0f / 20.0f));
    float peak = 0.0f;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 0.99f);
}

TEST_F(RecordedRide, AHardStopSoundsTheTyres) {
    const std::vector<float> x = Ride("brake");
    // The skid's squeal sits around 1.1 kHz; the engine only lightly covers it.
    const float cruising = BandEnergy(x, 3.4f, 4.4f, 1000.0f, 1350.0f);
    const float braking = BandEnergy(x, 4.6f, 5.6f, 1000.0f, 1350.0f);
    EXPECT_GT(braking, 3.0f * cruising);
}

TEST_F(RecordedRide, AStandingBikeWithItsEngineOffIsSilent) {
    const std::vector<float> x = Ride("stand_still", [](game::CarController& car, int i) {
        if (i == 0) car.StopEngine();
    });
    ASSERT_GT(x.size(), static_cast<size_t>(3 * kRate));
    // The stop clip rings for 1.2 s; after it nothing sounds.
    EXPECT_GT(Rms(x, 0.0f, 1.0f), 1e-3f);
    EXPECT_LT(Rms(x, 1.6f, 3.0f), 1e-4f);
}

}  // namespace
}  // namespace effects_tests
