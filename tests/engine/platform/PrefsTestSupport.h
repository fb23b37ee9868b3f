#pragma once
// A private data folder per test: XDG_DATA_HOME points into a fresh temporary folder and the store
// starts empty; both are undone afterwards.
#include "engine/platform/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace engine::testing {

// Sets or unsets one environment variable and puts the old value back when it goes.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

inline std::filesystem::path MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skyramp-prefs-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    return pattern;
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

class PrefsTest : public ::testing::Test {
protected:
    PrefsTest() : root_(MakeTempFolder()), xdg_("XDG_DATA_HOME", root_.c_str()) { PlayerPrefs::ResetInMemory(); }
    ~PrefsTest() override {
        PlayerPrefs::ResetInMemory();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path File() const { return PlayerPrefs::DefaultPath(); }

    // An orderly restart: save and drop the store, then read the file again.
    void Reload() {
        const auto file = PlayerPrefs::Path();
        PlayerPrefs::Close();
        PlayerPrefs::Open(file);
    }

private:
    std::filesystem::path root_;
    ScopedEnv xdg_;
};

}  // namespace engine::testing
