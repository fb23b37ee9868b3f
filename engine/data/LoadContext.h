#pragma once
// Where a value is being read from (file, line, object path, component, field), and the
// reference fix-ups that wait until every object of the file exists.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/JsonSource.h"

namespace engine {

class GameObject;
class LoadContext;
class Object;
class Scene;

// Templates and assets named from inside a content file; loading errors propagate as
// ContentError so the outer file fails too.
class ContentResolver {
public:
    virtual ~ContentResolver() = default;
    virtual GameObject* TemplateFor(const std::string& name, const LoadContext& from, const Json& at) = 0;
    virtual Object* AssetFor(const std::string& name, const LoadContext& from, const Json& at) = 0;
    // A template of that name is there to load (nothing is loaded to find out).
    virtual bool TemplateExists(const std::string& name) const = 0;
};

// Thrown inside the loader only; the loader turns it into one logged error and a failed load.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LoadContext {
public:
    LoadContext(const JsonSource& source, ContentResolver& resolver) : source_(source), resolver_(resolver) {}

    const JsonSource& source() const { return source_; }
    ContentResolver& resolver() { return resolver_; }

    // The location being loaded; nested records extend `field` ("Engine.TorqueCurve").
    std::string objectPath;
    std::string component;
    std::string field;
    GameObject* self = nullptr;  // the object that owns the value (relative paths start here)
    // The roots that absolute paths start from (a scene's roots, or a template's root).
    const std::vector<GameObject*>* roots = nullptr;
    bool allowPaths = true;  // assets cannot point into a scene

    // Fails the whole load with "file:line: object 'path': Component.field: message".
    [[noreturn]] void Fail(const Json& at, const std::string& message) const;
    std::string Where(const Json& at) const;

    // Runs `fix` once every object of the file has been built; the location is restored first.
    void Defer(const Json& at, std::function<void(LoadContext&)> fix);
    void RunDeferred();

    // Resolves "Root/Child" from the roots, or "./Child", "../Sibling", "." from `from`.
    GameObject* ResolvePath(const std::string& path, GameObject* from) const;

    // Keeps field names tidy while descending into records and lists.
    class FieldScope {
    public:
        FieldScope(LoadContext& ctx, const std::string& part);
        ~FieldScope();
        FieldScope(const FieldScope&) = delete;
        FieldScope& operator=(const FieldScope&) = delete;

    private:
        LoadContext& ctx_;
        std::string saved_;
    };

private:
    struct Pending {
        const Json* at;
        std::string objectPath, component, field;
        GameObject* self;
        std::function<void(LoadContext&)> fix;
    };
    const JsonSource& source_;
    ContentResolver& resolver_;
    std::vector<Pending> deferred_;
};

}  // namespace engine
