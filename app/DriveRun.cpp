/*
 * Rides the player's vehicle through the loaded scene from a timed JSON script and measures the
 * ride. The script is read and checked as a whole before the scene is touched, so a bad one costs
 * no simulation. DriveOnScene then puts the car at a spawn point and repeats one cycle per physics
 * step: pick the script step in force, set the controls, run a frame, and add what the vehicle did
 * to a DriveReport. RunDrive ties these stages together, turns their failures into exit codes and
 * writes the report as JSON; the scene must be loaded before it is called.
 */
#include "app/DriveRun.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Core.h"
#include "engine/core/StopSignals.h"
#include "engine/data/JsonSource.h"
#include "engine/data/TextFile.h"
#include "engine/render/RenderSystem.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/GameController.h"
#include "game/vehicle/ScriptedCarControl.h"
#include "game/vehicle/Wheel.h"

namespace app {

using nlohmann::json;

namespace {

// Returns false so that a caller can set the message and leave in one statement.
bool Fail(std::string& error, const std::string& name, const std::string& what) {
    error = name + ": " + what;
    return false;
}

// A missing key counts as success and leaves out as it was, so the caller's initial value is the
// default. On an error out is not touched either.
bool ReadNumber(const json& step, const char* key, float min, float max, float& out, std::string& why) {
    if (!step.contains(key)) return true;
    const json& v = step[key];
    if (!v.is_number()) {
        why = std::string("\"") + key + "\" must be a number";
        return false;
    }
    // The range is tested in double, before narrowing to float, so 1.00000001 is refused for a
    // maximum of 1 even though it would round to 1.
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < min || d > max) {
        why = std::string("\"") + key + "\" must be from " + engine::Format("{0} to {1}", min, max) + ", not " + v.dump();
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Follows ReadNumber's rule for missing keys. Numbers do not count as booleans: 0 and 1 are
// errors.
bool ReadBool(const json& step, const char* key, bool& out, std::string& why) {
    if (!step.contains(key)) return true;
    if (!step[key].is_boolean()) {
        why = std::string("\"") + key + "\" must be true or false";
        return false;
    }
    out = step[key].get<bool>();
    return true;
}

}  // namespace

// Use out only when this returns true: an error in a later step leaves the earlier steps in it.
bool ParseDriveScript(const std::string& text, const std::string& name, DriveScript& out, std::string& error) {
    engine::JsonSource source;
    std::string parseError;
    if (!source.Parse(text, name, parseError)) {
        // "name:line:col: problem" -> "name: not valid JSON (line:col: problem)"
        const std::string at =
            parseError.rfind(name + ":", 0) == 0 ? parseError.substr(name.size() + 1) : parseError;
        return Fail(error, name, "not valid JSON (" + at + ")");
    }
    const json& root = source.root();
    if (!root.is_object()) return Fail(error, name, "expected an object with \"steps\"");
    // Unknown keys are errors here and within each step, so a misspelt "throtle" stops the run
    // instead of leaving the throttle at its default.
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != "steps" && it.key() != "end") {
            return Fail(error, name, "unknown key \"" + engine::Excerpt(it.key()) + "\"");
        }
    }
    // The list must not be empty because the end time below is taken from the last step.
    if (!root.contains("steps") || !root["steps"].is_array() || root["steps"].empty()) {
        return Fail(error, name, "\"steps\" must be a non-empty list of steps");
    }
    out = DriveScript{};
    static const char* known[] = {"t", "throttle", "brake", "steer", "pitch", "boost", "handbrake", "cruise_kmh"};
    for (size_t i = 0; i < root["steps"].size(); ++i) {
        const json& s = root["steps"][i];
        const std::string where = "step " + std::to_string(i);
        if (!s.is_object()) return Fail(error, name, where + " is not an object");
        for (auto it = s.begin(); it != s.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) return Fail(error, name, where + ": unknown key \"" + engine::Excerpt(it.key()) + "\"");
        }
        if (!s.contains("t")) return Fail(error, name, where + " has no time \"t\"");
        // Each step starts from DriveStep's defaults; nothing carries over from the step before. A
        // throttle meant to stay open has to be repeated.
        DriveStep step;
        std::string why;
        float cruise = -1.0f;
        // The chain stops at the first bad field, so why describes that one.
        if (!ReadNumber(s, "t", 0.0f, kMaxDriveSeconds, step.t, why) || !ReadNumber(s, "throttle", 0.0f, 1.0f, step.throttle, why) ||
            !ReadNumber(s, "brake", 0.0f, 1.0f, step.brake, why) || !ReadNumber(s, "steer", -1.0f, 1.0f, step.steer, why) ||
            !ReadNumber(s, "pitch", -1.0f, 1.0f, step.pitch, why) || !ReadBool(s, "boost", step.boost, why) ||
            !ReadBool(s, "handbrake", step.handbrake, why) || !ReadNumber(s, "cruise_kmh", 0.0f, 500.0f, cruise, why)) {
            return Fail(error, name, where + ": " + why);
        }
        // Set only if the key is present, because a cruise speed of 0 is a valid target and
        // differs from no cruise control.
        if (s.contains("cruise_kmh")) step.cruiseKmh = cruise;
        // Equal times are allowed; the later step in the list then takes effect.
        if (!out.steps.empty() && step.t < out.steps.back().t) {
            return Fail(error, name, where + ": time " + s["t"].dump() + " is before the previous step's");
        }
        out.steps.push_back(step);
    }
    // Without "end" the ride stops when the last step's time comes, so that step only marks the
    // end and its controls are not ridden. Give an "end" after it to ride them.
    out.end = out.steps.back().t;
    if (root.contains("end")) {
        std::string why;
        if (!ReadNumber(root, "end", 0.0f, kMaxDriveSeconds, out.end, why)) {
            return Fail(error, name, why + " (a ride lasts at most " + engine::Format("{0}", kMaxDriveSeconds) + " s)");
        }
        if (out.end < out.steps.back().t) return Fail(error, name, "\"end\" is before the last step");
    }
    return true;
}

