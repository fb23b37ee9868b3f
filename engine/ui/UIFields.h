#pragma once
// Scene-data forms of UI value types. Include after engine/data/Reflect.h in registering files.
//   SpriteName:      "RoundedRect", "Circle", "Lock", ... (see UISprites.h) or "" for a plain rectangle
//   Event<Vector2>:  bound calls without the event's argument (scroll views pass their position
//                    to run-time listeners only)
#include <string>

#include "engine/data/FieldTraits.h"
#include "engine/ui/UISprites.h"

namespace engine {

template <>
struct FieldTraits<SpriteName> {
    static std::string TypeName() { return "sprite"; }
    static void Load(SpriteName& target, const Json& v, LoadContext& ctx) {
        if (!v.is_string()) ctx.Fail(v, "expected a sprite name");
        const std::string name = v.get<std::string>();
        if (!name.empty() && !UISprites::Find(name)) {
            std::string names;
            for (const SpriteInfo& s : UISprites::All()) names += (names.empty() ? "" : ", ") + s.name;
            ctx.Fail(v, "unknown sprite '" + name + "' (one of " + names + ")");
        }
        target.name = name;
    }
    static void Copy(const SpriteName& s, SpriteName& t, const CopyContext&) { t = s; }
};

template <>
struct FieldTraits<Event<Vector2>> {
    static std::string TypeName() { return "event"; }
    static void Load(Event<Vector2>& target, const Json& v, LoadContext& ctx) {
        fields::LoadPersistentCalls(target, v, ctx, OpArgKind::None);
    }
    static void Copy(const Event<Vector2>& source, Event<Vector2>& target, const CopyContext& ctx) {
        fields::CopyPersistentCalls(source, target, ctx);
    }
};

}  // namespace engine
