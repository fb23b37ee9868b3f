// Application services: which links are opened, and how the opener processes are looked after.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "tests/engine/platform/PrefsTestSupport.h"

using engine::Application;

TEST(Application, OpensOnlyPlainWebAndStoreLinks) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"HTTP://example.com", true},
        {"market://details?id=com.example.skyramp", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/a b", false},           // would split into two arguments
        {"https://example.com/$(reboot)", true},       // harmless: never reaches a shell
        {"-https://example.com", false},               // would read as an option
        {"https://example.com/\nrm", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Application::IsAllowedURL(c.url), c.allowed) << c.url;
    engine::LogCapture log;
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Refusing to open 'file:///etc/passwd'"));
}

namespace {

// Children of this process that have ended but were never waited for.
std::vector<pid_t> OurZombies() {
    std::vector<pid_t> zombies;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = engine::testing::ReadText(entry.path() / "stat");
        // pid (comm) state ppid ...: the command may hold spaces, so read from the last ')'.
        const auto close = stat.rfind(')');
        if (close == std::string::npos || close + 4 >= stat.size()) continue;
        const char state = stat[close + 2];
        const pid_t parent = static_cast<pid_t>(std::atoi(stat.c_str() + close + 4));
        if (state == 'Z' && parent == ::getpid()) zombies.push_back(static_cast<pid_t>(std::atoi(name.c_str())));
    }
    return zombies;
}

bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return done();
}

}  // namespace

TEST(Application, OpenedLinksLeaveNoZombiesAndOtherChildrenAreLeftAlone) {
    namespace fs = std::filesystem;
    const fs::path bin = engine::testing::MakeTempFolder();
    const fs::path opened = bin / "opened.txt";
    {
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\necho \"$1\" >> '" << opened.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string path = bin.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    engine::testing::ScopedEnv env("PATH", path.c_str());

    // A child of someone else's making, ended but not yet waited for: it is not ours to reap.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) ::_exit(7);

    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Application::OpenURL("https://example.com/" + std::to_string(i)));
    EXPECT_TRUE(WaitUntil([&] {
        const std::string text = engine::testing::ReadText(opened);
        return std::count(text.begin(), text.end(), '\n') == 5;
    })) << engine::testing::ReadText(opened);
    EXPECT_TRUE(WaitUntil([&] {
        const auto zombies = OurZombies();
        return zombies.size() == 1 && zombies[0] == other;
    })) << OurZombies().size() << " zombies";

    int status = 0;
    EXPECT_EQ(::waitpid(other, &status, 0), other) << "someone reaped our other child";
    EXPECT_EQ(WEXITSTATUS(status), 7);
    fs::remove_all(bin);
}