// The path doubles as the script's name, so error messages begin with it.
bool LoadDriveScript(const std::string& path, DriveScript& out, std::string& error) {
    std::string text, why;
    if (engine::ReadTextFile(path, engine::kMaxContentFileBytes, text, why) != engine::TextFileStatus::Ok) {
        return Fail(error, path, why.empty() ? "cannot be read" : "cannot be read: " + why);
    }
    return ParseDriveScript(text, path, out, error);
}

namespace {

// The step in force at `t`: the last one whose time has come. Times only grow, so the cursor only
// moves forward and each frame looks at no more steps than have started since the last.
class StepCursor {
public:
    // Keeps a reference to the script's steps and hands out pointers into them, so the script must
    // outlive the cursor and stay unchanged.
    explicit StepCursor(const DriveScript& script) : steps_(script.steps) {}
    // Gives nullptr until the first step's time has come. The 1e-6 s of slack keeps a small
    // rounding error in i * dt from delaying a step by a frame. Calls must come with times that do
    // not decrease, as the cursor cannot go back.
    const DriveStep* At(float t) {
        while (next_ < steps_.size() && steps_[next_].t <= t + 1e-6f) active_ = &steps_[next_++];
        return active_;
    }

private:
    const std::vector<DriveStep>& steps_;
    size_t next_ = 0;
    const DriveStep* active_ = nullptr;
};

// Before the first step this gives the default controls. A cruise speed replaces the step's
// throttle and brake, while steer, pitch, boost and handbrake still apply.
game::ScriptedCarControl::Controls ControlsAt(const DriveStep* active, float speedKmh) {
    game::ScriptedCarControl::Controls c;
    if (!active) return c;
    c.throttle = active->throttle;
    c.brake = active->brake;
    c.steer = active->steer;
    c.pitch = active->pitch;
    c.boost = active->boost;
    c.handbrake = active->handbrake;
    if (active->cruiseKmh) {
        // Cruise control: proportional throttle around a light cruising opening, brakes when well over.
        const float err = *active->cruiseKmh - speedKmh;
        // With a target of 50 km/h, a speed of 48 gives 0.35 + 0.12 * 2 = 0.59 throttle, and 60
        // gives none. The throttle is shut from about 3 km/h over the target and the brake starts
        // beyond 4, so the two never act together; at 60 the brake is 0.5.
        c.throttle = engine::Mathf::Clamp01(0.35f + 0.12f * err);
        c.brake = err < -4.0f ? engine::Mathf::Clamp01(-0.05f * err) : 0.0f;
    }
    return c;
}

}  // namespace

