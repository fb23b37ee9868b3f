/*
 * Turns JSON object descriptions into game objects. BuildObject starts from an empty object or a
 * template copy, then ApplyObjectKeys handles its keys, going back to BuildObject for children and
 * to itself for overrides. Component entries pass through ApplyComponents to LoadFields, which
 * matches keys to registered fields. All of them share one load context holding the current
 * object, path, component and field, so it has to be set before a value is read and put back
 * afterwards for errors to name the right place. Unknown keys, types and fields end in Fail, which
 * throws and abandons the build.
 */
#include "engine/data/SceneBuilder.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Layers.h"
#include "engine/data/FieldTraits.h"
#include "engine/data/TextFile.h"

namespace engine {

namespace {

// Counts the single-character inserts, deletions and replacements that turn one name into the
// other, ignoring case: "Weel" against "Wheel" gives 1. Two rows of the table are enough, prev for
// the first i - 1 characters of a and cur for the first i.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t sub = prev[j - 1] + (std::tolower(a[i - 1]) == std::tolower(b[j - 1]) ? 0 : 1);
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, sub});
        }
        // The finished row becomes prev, so the result is read from prev; that also holds for an
        // empty a, where the loop never runs and the answer is the length of b.
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

// Names are short; a long wrong name is no typo of one, and comparing it would cost its length
// times theirs.
constexpr size_t kLongestTypo = 64;

// Gives a message ending that callers append as it is: empty when no name is close enough.
std::string Suggest(const std::string& wrong, const std::vector<std::string>& names) {
    if (wrong.size() > kLongestTypo) return {};
    std::string best;
    // One above the largest distance accepted, because the tests below are strict: a 7-letter name
    // allows 3 edits, a 12-letter one 4.
    size_t bestDistance = std::max<size_t>(3, wrong.size() / 3) + 1;
    for (const auto& n : names) {
        // The distance is at least the difference in length.
        const size_t gap = n.size() > wrong.size() ? n.size() - wrong.size() : wrong.size() - n.size();
        // With the limit still at 4, a 5-letter word is not compared with a 9-letter name at all.
        if (gap >= bestDistance) continue;
        const size_t d = EditDistance(wrong, n);
        // On a tie the name listed first stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    return best.empty() ? std::string() : " (did you mean '" + best + "'?)";
}

// "enabled" is put in by hand because LoadFields handles that key itself instead of finding it
// among the registered fields. Base types follow, as their fields are accepted too.
std::vector<std::string> FieldNames(const TypeInfo& type) {
    std::vector<std::string> out{"enabled"};
    for (const TypeInfo* t = &type; t; t = t->Base()) {
        for (const auto& f : t->fields) out.push_back(f.name);
    }
    return out;
}

// Serves the spelling suggestions only. What is accepted is decided by the branches of
// ApplyObjectKeys, so a new key has to be added in both places.
const std::vector<std::string> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation",
                                              "scale", "components", "children", "template", "overrides"};

}  // namespace

