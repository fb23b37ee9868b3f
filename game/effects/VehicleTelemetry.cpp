/*
 * Logs cars to a CSV file, one line per car and physics step. Open starts a file and resets the
 * counters, PhysicsStep does nothing without an open file, and Close, also run by the destructor,
 * ends it. The header waits for the first step that finds cars, because its wheel columns depend
 * on them; from then on Header and Row must agree in the order and number of fields.
 */
#include "game/effects/VehicleTelemetry.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Wheel.h"

namespace game {

namespace {
// Fixed decimals keep the file small and the columns easy to read.
std::string Num(float v, int decimals) {
    char buf[32];
    // NaN and infinity are written as 0, so a column stays numeric.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::isfinite(v) ? static_cast<double>(v) : 0.0);
    return buf;
}

std::string GroundName(GroundType type) {
    for (const auto& [name, value] : SkyEnumTable(static_cast<GroundType*>(nullptr)).values) {
        if (value == static_cast<int>(type)) return name;
    }
    return std::to_string(static_cast<int>(type));
}

// Names may hold a comma or a quote: quote them the CSV way.
std::string Quoted(const std::string& s) {
    // A name such as Big "A" becomes "Big ""A""", with inner quotes doubled; plain names pass
    // unchanged.
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}
}  // namespace

VehicleTelemetry::~VehicleTelemetry() { Close(); }

bool VehicleTelemetry::Open(const std::filesystem::path& file, std::string& why) {
    Close();
    file_ = std::fopen(file.string().c_str(), "wb");
    if (!file_) {
        why = std::string("cannot be written (") + std::strerror(errno) + ")";
        return false;
    }
    path_ = file;
    // The value -1 marks a header not yet written.
    wheelColumns_ = -1;
    rows_ = 0;
    return true;
}

void VehicleTelemetry::Close() {
    // A second Close does nothing, so the row count is logged once per file.
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    engine::Debug::Log(engine::Format("Wrote {0} telemetry rows to {1}", rows_, path_.string()));
}

std::string VehicleTelemetry::Header(int wheels) {
    // Eleven fixed fields and four per wheel: 27 columns for four wheels.
    std::string h = "t,vehicle,speed_kmh,rpm,gear,throttle,brake,steer,steer_deg,lean_deg,boost";
    for (int i = 0; i < wheels; ++i) {
        const std::string w = std::to_string(i);
        h += ",fslip_w" + w + ",sslip_w" + w + ",grounded_w" + w + ",ground_w" + w;
    }
    return h;
}

std::string VehicleTelemetry::Row(CarController& car, int wheels) {
    const auto* bike = dynamic_cast<BikeController*>(&car);
    std::string r = Num(engine::Time::time(), 3) + "," + Quoted(car.gameObject().name()) + "," +
                    Num(car.CurrentSpeed() * 3.6f, 2) + "," + Num(car.EngineRPM(), 0) + "," +
                    std::to_string(car.CurrentGear()) + "," + Num(car.CurrentAcceleration(), 3) + "," +
                    Num(car.CurrentBrake(), 3) + "," + Num(car.HorizontalControl(), 3) + "," +
                    Num(car.CurrentSteerAngle, 2) + "," + Num(bike ? bike->Lean() : 0.0f, 2) + "," +
                    (car.InBoost() ? "1" : "0");
    for (int i = 0; i < wheels; ++i) {
        // A car with fewer wheels than the header gets four empty fields for each missing one,
        // which keeps the number of columns constant.
        const Wheel* w = static_cast<size_t>(i) < car.Wheels.size() ? car.Wheels[static_cast<size_t>(i)].get() : nullptr;
        if (!w) {
            r += ",,,,";
            continue;
        }
        const GroundConfig* g = w->CurrentGroundConfig();
        r += "," + Num(w->ForwardSlipNormalized(), 3) + "," + Num(w->SidewaysSlipNormalized(), 3) + "," +
             (w->IsGrounded() ? "1" : "0") + "," +
             GroundName(g ? g->GroundType : GroundType::Default);
    }
    return r;
}

void VehicleTelemetry::PhysicsStep(float) {
    if (!file_ || !engine::Engine::Exists()) return;
    const std::vector<CarController*> cars = engine::FindObjectsOfType<CarController>();
    if (cars.empty()) return;
    if (wheelColumns_ < 0) {
        wheelColumns_ = 0;
        // The car with the most wheels in this first step sets the width for the whole file, even
        // if it is skipped below. With four wheel groups, a six-wheeled car that comes later shows
        // only its first four wheels.
        for (CarController* c : cars) wheelColumns_ = std::max(wheelColumns_, static_cast<int>(c->Wheels.size()));
        std::fprintf(file_, "%s\n", Header(wheelColumns_).c_str());
    }
    for (CarController* c : cars) {
        if (!c->isActiveAndEnabled() || !c->IsSetUp()) continue;
        std::fprintf(file_, "%s\n", Row(*c, wheelColumns_).c_str());
        // Counts data rows only; the header is not part of the total that Close reports.
        ++rows_;
    }
}

}  // namespace game
