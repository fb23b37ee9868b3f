/*
 * Keeps track of where loading is, so that errors can name the place, and finishes references that
 * had to wait. FieldScope extends the field path while nested values load, and Where turns it into
 * the start of a message. Defer saves the current place with each fix, and RunDeferred restores it
 * before running that fix, so late errors and relative paths behave as they would have at the
 * start.
 */
#include "engine/data/LoadContext.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/data/TextFile.h"

namespace engine {

// Empty parts are left out. With all of them set the result looks like "file:12: object
// 'House/Door': Hinge.angle:".
std::string LoadContext::Where(const Json& at) const {
    std::string out = source_.Where(at) + ":";
    if (!objectPath.empty()) out += " object '" + Excerpt(objectPath, 200) + "':";
    if (!component.empty() || !field.empty()) {
        out += " ";
        out += Excerpt(component.empty() ? field : (field.empty() ? component : component + "." + field), 200);
        out += ":";
    }
    return out;
}

void LoadContext::Fail(const Json& at, const std::string& message) const {
    throw ContentError(Where(at) + " " + message);
}

void LoadContext::Defer(const Json& at, std::function<void(LoadContext&)> fix) {
    deferred_.push_back({&at, objectPath, component, field, self, std::move(fix)});
}

void LoadContext::RunDeferred() {
    // Fix-ups may defer more (a reference inside a freshly resolved template): loop by index.
    for (size_t i = 0; i < deferred_.size(); ++i) {
        // A copy, because the fix may add to deferred_ while it runs and a reference into the list
        // might not survive that.
        Pending p = deferred_[i];
        objectPath = p.objectPath;
        component = p.component;
        field = p.field;
        self = p.self;
        p.fix(*this);
    }
    deferred_.clear();
}

GameObject* LoadContext::ResolvePath(const std::string& path, GameObject* from) const {
    std::string_view rest = path;
    GameObject* at = nullptr;
    if (rest == "." || rest.starts_with("./") || rest.starts_with("../")) {
        at = from;
        if (rest == ".") return at;
        if (rest.starts_with("./")) rest.remove_prefix(2);
        // Each "../" climbs one parent, and climbing past a root gives null. From A/B/C,
        // "../../Door" climbs to A and then looks for Door below it.
        while (rest.starts_with("../")) {
            if (!at || !at->transform().parent()) return nullptr;
            at = &at->transform().parent()->gameObject();
            rest.remove_prefix(3);
        }
        // "./" and "../" leave nothing to look up, while "../.." leaves a last ".." that climbs
        // once more.
        if (rest.empty() || rest == "..") {
            if (rest == ".." && at) {
                Transform* p = at->transform().parent();
                return p ? &p->gameObject() : nullptr;
            }
            return at;
        }
        Transform* t = at ? at->transform().Find(rest) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    if (rest.starts_with("/")) rest.remove_prefix(1);
    if (!roots) return nullptr;
    const size_t slash = rest.find('/');
    const std::string_view first = rest.substr(0, slash);
    // Roots may share a name: if the rest of the path is not found under one, the next match is
    // tried.
    for (GameObject* root : *roots) {
        if (root->name() != first) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->transform().Find(rest.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

// Builds paths such as "waves[2].speed": an index joins directly, a name after a dot.
LoadContext::FieldScope::FieldScope(LoadContext& ctx, const std::string& part) : ctx_(ctx), saved_(ctx.field) {
    if (part.empty()) return;
    if (part.front() == '[' || ctx.field.empty()) ctx.field += part;
    else ctx.field += "." + part;
}

// Restores the saved text, so nested scopes must end in reverse order, as locals do.
LoadContext::FieldScope::~FieldScope() { ctx_.field = saved_; }

}  // namespace engine