// Climbs the parents and puts each name in front, giving "Car/Body/Wheel". Names are read at the
// time of the call, so a path taken before a rename keeps the old name.
std::string SceneBuilder::PathOf(const GameObject& go) const {
    std::string path = go.name();
    for (const Transform* p = go.transform().parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
    return path;
}

GameObject* SceneBuilder::BuildObject(const Json& desc, GameObject* parent) {
    if (!desc.is_object()) ctx_.Fail(desc, "expected an object description {\"name\": ..., \"components\": [...]}");
    Engine& engine = Engine::Get();
    GameObject* go = nullptr;
    const bool isInstance = desc.contains("template");
    if (isInstance) {
        const Json& t = desc["template"];
        if (!t.is_string()) ctx_.Fail(t, "\"template\" names a template");
        GameObject* original = ctx_.resolver().TemplateFor(t.get<std::string>(), ctx_, t);
        CopyContext copies;
        go = engine.CopyInert(*original, scene_, copies);
    } else {
        go = engine.NewObject("GameObject", scene_);
    }
    // The object is attached before its keys are read. If one of them fails, the half-built object
    // can still be reached, from its parent or as a root in built_, and be discarded.
    if (parent) {
        go->transform().SetParent(&parent->transform(), false);
    } else {
        built_.push_back(go);
    }

    // A child is built in the middle of its parent's keys, so the parent's location must be back
    // in place when this call returns.
    const std::string savedPath = ctx_.objectPath;
    GameObject* savedSelf = ctx_.self;
    // The name is applied ahead of the other keys, wherever it stands in the description, so that
    // PathOf below gives the path errors should quote.
    if (auto n = desc.find("name"); n != desc.end()) {
        if (!n->is_string()) ctx_.Fail(*n, "\"name\" is a string");
        go->setName(n->get<std::string>());
    }
    ctx_.self = go;
    ctx_.objectPath = PathOf(*go);
    ApplyObjectKeys(desc, *go, isInstance);
    ctx_.self = savedSelf;
    ctx_.objectPath = savedPath;
    return go;
}

// Applies the keys in the order the JSON yields them. With isInstance set, go came from a template
// copy: overrides are allowed, and component entries change the copied components before adding
// new ones.
void SceneBuilder::ApplyObjectKeys(const Json& desc, GameObject& go, bool isInstance) {
    ctx_.component.clear();
    ctx_.field.clear();
    Transform& t = go.transform();
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        // Both are dealt with by the caller: BuildObject for objects, the overrides loop for the
        // name of an overridden child.
        if (key == "name" || key == "template") continue;
        if (key == "tag") {
            if (!v.is_string()) ctx_.Fail(v, "\"tag\" is a string");
            if (!TagsAndLayers::Get().IsTagDefined(v.get<std::string>())) {
                ctx_.Fail(v, "tag '" + Excerpt(v.get<std::string>()) + "' is not defined in tags.json");
            }
            go.setTag(v.get<std::string>());
        } else if (key == "layer") {
            go.setLayer(fields::LayerNumber(v, ctx_));
        } else if (key == "active") {
            if (!v.is_boolean()) ctx_.Fail(v, "\"active\" is true or false");
            go.SetActive(v.get<bool>());
        } else if (key == "position") {
            Vector3 p;
            FieldTraits<Vector3>::Load(p, v, ctx_);
            t.setLocalPosition(p);
        } else if (key == "rotation") {
            Quaternion q;
            FieldTraits<Quaternion>::Load(q, v, ctx_);
            t.setLocalRotation(q);
        } else if (key == "scale") {
            Vector3 s;
            FieldTraits<Vector3>::Load(s, v, ctx_);
            t.setLocalScale(s);
        } else if (key == "components") {
            ApplyComponents(v, go, isInstance);
        } else if (key == "children") {
            if (!v.is_array()) ctx_.Fail(v, "\"children\" is a list of objects");
            // Each entry makes a new object, even under a template copy; children that came with
            // the copy are changed through "overrides" instead.
            for (const Json& child : v) BuildObject(child, &go);
        } else if (key == "overrides") {
            if (!isInstance) ctx_.Fail(v, "\"overrides\" only apply to template instances");
            if (!v.is_object()) ctx_.Fail(v, "\"overrides\" maps child paths to changes");
            for (auto o = v.begin(); o != v.end(); ++o) {
                Transform* target = go.transform().Find(o.key());
                if (!target) ctx_.Fail(o.value(), "the template has no child '" + Excerpt(o.key()) + "'");
                if (!o.value().is_object()) ctx_.Fail(o.value(), "an override is an object description");
                if (o.value().contains("template") || o.value().contains("overrides")) {
                    ctx_.Fail(o.value(), "an override cannot replace the template or nest overrides");
                }
                // Errors and relative paths inside the override must start from the child, not
                // from the instance that holds the override.
                const std::string savedPath = ctx_.objectPath;
                GameObject* savedSelf = ctx_.self;
                ctx_.self = &target->gameObject();
                ctx_.objectPath = PathOf(target->gameObject());
                // The recursive call skips "name", so the rename happens here. It follows PathOf,
                // so errors in this override quote the child's path from before the rename.
                if (auto n = o.value().find("name"); n != o.value().end() && n->is_string()) {
                    target->gameObject().setName(n->get<std::string>());
                }
                // Passing true makes component entries adjust what the template gave the child.
                ApplyObjectKeys(o.value(), target->gameObject(), true);
                ctx_.self = savedSelf;
                ctx_.objectPath = savedPath;
            }
        } else {
            ctx_.Fail(v, "unknown object key '" + Excerpt(key) + "'" + Suggest(key, kObjectKeys));
        }
        ctx_.component.clear();
        ctx_.field.clear();
    }
}

