/*
 * Turns the JSON files below one root folder into tags, layers, a scene list and live objects.
 * Scenes, templates and assets load in two phases: the objects or fields are built first, then the
 * deferred steps run, so a reference may point at something that comes later in the file.
 * Templates and assets are read on first request and cached by name, and one shared set of names
 * in progress stops circular references. The inner loaders throw ContentError; Template and Asset
 * log it and return null, while TemplateFor and AssetFor add the place of the reference and throw
 * again.
 */
#include "engine/data/ContentFiles.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/data/FieldTraits.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/TextFile.h"

namespace engine {

namespace {
std::unique_ptr<ContentLoader> MakeFileLoader(const std::filesystem::path& root) {
    return std::make_unique<FileContentLoader>(root);
}
// Runs during static initialisation, so the factory is in place without a call from elsewhere. The
// comma expression makes the call and then yields true, which only gives the constant a value to
// hold.
[[maybe_unused]] const bool g_installed = (SetContentLoaderFactory(&MakeFileLoader), true);

// A name from content may make a path the system refuses (too long, say): that is "no such file".
bool FileExists(const std::filesystem::path& file) {
    // The overload with an error code returns false on failure where the plain one would throw.
    std::error_code ec;
    return std::filesystem::exists(file, ec);
}

// Gives the roots of a failed load back to the engine, so a half-built scene or template does not
// stay behind.
void DiscardAll(const std::vector<GameObject*>& roots) {
    for (GameObject* r : roots) Engine::Get().DiscardInert(*r);
}
}  // namespace

FileContentLoader::FileContentLoader(std::filesystem::path root) : root_(std::move(root)) {}
FileContentLoader::~FileContentLoader() = default;

// Makes the path shown in messages. The normalising is purely textual: with root "content/." the
// file "build.json" shows as "content/build.json".
std::string FileContentLoader::Display(const std::filesystem::path& file) const {
    return (root_ / file).lexically_normal().string();
}

// Stops at the first failure: build.json is not read when the tags are bad.
bool FileContentLoader::LoadProject() { return LoadTags() && LoadBuild(); }

bool FileContentLoader::LoadBuild() {
    // Emptied before reading, so a failed reload leaves no scenes rather than the old list.
    build_.clear();
    JsonSource src;
    std::string error;
    if (!src.Load(root_ / "build.json", Display("build.json"), error)) {
        Debug::LogError(error);
        return false;
    }
    const Json& root = src.root();
    // Null stands for a root that is no object as well as for a missing key, so one message covers
    // both.
    const Json* scenes = root.is_object() && root.contains("scenes") ? &root["scenes"] : nullptr;
    if (!scenes || !scenes->is_array()) {
        Debug::LogError(src.Where(root) + ": expected {\"scenes\": [{\"name\": ..., \"path\": ...}, ...]}");
        return false;
    }
    for (const Json& s : *scenes) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("path") || !s["path"].is_string()) {
            Debug::LogError(src.Where(s) + ": a scene entry is {\"name\": ..., \"path\": ...}");
            // The list is all or nothing: entries read before the bad one are dropped too.
            build_.clear();
            return false;
        }
        build_.push_back({s["name"].get<std::string>(), s["path"].get<std::string>()});
    }
    return true;
}

