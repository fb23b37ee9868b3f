#pragma once
// Scenes and the build list. A load requested during a frame happens at the end of that frame.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Action.h"

namespace engine {

class GameObject;

class Scene {
public:
    enum class Kind { Normal, DontDestroyOnLoad, Templates };

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    Kind kind() const { return kind_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }

private:
    friend class Engine;
    friend class Transform;
    friend class GameObject;
    Scene(std::string name, std::string path, int buildIndex, Kind kind)
        : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex), kind_(kind) {}
    std::string name_;
    std::string path_;
    int buildIndex_ = -1;
    Kind kind_ = Kind::Normal;
    bool loaded_ = false;
    std::vector<GameObject*> roots_;
};

struct BuildEntry {
    std::string name;
    std::string path;  // relative to the content folder
};

class SceneManager {
public:
    static Scene& GetActiveScene();
    // Deferred to the end of the frame. An unknown index or name is logged and ignored.
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view name);
    static int sceneCountInBuildSettings();
    static const BuildEntry* GetBuildEntry(int buildIndex);
    static int GetBuildIndexByName(std::string_view name);  // -1 if absent

    // Raised after a scene has been loaded and its objects have woken up.
    static Action<Scene&>& sceneLoaded();
};

}  // namespace engine
