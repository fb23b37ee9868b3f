#pragma once
// What the fuzz targets share: the input as text, and a scratch content folder with an engine on
// it for the readers that build objects (scenes, templates, assets).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace fuzz {

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// A failed check of a reader's own promise (not a refused input): stops the run loudly, so the
// input is kept as a crash.
[[noreturn]] void Broken(const char* what);

// Created once per process, never destroyed (the process ends with it).
class Workspace {
public:
    static Workspace& Get();
    const std::filesystem::path& root() const { return root_; }
    // Writes a file of the scratch content folder.
    void Write(const std::string& relative, std::string_view text) const;
    engine::Engine& engine() { return *engine_; }

private:
    Workspace();
    std::filesystem::path root_;
    engine::Engine* engine_ = nullptr;
};

// Discards whatever an input left in the engine's template scene.
class TemplateSceneGuard {
public:
    TemplateSceneGuard();
    ~TemplateSceneGuard();

private:
    std::vector<engine::GameObject*> before_;
};

}  // namespace fuzz
