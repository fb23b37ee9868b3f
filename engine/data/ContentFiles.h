#pragma once
// The content folder on disk:
//   build.json       {"scenes": [{"name": "MainMenu", "path": "scenes/MainMenu.json"}, ...]}
//   tags.json        {"tags": [...], "layers": {"8": "Vehicle"}, "ignoreCollisions": [["A", "B"]]}
//   scenes/*.json    {"objects": [object, ...]}
//   templates/N.json one object, the template named N (sub-folders give "bikes/Sport")
//   assets/N.json    {"type": "GameSettings", field: value, ...}
// An object: {"name", "tag", "layer", "active", "position", "rotation", "scale",
//             "components": [{"type": T, "enabled": b, field: value, ...}], "children": [...]}
// or an instance of a template: {"template": N, ...the same keys as overrides, and
//             "overrides": {"Child/Path": {"active", "position", ..., "components": [...]}}};
// components listed on an instance change the instance's component of that type, or add one.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Content.h"
#include "engine/data/LoadContext.h"

namespace engine {

class FileContentLoader final : public ContentLoader, public ContentResolver {
public:
    explicit FileContentLoader(std::filesystem::path root);
    ~FileContentLoader() override;

    const std::filesystem::path& root() const override { return root_; }
    bool LoadProject() override;
    const std::vector<BuildEntry>& build() const override { return build_; }
    bool LoadScene(const std::string& relativePath, Scene& scene) override;
    GameObject* Template(std::string_view name) override;
    Object* Asset(std::string_view name) override;
    bool HasTemplate(std::string_view name) const override;
    bool HasAsset(std::string_view name) const override;

    GameObject* TemplateFor(const std::string& name, const LoadContext& from, const Json& at) override;
    bool TemplateExists(const std::string& name) const override { return HasTemplate(name); }
    Object* AssetFor(const std::string& name, const LoadContext& from, const Json& at) override;

private:
    bool LoadBuild();
    bool LoadTags();
    std::string Display(const std::filesystem::path& file) const;
    GameObject* LoadTemplateFile(const std::string& name);  // throws ContentError
    Object* LoadAssetFile(const std::string& name);         // throws ContentError

    std::filesystem::path root_;
    std::vector<BuildEntry> build_;
    std::map<std::string, GameObject*, std::less<>> templates_;
    std::map<std::string, std::unique_ptr<Object>, std::less<>> assets_;
    std::set<std::string, std::less<>> loading_;  // cycle guard
};

}  // namespace engine
