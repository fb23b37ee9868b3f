/*
 * Gives each test its own engine and log capture, and a scratch folder named after the running
 * test, so tests do not share files.
 */
#include "tests/support/EngineFixture.h"

#include <fstream>

namespace testing_support {

std::filesystem::path TestData(const std::string& name) {
    return std::filesystem::path(SKYRAMP_TEST_DATA_DIR) / name;
}

ScratchDir::ScratchDir(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = name;
    // Outside a running test there is no info, and the plain name is used.
    if (info) unique += std::string("-") + info->test_suite_name() + "-" + info->name();
    for (char& c : unique) {
        // Parameterized tests have slashes in their names, which would create nested folders.
        if (c == '/') c = '_';
    }
    path_ = std::filesystem::path(SKYRAMP_BINARY_DIR) / "test-scratch" / unique;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path ScratchDir::Write(const std::string& relative, const std::string& text) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

void EngineTest::SetUp() {
    // Created before the engine and released after it, so start-up and shutdown messages are
    // captured too.
    log = std::make_unique<engine::LogCapture>();
    engine::EngineOptions options;
    options.contentDir = ContentDir();
    engine = std::make_unique<engine::Engine>(options);
}

void EngineTest::TearDown() {
    engine.reset();
    log.reset();
}

}  // namespace testing_support
