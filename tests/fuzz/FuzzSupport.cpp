/*
 * Sets up one scratch content folder and one engine for the whole process, which the fuzz targets
 * then reuse from input to input. The first call to Get builds both. A guard around an input takes
 * away the root objects it added to the template scene, so that one input does not affect the
 * next.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fuzz {

void Broken(const char* what) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    // Raises SIGABRT, which a driver can catch to save the input.
    std::abort();
}

Workspace& Workspace::Get() {
    static Workspace* workspace = new Workspace();
    return *workspace;
}

Workspace::Workspace() {
    // Refused inputs log an error each; thousands of them only hide what matters.
    engine::Debug::SetConsoleEnabled(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "skyramp-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (!::mkdtemp(pattern.data())) Broken("no scratch folder");
    root_ = pattern;
    // atexit takes a plain function, so the lambda can capture nothing and reaches the path
    // through this static. The pointer stays valid because the workspace is never destroyed.
    static const std::filesystem::path* cleanup = &root_;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(*cleanup, ec);
    });
    // The starting content is written before the engine is created on the folder.
    Write("build.json", R"({"scenes": [{"name": "Fuzz", "path": "scenes/Fuzz.json"}]})");
    Write("tags.json", R"({"tags": ["Bike"], "layers": {"8": "Vehicle"}})");
    Write("templates/Pair.json", R"({"name": "Pair", "components": [{"type": "Note", "text": "in-template"}],
                                     "children": [{"name": "Other", "children": [{"name": "Leaf"}]}]})");
    Write("assets/Settings.json", R"({"type": "ScriptableObject"})");
    engine::EngineOptions options;
    options.contentDir = root_;
    engine_ = new engine::Engine(options);
}

void Workspace::Write(const std::string& relative, std::string_view text) const {
    const auto file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) Broken("cannot write to the scratch folder");
}

TemplateSceneGuard::TemplateSceneGuard()
    : before_(Workspace::Get().engine().templateScene().GetRootGameObjects()) {}

TemplateSceneGuard::~TemplateSceneGuard() {
    engine::Engine& e = Workspace::Get().engine();
    // A copy of the list, so discarding objects does not disturb the loop.
    const std::vector<engine::GameObject*> now = e.templateScene().GetRootGameObjects();
    for (engine::GameObject* root : now) {
        if (std::find(before_.begin(), before_.end(), root) == before_.end()) e.DiscardInert(*root);
    }
}

}  // namespace fuzz
