#pragma once
// Test fixtures: an Engine on a content folder (the fixture content under tests/data by default),
// with the log captured, plus a scratch folder for content written by the test itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Core.h"

namespace testing_support {

// tests/data/<name>
std::filesystem::path TestData(const std::string& name);
// A fresh empty folder under the build tree, removed when the returned object dies.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    const std::filesystem::path& path() const { return path_; }
    // Writes a file (creating folders) and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

class EngineTest : public ::testing::Test {
protected:
    // Content folder for this test; override to use another.
    virtual std::filesystem::path ContentDir() const { return TestData("content"); }
    void SetUp() override;
    void TearDown() override;
    // Runs headless frames of 0.02 s.
    void Frames(int n) { engine->RunFrames(n); }

    std::unique_ptr<engine::LogCapture> log;
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace testing_support