bool FileContentLoader::LoadTags() {
    TagsAndLayers& tl = TagsAndLayers::Get();
    // Starts from the defaults so names from an earlier load do not linger. A project without
    // tags.json is valid and keeps just these defaults.
    tl.ResetToDefaults();
    if (!FileExists(root_ / "tags.json")) return true;
    JsonSource src;
    std::string error;
    if (!src.Load(root_ / "tags.json", Display("tags.json"), error)) {
        Debug::LogError(error);
        return false;
    }
    // Logs with the position in the file and returns false, so each check below can report and
    // leave in one statement.
    auto fail = [&](const Json& at, const std::string& what) {
        Debug::LogError(src.Where(at) + ": " + what);
        return false;
    };
    const Json& root = src.root();
    if (!root.is_object()) return fail(root, "expected {\"tags\": [...], \"layers\": {...}, \"ignoreCollisions\": [...]}");
    // Keys are checked before any is applied, so a misspelt key is reported instead of being
    // silently ignored.
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != "tags" && it.key() != "layers" && it.key() != "ignoreCollisions") {
            return fail(it.value(), "unknown key '" + Excerpt(it.key()) + "'");
        }
    }
    // Layers before the pairs that name them.
    if (auto tags = root.find("tags"); tags != root.end()) {
        if (!tags->is_array()) return fail(*tags, "\"tags\" is a list of names");
        for (const Json& t : *tags) {
            if (!t.is_string()) return fail(t, "a tag is a string");
            tl.AddTag(t.get<std::string>());
        }
    }
    if (auto layers = root.find("layers"); layers != root.end()) {
        if (!layers->is_object()) return fail(*layers, "\"layers\" maps layer numbers to names");
        for (auto l = layers->begin(); l != layers->end(); ++l) {
            // -1 marks a key that is not a plain number. std::stoi throws on text without digits
            // and on overflow, but accepts trailing text: "8x" gives 8 with one character used out
            // of two, so the length check turns it back into -1.
            int n = -1;
            try {
                size_t used = 0;
                n = std::stoi(l.key(), &used);
                if (used != l.key().size()) n = -1;
            } catch (...) {
                n = -1;
            }
            if (n < 0 || n > 31) return fail(l.value(), "layer numbers run from 0 to 31, not '" + Excerpt(l.key()) + "'");
            if (!l.value().is_string()) return fail(l.value(), "a layer name is a string");
            tl.SetLayerName(n, l.value().get<std::string>());
        }
    }
    if (auto pairs = root.find("ignoreCollisions"); pairs != root.end()) {
        if (!pairs->is_array()) return fail(*pairs, "\"ignoreCollisions\" is a list of layer pairs");
        for (const Json& pair : *pairs) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                return fail(pair, "a pair is [\"LayerA\", \"LayerB\"]");
            }
            // Both names must be known by now, either from the defaults or from the "layers" just
            // read; a negative result means there is no such layer.
            const int a = tl.NameToLayer(pair[0].get<std::string>());
            const int b = tl.NameToLayer(pair[1].get<std::string>());
            if (a < 0) return fail(pair, "unknown layer '" + Excerpt(pair[0].get<std::string>()) + "'");
            if (b < 0) return fail(pair, "unknown layer '" + Excerpt(pair[1].get<std::string>()) + "'");
            tl.SetLayersCollide(a, b, false);
        }
    }
    return true;
}

bool FileContentLoader::LoadScene(const std::string& relativePath, Scene& scene) {
    JsonSource src;
    std::string error;
    if (!src.Load(root_ / relativePath, Display(relativePath), error)) {
        Debug::LogError(error);
        return false;
    }
    LoadContext ctx(src, *this);
    // The context points at the scene's own list of roots, not at a copy.
    ctx.roots = &scene.GetRootGameObjects();
    SceneBuilder builder(ctx, scene);
    try {
        const Json& root = src.root();
        if (!root.is_object()) ctx.Fail(root, "a scene file is {\"objects\": [...]}");
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (it.key() != "objects") ctx.Fail(it.value(), "unknown scene key '" + Excerpt(it.key()) + "'");
            if (!it.value().is_array()) ctx.Fail(it.value(), "\"objects\" is a list of objects");
            for (const Json& desc : it.value()) builder.BuildObject(desc, nullptr);
        }
        // Must follow the loop: deferred steps look up objects by path, and an object may name one
        // that is described further down.
        ctx.RunDeferred();
    } catch (const ContentError& e) {
        Debug::LogError(e.what());
        DiscardAll(builder.built());
        return false;
    }
    return true;
}

// Returns the cached template or builds it in the engine's template scene. The cache holds plain
// pointers and does not own the objects. The name may contain folders: "bikes/Sport" is read from
// templates/bikes/Sport.json.
GameObject* FileContentLoader::LoadTemplateFile(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    const std::string rel = "templates/" + name + ".json";
    if (!FileExists(root_ / rel)) throw ContentError(Format("no template named '{0}' ({1} does not exist)", Excerpt(name), Excerpt(Display(rel), 200)));
    // A finished template was already returned from the cache, so a name found here is still being
    // built further up the call stack: A uses B, B uses A, and the second request for A ends here
    // instead of recursing without end.
    if (loading_.count(name)) throw ContentError(Format("template '{0}' refers to itself through other templates", Excerpt(name)));
    JsonSource src;
    std::string error;
    if (!src.Load(root_ / rel, Display(rel), error)) throw ContentError(error);
    // Marked only once the file has parsed, so the throws above leave no mark behind.
    loading_.insert(name);
    LoadContext ctx(src, *this);
    std::vector<GameObject*> roots;
    ctx.roots = &roots;
    SceneBuilder builder(ctx, Engine::Get().templateScene());
    try {
        GameObject* root = builder.BuildObject(src.root(), nullptr);
        // Without a name of its own the root takes the last part of the template name:
        // "bikes/Sport" gives "Sport".
        if (!src.root().contains("name")) {
            const size_t slash = name.rfind('/');
            root->setName(slash == std::string::npos ? name : name.substr(slash + 1));
        }
        // The root has to be in the list before the deferred steps run, as the context searches
        // this list through its pointer.
        roots.push_back(root);
        ctx.RunDeferred();
        loading_.erase(name);
        // Cached only after the deferred steps succeed, so a broken template is never handed out
        // and a later request tries again.
        templates_[name] = root;
        return root;
    } catch (...) {
        // The mark must go on failure too, or the next request would be reported as a circular
        // reference.
        loading_.erase(name);
        DiscardAll(builder.built());
        throw;
    }
}