// Returns false with a reason if the spawn point or car is missing or the ride is stopped. The
// report is reset only once both are found. beforeStep may be empty; otherwise it runs after a
// step's controls are set and before its frame.
bool DriveOnScene(engine::Engine& engine, const std::string& spawn, const DriveScript& script, DriveReport& report,
                  std::string& error, const std::function<void(int step, int steps)>& beforeStep) {
    // One frame first: the scene's controllers spawn and bind the player's car in their first activation.
    const float dt = engine::Time::fixedDeltaTime();
    engine.Frame(dt);
    engine::GameObject* point = nullptr;
    std::string names;
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Respawn")) {
        names += (names.empty() ? "" : ", ") + go->name();
        // If several points share the name, the last one listed is used. The names are gathered
        // for the error message.
        if (go->name() == spawn) point = go;
    }
    if (!point) {
        // RunDrive recognises this failure by the leading "--spawn" and gives it another exit
        // code, so keep that prefix.
        error = "--spawn: no spawn point '" + spawn + "' in the scene (it has " + (names.empty() ? "none" : names) + ")";
        return false;
    }
    game::GameController* gc = game::GameController::Instance();
    game::CarController* car = gc ? gc->PlayerCar1() : nullptr;
    if (!car || !car->RB()) {
        error = "the scene has no player car to drive (no GameController, or no vehicle to spawn)";
        return false;
    }
    engine::Rigidbody* rb = car->RB();
    const engine::Vector3 start = point->transform().position();
    const engine::Quaternion heading = point->transform().rotation();
    // Transform and rigidbody get the same pose, and the body is brought to rest so that motion
    // from the first frame does not carry into the ride.
    car->transform().SetPositionAndRotation(start, heading);
    rb->setPosition(start);
    rb->setRotation(heading);
    rb->setVelocity(engine::Vector3::zero);
    rb->setAngularVelocity(engine::Vector3::zero);

    auto* driver = car->gameObject().AddComponent<game::ScriptedCarControl>();
    car->SetCarControl(driver);
    report = DriveReport{};
    report.startPosition = start;
    // The handler holds a reference to the caller's report, so it must be removed on every way out
    // from here on; otherwise a later reset could write to a report that no longer exists.
    const int resetToken = car->AfterResetVehicleAction.Add([&report] { ++report.resets; });
    // Null when the car is not a BikeController; the samples then use the lean worked out from the
    // transform.
    auto* bike = dynamic_cast<game::BikeController*>(car);

    bool fallen = false;
    engine::Vector3 last = car->transform().position();
    // Rounds up so that a partial step is still ridden: at 0.02 s a step, 2.01 s takes 101.
    // Subtracting 1e-4 stops float error from turning an exact 2 s, 100 steps, into 101.
    const int steps = static_cast<int>(std::ceil(script.end / dt - 1e-4f));
    StepCursor cursor(script);
    for (int i = 0; i < steps; ++i) {
        if (engine.quitRequested()) {
            car->AfterResetVehicleAction.Remove(resetToken);
            error = engine::Format("the ride was stopped after {0} s of {1}", static_cast<float>(i) * dt, script.end);
            report.interrupted = true;
            return false;
        }
        const float t = static_cast<float>(i) * dt;
        // Controls are chosen for the start of the step, from the speed the last frame left. The
        // measurements below belong to its end, hence t + dt there. The factor 3.6 turns m/s into
        // km/h.
        driver->controls = ControlsAt(cursor.At(t), car->CurrentSpeed() * 3.6f);
        if (beforeStep) beforeStep(i, steps);
        engine.Frame(dt);

        const engine::Transform& tr = car->transform();
        const engine::Vector3 p = tr.position();
        // Adds up the movement of each frame in three dimensions, so this is the length of the
        // path and not the distance from the start.
        report.distanceM += (p - last).magnitude();
        last = p;
        const float kmh = rb->velocity().magnitude() * 3.6f;
        report.maxSpeedKmh = std::max(report.maxSpeedKmh, kmh);
        // Records only the first time 100 km/h is reached, to the nearest step end; it stays empty
        // if that never happens.
        if (!report.timeTo100Kmh && kmh >= 100.0f) report.timeTo100Kmh = t + dt;
        const float lean = game::BikeController::LeanAngle(engine::Vector3::up, tr.up(), tr.forward());
        report.maxLeanDeg = std::max(report.maxLeanDeg, std::fabs(lean));
        bool grounded = false;
        // One wheel on the ground is enough to count as grounded. Empty wheel slots are skipped.
        for (const auto& w : car->Wheels) grounded = grounded || (w && w->IsGrounded());
        if (!grounded) report.airtimeS += dt;
        // A fall is the up axis more than 70 degrees from world up; it counts again only after
        // the bike has been back within 45 degrees.
        const float tilt = engine::Vector3::Angle(tr.up(), engine::Vector3::up);
        // The two limits keep a wobble near 70 degrees from counting repeatedly: tilts of 75, 60,
        // 80, 40 and 75 make two upsets, as only the 40 ends the first.
        if (!fallen && tilt > 70.0f) {
            fallen = true;
            ++report.upsets;
        } else if (fallen && tilt < 45.0f) {
            fallen = false;
        }
        const engine::Vector3 f = tr.forward();
        // The angle of the forward axis above the horizontal, from -90 to 90 degrees: a forward of
        // (0, 0.5, 0.866) gives 30.
        const float pitch = std::atan2(f.y, std::hypot(f.x, f.z)) * engine::Mathf::Rad2Deg;
        DriveSample sample;
        sample.t = t + dt;
        sample.position = p;
        sample.speedKmh = kmh;
        // A bike reports its own lean here, while maxLeanDeg is taken from the transform's axes,
        // so the largest lean among the samples need not equal the maximum.
        sample.leanDeg = bike ? bike->Lean() : lean;
        sample.pitchDeg = pitch;
        // Wheel 0 is reported as the front and wheel 1 as the rear; a missing wheel reads as not
        // grounded.
        sample.frontGrounded = !car->Wheels.empty() && car->Wheels[0] && car->Wheels[0]->IsGrounded();
        sample.rearGrounded = car->Wheels.size() > 1 && car->Wheels[1] && car->Wheels[1]->IsGrounded();
        sample.airborne = !grounded;
        sample.gear = car->CurrentGear();
        report.samples.push_back(sample);
    }
    car->AfterResetVehicleAction.Remove(resetToken);
    report.finalPosition = car->transform().position();
    report.finalSpeedKmh = rb->velocity().magnitude() * 3.6f;
    report.finalGear = car->CurrentGear();
    return true;
}