void SceneBuilder::ApplyComponents(const Json& list, GameObject& go, bool modifyExisting) {
    if (!list.is_array()) ctx_.Fail(list, "\"components\" is a list of {\"type\": ..., fields...}");
    for (const Json& desc : list) {
        ctx_.component.clear();
        ctx_.field.clear();
        if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) {
            ctx_.Fail(desc, "a component is {\"type\": name, field: value, ...}");
        }
        const std::string typeName = desc["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        // A registered asset or record type is as unknown here as a missing one, and the
        // suggestions are limited to components for the same reason.
        if (!type || type->kind != TypeKind::Component) {
            std::vector<std::string> names;
            for (const TypeInfo* t : TypeRegistry::Get().All()) {
                if (t->kind == TypeKind::Component) names.push_back(t->name);
            }
            ctx_.Fail(desc["type"], "unknown component type '" + Excerpt(typeName) + "'" + Suggest(typeName, names));
        }
        ctx_.component = typeName;
        if (typeName == "Transform") ctx_.Fail(desc["type"], "the transform comes from \"position\", \"rotation\" and \"scale\"");
        Component* c = nullptr;
        // On a template copy the first component of this type is changed, so two entries of one
        // type both land on it. On a fresh object each entry adds a component of its own.
        if (modifyExisting) {
            for (const auto& existing : go.components()) {
                if (TypeRegistry::Get().Of(*existing) == type) {
                    c = existing.get();
                    break;
                }
            }
        }
        // Also reached for a template copy that has no such component, which is how an instance
        // gains extra ones.
        if (!c) {
            if (!type->createComponent) ctx_.Fail(desc["type"], typeName + " is abstract and cannot be added");
            c = Engine::Get().AttachInert(go, type->createComponent());
        }
        LoadFields(desc, *c);
    }
    ctx_.component.clear();
}

// Sets only the fields named in the description; the others keep what the component was created or
// copied with.
void SceneBuilder::LoadFields(const Json& desc, Component& c) {
    const TypeInfo* type = TypeRegistry::Get().Of(c);
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        ctx_.field = key;
        if (key == "enabled") {
            if (!it.value().is_boolean()) ctx_.Fail(it.value(), "\"enabled\" is true or false");
            c.setEnabled(it.value().get<bool>());
            continue;
        }
        const TypeInfo* owner = nullptr;
        const FieldInfo* field = nullptr;
        // Searches from the component's own type towards its bases, so a field of the derived type
        // wins over a base field of the same name.
        for (const TypeInfo* t = type; t && !field; t = t->Base()) {
            for (const auto& f : t->fields) {
                if (f.name == key) {
                    field = &f;
                    owner = t;
                    break;
                }
            }
        }
        if (!field) {
            // Cleared so that the message names the component alone, as the key is no field of it.
            ctx_.field.clear();
            ctx_.Fail(it.value(), "unknown field '" + Excerpt(key) + "' of " + type->name + Suggest(key, FieldNames(*type)));
        }
        // The field was registered by owner, which may be a base, so its loader gets the pointer
        // that owner's fromObject returns.
        field->load(owner->fromObject(&c), it.value(), ctx_);
        ctx_.field.clear();
    }
}

}  // namespace engine
