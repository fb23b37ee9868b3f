#pragma once
// Runs the built skyramp executable with a private data folder, to the end or under the test's
// control (a pid to signal).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace app_tests {

inline std::string SkyrampExe() { return std::string(SKYRAMP_BINARY_DIR) + "/app/skyramp"; }

struct RunResult {
    int code;
    std::string output;
};

// Runs to the end through the shell; returns the exit code and the output (stdout and stderr).
inline RunResult RunSkyramp(const std::string& args, const std::filesystem::path& dataHome,
                            const std::string& envPrefix = "env") {
    const std::string cmd = envPrefix + " XDG_DATA_HOME='" + dataHome.string() + "' " + SkyrampExe() + " " + args + " 2>&1";
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls `done` every few milliseconds for up to `seconds`; true as soon as it holds. A guard
// against a hang, not a measure of speed.
inline bool WaitFor(const std::function<bool()>& done, double seconds = 60.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A skyramp process started in the background; killed on destruction if still running.
class Skyramp {
public:
    Skyramp(const std::vector<std::string>& args, const std::filesystem::path& dataHome,
            const std::filesystem::path& output) {
        std::vector<std::string> argv{SkyrampExe()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (auto& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        std::vector<std::string> env{"XDG_DATA_HOME=" + dataHome.string(), "SDL_VIDEODRIVER=offscreen",
                                     "ALSOFT_DRIVERS=null"};
        if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
        if (const char* rt = std::getenv("XDG_RUNTIME_DIR")) env.push_back(std::string("XDG_RUNTIME_DIR=") + rt);
        std::vector<char*> cenv;
        for (auto& e : env) cenv.push_back(e.data());
        cenv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        if (posix_spawn(&pid_, argv[0].c_str(), &files, nullptr, cargv.data(), cenv.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~Skyramp() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Skyramp(const Skyramp&) = delete;
    Skyramp& operator=(const Skyramp&) = delete;

    pid_t pid() const { return pid_; }
    // Whether the process catches `signal` now (its handlers are installed).
    bool Catches(int signal) const {
        const std::string status = ReadFile("/proc/" + std::to_string(pid_) + "/status");
        const auto at = status.find("SigCgt:");
        if (at == std::string::npos) return false;
        const unsigned long long mask = std::stoull(status.substr(at + 7), nullptr, 16);
        return (mask >> (signal - 1)) & 1u;
    }
    // Waits up to `seconds` for the process to end; false if it is still running.
    bool Wait(double seconds = 60.0) {
        if (pid_ <= 0) return false;
        ended_ = WaitFor([this] { return ::waitpid(pid_, &status_, WNOHANG) == pid_; }, seconds);
        return ended_;
    }
    bool exited() const { return ended_ && WIFEXITED(status_); }
    int exitCode() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
    int status() const { return status_; }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

}  // namespace app_tests