std::string ReportJson(const DriveReport& r) {
    // Rounds in double, so 12.3456 is printed as 12.346 without the extra digits a widened float
    // would show.
    auto round3 = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
    // This JSON type keeps its keys sorted, so they appear in alphabetical order in the report and
    // not in the order set here.
    json j;
    j["max_speed_kmh"] = round3(r.maxSpeedKmh);
    // null means that 100 km/h was never reached, which a 0 could not express.
    j["time_to_100_kmh"] = r.timeTo100Kmh ? json(round3(*r.timeTo100Kmh)) : json(nullptr);
    j["distance_m"] = round3(r.distanceM);
    j["max_lean_deg"] = round3(r.maxLeanDeg);
    j["airtime_s"] = round3(r.airtimeS);
    j["upsets"] = r.upsets;
    j["start_position"] = {round3(r.startPosition.x), round3(r.startPosition.y), round3(r.startPosition.z)};
    j["final_position"] = {round3(r.finalPosition.x), round3(r.finalPosition.y), round3(r.finalPosition.z)};
    j["final_speed_kmh"] = round3(r.finalSpeedKmh);
    j["final_gear"] = r.finalGear;
    j["resets"] = r.resets;
    // The path every 0.1 s: [t, x, y, z, km/h, lean, pitch (degrees, nose up +), gear].
    json path = json::array();
    // Sample i is taken at (i + 1) * dt, so with 0.02 s steps index 4 is 0.1 s and index 9 is 0.2
    // s. The stride assumes that step length. A ride of fewer than five steps gives an empty list,
    // and steps after the last multiple of five show only in the totals and final values.
    for (size_t i = 4; i < r.samples.size(); i += 5) {
        const DriveSample& s = r.samples[i];
        path.push_back({round3(s.t), round3(s.position.x), round3(s.position.y), round3(s.position.z), round3(s.speedKmh),
                        round3(s.leanDeg), round3(s.pitchDeg), s.gear});
    }
    j["path"] = path;
    return j.dump(1) + "\n";
}

// Returns 2 for a bad script, an unknown spawn point or a report that cannot be written, and 1
// when the scene has no car to drive.
int RunDrive(engine::Engine& engine, const CliOptions& options) {
    DriveScript script;
    std::string error;
    if (!LoadDriveScript(options.drive, script, error)) {
        std::fprintf(stderr, "skyramp: --drive %s\n", error.c_str());
        return 2;
    }
    DriveReport report;
    auto shoot = [&options](int step, int steps) {
        // The picture is requested just before the last frame so that this frame is the one
        // captured. A ride of zero steps never gets here and requests none.
        if (!options.screenshot.empty() && step == steps - 1) engine::RenderSystem::Get().RequestScreenshot(options.screenshot);
    };
    // After a stop signal the result below is 0 because Run puts 128 plus the signal only in place
    // of a 0; another code would hide the signal.
    if (!DriveOnScene(engine, options.spawn.empty() ? "Straight" : options.spawn, script, report, error, shoot)) {
        std::fprintf(stderr, "skyramp: %s%s\n", error.c_str(), report.interrupted ? "; no report is written" : "");
        // A ride a stop signal ended takes the run's exit code (128 + the signal).
        if (report.interrupted) return engine::StopSignals::Received() ? 0 : 1;
        return error.rfind("--spawn", 0) == 0 ? 2 : 1;
    }
    return WriteReport(ReportJson(report), options.report);
}

}  // namespace app
