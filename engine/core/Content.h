#pragma once
// The content folder: build list, tags and layers, scenes, templates and assets. Reading files is
// engine/data's job; core only asks through this interface.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class GameObject;
class Object;

class ContentLoader {
public:
    virtual ~ContentLoader() = default;
    virtual const std::filesystem::path& root() const = 0;
    // Reads the build list and tags and layers; false (with the error logged) on a bad file.
    virtual bool LoadProject() = 0;
    virtual const std::vector<BuildEntry>& build() const = 0;
    // Builds a scene file's objects into `scene`, not yet awake. On an error it logs it, leaves
    // nothing behind and returns false.
    virtual bool LoadScene(const std::string& relativePath, Scene& scene) = 0;
    // Templates and assets by name, loaded once and cached; null (error logged) if missing.
    virtual GameObject* Template(std::string_view name) = 0;
    virtual Object* Asset(std::string_view name) = 0;
    virtual bool HasTemplate(std::string_view name) const = 0;
    virtual bool HasAsset(std::string_view name) const = 0;
};

using ContentLoaderFactory = std::unique_ptr<ContentLoader> (*)(const std::filesystem::path& root);
// engine/data installs the file-based loader at start-up.
void SetContentLoaderFactory(ContentLoaderFactory factory);
ContentLoaderFactory GetContentLoaderFactory();

// The built-in content folder of this build.
std::filesystem::path DefaultContentDir();

}  // namespace engine
