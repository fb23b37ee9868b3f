/*
 * Turns the program's arguments into a CliOptions by looking each one up in a table that holds,
 * per flag, its help text and a function that checks and stores its value. ParseCommandLine calls
 * those functions in argument order, and tests which flags may go together only after the last
 * argument, so flags can be given in either order. Usage prints the same table, so a new row shows
 * up in the help too. WriteReport stands apart from parsing: a run calls it at its end with the
 * finished text and the path from --report.
 */
#include "app/Cli.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

#include "engine/core/Log.h"

namespace app {

namespace {

// A row's value decides whether the parser takes a value for the flag, and is the placeholder
// shown in the help. When apply returns false, why must complete the sentence "--flag needs ...,
// not 'value'", so it is a noun phrase without a full stop.
struct Flag {
    const char* name;
    const char* value;  // nullptr: takes no value
    const char* help;
    std::function<bool(const std::string& value, CliOptions& o, std::string& why)> apply;
};

// Succeeds only if the number fills the whole string: "12x" stops before the end and fails, as do
// an empty string, a leading space or plus sign, and a number too large for long long. After a
// failure out may still have changed ("12x" leaves 12 there), so read it only on true.
bool ParseInt(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Same whole-string rule as ParseInt. from_chars also accepts "inf" and "nan", which the isfinite
// test turns away before they can reach a range check; nan would pass a test like s < 0.
bool ParseDouble(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// The table is built on the first call and kept for the life of the process, so pointers to its
// rows stay valid between calls.
const std::vector<Flag>& Flags() {
    // In the rows without a value, "return o.help = true" does two jobs: it sets the option, and
    // the assigned true is also the success result.
    static const std::vector<Flag> flags = {
        {"--help", nullptr, "show this help and exit",
         [](const std::string&, CliOptions& o, std::string&) { return o.help = true; }},
        {"--scene", "NAME|INDEX", "start in this scene of the build list (by name or build index)",
         [](const std::string& v, CliOptions& o, std::string& why) {
             // An empty value can come from "--scene=". It is refused because an empty scene means
             // that the flag was not given, so the mistake would otherwise go unnoticed; the rows
             // for files, folders and spawn points follow the same rule.
             if (v.empty()) {
                 why = "a scene name or build index";
                 return false;
             }
             o.scene = v;
             return true;
         }},
        {"--headless", nullptr, "run without a window as fast as possible, one 0.02 s physics step per frame",
         [](const std::string&, CliOptions& o, std::string&) { return o.headless = true; }},
        {"--frames", "N", "stop after N frames",
         [](const std::string& v, CliOptions& o, std::string& why) {
             long long n = 0;
             // Negative counts are refused because -1 stands for no limit. The upper bound also
             // keeps the value within int for the cast below.
             if (!ParseInt(v, n) || n < 0 || n > 100000000) {
                 why = "a whole number of frames (0 or more)";
                 return false;
             }
             o.frames = static_cast<int>(n);
             return true;
         }},
        {"--seconds", "S", "stop after S seconds of game time (frame time; pauses do not stop it)",
         [](const std::string& v, CliOptions& o, std::string& why) {
             double s = 0;
             if (!ParseDouble(v, s) || s < 0) {
                 why = "a number of seconds (0 or more)";
                 return false;
             }
             o.seconds = s;
             return true;
         }},
        {"--seed", "N", "seed the random source (the same seed replays a headless run exactly)",
         [](const std::string& v, CliOptions& o, std::string& why) {
             long long n = 0;
             // The value is read as long long so that the range is tested before narrowing:
             // 4294967296 would otherwise wrap to seed 0.
             if (!ParseInt(v, n) || n < 0 || n > 4294967295LL) {
                 why = "a whole number from 0 to 4294967295";
                 return false;
             }
             o.seed = static_cast<uint32_t>(n);
             return true;
         }},
        {"--content", "DIR", "use another content folder instead of the built-in one",
         [](const std::string& v, CliOptions& o, std::string& why) {
             if (v.empty()) {
                 why = "a folder";
                 return false;
             }
             o.contentDir = v;
             return true;
         }},
        {"--log-level", "LEVEL", "error, warning, info or debug (default info)",
         [](const std::string& v, CliOptions& o, std::string& why) {
             engine::LogLevel level;
             // The parsed level is thrown away here. Only the text is stored, and Run parses it
             // again when it sets the log level.
             if (!engine::ParseLogLevel(v, level)) {
                 why = "one of error, warning, info, debug";
                 return false;
             }
             o.logLevel = v;
             return true;
         }},
        {"--screenshot", "FILE", "write a PNG of the last frame to FILE (with --headless it renders offscreen)",
         [](const std::string& v, CliOptions& o, std::string& why) {
             if (v.empty()) {
                 why = "a file name";
                 return false;
             }
             o.screenshot = v;
             return true;
         }},
        {"--touch", nullptr, "touch mode: the mouse is a finger (a right click pins a second), the platform counts as mobile",
         [](const std::string&, CliOptions& o, std::string&) { return o.touch = true; }},
        {"--drive", "FILE", "with --headless: drive the player's bike from a JSON script, then report the ride",
         [](const std::string& v, CliOptions& o, std::string& why) {
             if (v.empty()) {
                 why = "a script file";
                 return false;
             }
             o.drive = v;
             return true;
         }},
        {"--spawn", "NAME", "the \"Respawn\" point a --drive run starts at (default Straight)",
         [](const std::string& v, CliOptions& o, std::string& why) {
             if (v.empty()) {
                 why = "a spawn point name";
                 return false;
             }
             o.spawn = v;
             return true;
         }},
        {"--size", "WxH", "pixels of the window or the offscreen picture (default 1280x720), e.g. 2400x1080",
         [](const std::string& v, CliOptions& o, std::string& why) {
             const size_t x = v.find('x');
             long long w = 0, h = 0;
             // The order of the tests matters: without an 'x' the substr calls are not reached.
             // "2400x1080" splits at index 4 into 2400 and 1080; "1280x720x2" fails because its
             // second part, "720x2", is not a whole number.
             if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 64 ||
                 h < 64 || w > 8192 || h > 8192) {
                 why = "a width and height from 64 to 8192 pixels, like 1920x1080";
                 return false;
             }
             o.width = static_cast<int>(w);
             o.height = static_cast<int>(h);
             return true;
         }},
        {"--report", "FILE", "where a --drive run or an --autopilot race writes its JSON report (default: standard output)",
         [](const std::string& v, CliOptions& o, std::string& why) {
             if (v.empty()) {
                 why = "a file name";
                 return false;
             }
             o.report = v;
             return true;
         }},
        {"--audio-out", "FILE", "record everything the game plays into a WAV file (48 kHz stereo)",
         [](const std::string& v, CliOptions& o, std::string& why) {
             if (v.empty()) {
                 why = "a file name";
                 return false;
             }
             o.audioOut = v;
             return true;
         }},
        {"--telemetry", "FILE", "write one CSV row per physics step per vehicle (speed, RPM, gear, inputs, slips)",
         [](const std::string& v, CliOptions& o, std::string& why) {
             if (v.empty()) {
                 why = "a file name";
                 return false;
             }
             o.telemetry = v;
             return true;
         }},
        {"--level", "N", "race level N (0 to 19); progress goes to a scratch store, never the player's",
         [](const std::string& v, CliOptions& o, std::string& why) {
             long long n = 0;
             // A negative level is refused because -1 means that no level was chosen. The help and
             // the message spell out 19, so they have to change together with LastLevel.
             if (!ParseInt(v, n) || n < 0 || n > LastLevel) {
                 why = "a level from 0 to 19";
                 return false;
             }
             o.level = static_cast<int>(n);
             return true;
         }},
        {"--autopilot", nullptr, "with --level: the racing AI rides the player's bike along the level's route",
         [](const std::string&, CliOptions& o, std::string&) { return o.autopilot = true; }},
        {"--all-finish", nullptr, "with --autopilot --headless: race on after the result until every rider is over the line",
         [](const std::string&, CliOptions& o, std::string&) { return o.allFinish = true; }},
    };
    return flags;
}

}  // namespace

// Expects the arguments without the program name, since each entry is looked up as a flag. Options
// are written to out as they are read: a repeated flag keeps its last value, and after an error
// the flags before it are already stored, so out is complete only when ok is true.
CliResult ParseCommandLine(const std::vector<std::string>& args, CliOptions& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // Splits at the first '=', so a value may contain more of them: "--report=a=b.json" gives
        // "a=b.json". inlineValue is kept apart from the value because "--headless=" has an empty
        // value and must still be rejected.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const Flag* flag = nullptr;
        // Names must match in full; shortened flags are not recognised.
        for (const Flag& f : Flags()) {
            if (arg == f.name) flag = &f;
        }
        if (!flag) return {false, "unknown flag '" + args[i] + "'"};
        if (flag->value) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) return {false, std::string(flag->name) + " needs a value: " + flag->value};
                // The next argument is taken as the value whatever it looks like, so "--frames -5"
                // reaches the range check and is refused there. Advancing i keeps the value from
                // being read as a flag.
                value = args[++i];
            }
        } else if (inlineValue) {
            return {false, std::string(flag->name) + " takes no value"};
        }
        std::string why;
        if (!flag->apply(value, out, why)) {
            // For example: "--frames needs a whole number of frames (0 or more), not 'abc'".
            return {false, std::string(flag->name) + " needs " + why + ", not '" + value + "'"};
        }
    }
    // These checks tell whether a flag was given by comparing with the defaults in CliOptions
    // (empty strings, level -1), so a changed default has to be followed here.
    if (!out.drive.empty() && !out.headless) return {false, "--drive needs --headless"};
    if (out.drive.empty() && !out.spawn.empty()) return {false, "--spawn needs --drive"};
    if (out.level >= 0 && (!out.drive.empty() || !out.scene.empty())) return {false, "--level starts the race scene: no --drive or --scene with it"};
    if (out.autopilot && out.level < 0) return {false, "--autopilot needs --level"};
    if (out.allFinish && !(out.autopilot && out.headless)) return {false, "--all-finish needs --autopilot and --headless"};
    // Only a scripted drive and a headless autopilot race produce a report, so with other runs the
    // flag is an error instead of having no effect.
    if (!out.report.empty() && out.drive.empty() && !(out.autopilot && out.headless)) {
        return {false, "--report needs --drive, or --autopilot with --headless"};
    }
    return {};
}

std::string Usage() {
    std::string out = "usage: skyramp [flags]\n\n"
                      "Skyramp, a motorbike racing and stunt game. With no flags it opens a window\n"
                      "and starts at the first scene of the build.\n\nflags:\n";
    for (const Flag& f : Flags()) {
        std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
        // Help texts line up at column 24: "  --scene NAME|INDEX" has 20 characters and gets four
        // spaces. A longer left part is not cut; two spaces keep it apart from its help.
        if (left.size() < 24) left.resize(24, ' ');
        else left += "  ";
        out += left + f.help + "\n";
    }
    return out;
}

int WriteReport(const std::string& text, const std::string& file) {
    if (file.empty()) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    // Binary mode keeps "\n" as it is on Windows too, and an existing file is replaced.
    std::ofstream out(file, std::ios::binary);
    // A stream that failed to open also fails this write, so one test covers both cases.
    if (!(out << text)) {
        std::fprintf(stderr, "skyramp: --report %s: cannot be written\n", file.c_str());
        return 2;
    }
    return 0;
}

}  // namespace app
