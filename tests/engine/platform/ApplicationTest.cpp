#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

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