// Like LoadTemplateFile, but the cache owns the asset: the returned pointer stays valid as long as
// its entry in assets_.
Object* FileContentLoader::LoadAssetFile(const std::string& name) {
    if (auto it = assets_.find(name); it != assets_.end()) return it->second.get();
    const std::string rel = "assets/" + name + ".json";
    if (!FileExists(root_ / rel)) throw ContentError(Format("no asset named '{0}' ({1} does not exist)", Excerpt(name), Excerpt(Display(rel), 200)));
    // The prefix keeps an asset and a template of the same name apart, since both kinds share the
    // one set.
    if (loading_.count("asset:" + name)) throw ContentError(Format("asset '{0}' refers to itself through other assets", Excerpt(name)));
    JsonSource src;
    std::string error;
    if (!src.Load(root_ / rel, Display(rel), error)) throw ContentError(error);
    LoadContext ctx(src, *this);
    // An asset stands outside any scene: this context gets no roots, and object paths are switched
    // off.
    ctx.allowPaths = false;
    const Json& root = src.root();
    if (!root.is_object() || !root.contains("type") || !root["type"].is_string()) {
        ctx.Fail(root, "an asset file is {\"type\": name, field: value, ...}");
    }
    const TypeInfo* type = TypeRegistry::Get().Find(root["type"].get<std::string>());
    if (!type || type->kind != TypeKind::Asset || !type->createAsset) {
        ctx.Fail(root["type"], "unknown asset type '" + Excerpt(root["type"].get<std::string>()) + "'");
    }
    loading_.insert("asset:" + name);
    std::unique_ptr<Object> asset = type->createAsset();
    asset->setName(name);
    ctx.component = type->name;
    try {
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (it.key() == "type") continue;
            ctx.field = it.key();
            const TypeInfo* owner = nullptr;
            const FieldInfo* field = nullptr;
            // Searches the asset's own type first and then its bases, stopping at the first type
            // that has the field. The owner is kept because the field's loader needs the object as
            // the type that declares it, which the owner's fromObject supplies.
            for (const TypeInfo* t = type; t && !field; t = t->Base()) {
                for (const auto& f : t->fields) {
                    if (f.name == it.key()) {
                        field = &f;
                        owner = t;
                    }
                }
            }
            if (!field) {
                ctx.field.clear();
                ctx.Fail(it.value(), "unknown field '" + Excerpt(it.key()) + "' of " + type->name);
            }
            field->load(owner->fromObject(asset.get()), it.value(), ctx);
        }
        // Runs while the asset is still held here, so deferred steps can write into its fields.
        ctx.RunDeferred();
    } catch (...) {
        loading_.erase("asset:" + name);
        throw;
    }
    loading_.erase("asset:" + name);
    // Taken before the move, which leaves the local pointer empty.
    Object* raw = asset.get();
    assets_[name] = std::move(asset);
    return raw;
}

GameObject* FileContentLoader::Template(std::string_view name) {
    try {
        return LoadTemplateFile(std::string(name));
    } catch (const ContentError& e) {
        Debug::LogError(e.what());
        return nullptr;
    }
}

Object* FileContentLoader::Asset(std::string_view name) {
    try {
        return LoadAssetFile(std::string(name));
    } catch (const ContentError& e) {
        Debug::LogError(e.what());
        return nullptr;
    }
}

// True means the template is cached or its file exists, not that the file will load without
// errors.
bool FileContentLoader::HasTemplate(std::string_view name) const {
    return templates_.count(name) || FileExists(root_ / ("templates/" + std::string(name) + ".json"));
}

bool FileContentLoader::HasAsset(std::string_view name) const {
    return assets_.count(name) || FileExists(root_ / ("assets/" + std::string(name) + ".json"));
}

// Puts the place of the reference in front of the error. With nested templates each level adds its
// own, so the message leads from the outermost file to the one that failed.
GameObject* FileContentLoader::TemplateFor(const std::string& name, const LoadContext& from, const Json& at) {
    try {
        return LoadTemplateFile(name);
    } catch (const ContentError& e) {
        throw ContentError(from.Where(at) + " " + e.what());
    }
}

Object* FileContentLoader::AssetFor(const std::string& name, const LoadContext& from, const Json& at) {
    try {
        return LoadAssetFile(name);
    } catch (const ContentError& e) {
        throw ContentError(from.Where(at) + " " + e.what());
    }
}

}  // namespace engine
