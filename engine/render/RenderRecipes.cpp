// Reading meshes, materials, textures and gradients from scene data (the forms are listed in
// RenderFields.h), with a cache so identical recipes share one asset.
#include <map>
#include <set>

#include "engine/core/Engine.h"
#include "engine/data/Reflect.h"
#include "engine/render/MeshGenerators.h"
#include "engine/render/RenderFields.h"

namespace engine {

namespace {

// Reads the keys of one recipe object and rejects any it did not ask for.
class Recipe {
public:
    // Keeps references to v and ctx, so both must outlive the Recipe. Code after a Fail call, here
    // and below, counts on Fail not returning.
    Recipe(const Json& v, LoadContext& ctx, const char* what) : v_(v), ctx_(ctx) {
        if (!v.is_object()) ctx.Fail(v, std::string("expected a ") + what + " object");
    }
    bool Has(const char* key) const { return v_.contains(key); }
    // Marks the key as used, which is what Done checks. Has does not mark it, so a key that is
    // only tested for still counts as unknown. The key must exist, so callers test with Has first.
    const Json& At(const char* key) {
        used_.insert(key);
        return v_[key];
    }
    float Num(const char* key, float def) { return Has(key) ? fields::Number(At(key), ctx_) : def; }
    int Int(const char* key, int def) { return Has(key) ? fields::Integer(At(key), ctx_) : def; }
    bool Bool(const char* key, bool def) {
        if (!Has(key)) return def;
        bool b = def;
        FieldTraits<bool>::Load(b, At(key), ctx_);
        return b;
    }
    std::string Str(const char* key, const std::string& def) {
        if (!Has(key)) return def;
        std::string s;
        FieldTraits<std::string>::Load(s, At(key), ctx_);
        return s;
    }
    Vector3 Vec3(const char* key, const Vector3& def) {
        if (!Has(key)) return def;
        Vector3 out;
        FieldTraits<Vector3>::Load(out, At(key), ctx_);
        return out;
    }
    Vector2 Vec2(const char* key, const Vector2& def) {
        if (!Has(key)) return def;
        Vector2 out;
        FieldTraits<Vector2>::Load(out, At(key), ctx_);
        return out;
    }
    Color Col(const char* key, const Color& def) {
        if (!Has(key)) return def;
        Color out;
        FieldTraits<Color>::Load(out, At(key), ctx_);
        return out;
    }
    // An absent key gives def; a present one must be exactly one of the three lower-case letters.
    // The "y" passed to Str is not reached, because Has was already true.
    MeshAxis Axis(const char* key, MeshAxis def) {
        if (!Has(key)) return def;
        const std::string a = Str(key, "y");
        if (a == "x") return MeshAxis::X;
        if (a == "y") return MeshAxis::Y;
        if (a == "z") return MeshAxis::Z;
        ctx_.Fail(v_[key], "axis must be \"x\", \"y\" or \"z\"");
    }
    // Call this after the last read, since a key read later would be reported as unknown. A box
    // with a "radius" fails here, because the box branch does not ask for that key.
    void Done() {
        for (auto it = v_.begin(); it != v_.end(); ++it) {
            if (!used_.count(it.key())) ctx_.Fail(it.value(), "unknown key '" + it.key() + "'");
        }
    }
    LoadContext& ctx() { return ctx_; }

private:
    const Json& v_;
    LoadContext& ctx_;
    std::set<std::string> used_;
};

// Returns the asset object's own shared pointer, so every reference to one asset name shares the
// same mesh, material or texture. Expects v to have passed IsAssetRef, as it takes the first value
// as the name. A missing object and one of the wrong type both end in the same failure, the
// missing one shown as '?'.
template <typename T, typename A>
std::shared_ptr<T> FromAsset(const Json& v, LoadContext& ctx, std::shared_ptr<T> A::*member, const char* type) {
    Object* found = ctx.resolver().AssetFor(v.begin().value().get<std::string>(), ctx, v);
    auto* asset = dynamic_cast<A*>(found);
    if (!asset) ctx.Fail(v, std::string("'") + (found ? found->name() : "?") + "' is not a " + type);
    return asset->*member;
}

// The size test keeps "asset" from being mixed with other keys: {"asset": "A", "color": ...} is
// treated as a recipe instead and fails there.
bool IsAssetRef(const Json& v) { return v.is_object() && v.size() == 1 && v.contains("asset") && v["asset"].is_string(); }

// One map per asset type, living until the program ends. Its weak pointers do not keep assets
// alive: when the last user lets go the asset is freed, and the expired entry stays until the same
// recipe is built again.
template <typename T>
std::map<std::string, std::weak_ptr<T>>& Cache() {
    static std::map<std::string, std::weak_ptr<T>> cache;
    return cache;
}

// Looks the recipe up by its JSON text, so sameness is a matter of spelling: a box with no "size"
// and one with "size": [1, 1, 1] are two assets though their shape is equal. The result is shared,
// so changing it changes it for every holder. On a hit make is not run, and the recipe's keys are
// not checked again.
template <typename T, typename Make>
std::shared_ptr<T> Cached(const Json& v, Make make) {
    const std::string key = v.dump();
    auto& cache = Cache<T>();
    if (auto it = cache.find(key); it != cache.end()) {
        if (auto live = it->second.lock()) return live;
    }
    std::shared_ptr<T> made = make();
    // Stored only once make has succeeded, so a recipe that fails leaves no new entry.
    cache[key] = made;
    return made;
}

std::shared_ptr<Mesh> BuildMesh(Recipe& s, const Json& v) {
    const std::string g = s.Str("generator", "");
    // Read before the branches, so Done accepts "color" for every generator, although only box,
    // cylinder, sphere, capsule, plane, ramp and loft are given it.
    const Color color = s.Col("color", Color::white);
    std::shared_ptr<Mesh> m;
    if (g == "box") {
        m = MeshGenerators::Box(s.Vec3("size", Vector3::one), color);
    } else if (g == "cylinder") {
        m = MeshGenerators::Cylinder(s.Num("radius", 0.5f), s.Num("height", 2.0f), s.Int("segments", 16),
                                     s.Bool("smooth", true), s.Axis("axis", MeshAxis::Y), s.Num("radiusTop", -1.0f), color);
    } else if (g == "sphere") {
        m = MeshGenerators::Sphere(s.Num("radius", 0.5f), s.Int("segments", 16), s.Int("rings", 10), s.Bool("smooth", true), color);
    } else if (g == "capsule") {
        m = MeshGenerators::Capsule(s.Num("radius", 0.5f), s.Num("height", 2.0f), s.Int("segments", 16),
                                    s.Axis("axis", MeshAxis::Y), color);
    } else if (g == "plane") {
        m = MeshGenerators::Plane(s.Num("width", 10.0f), s.Num("depth", 10.0f), s.Int("subdivisions", 1), color);
    } else if (g == "ramp") {
        m = MeshGenerators::Ramp(s.Num("width", 4.0f), s.Num("length", 6.0f), s.Num("height", 1.5f), color);
    } else if (g == "loft") {
        std::vector<LoftSection> sections;
        if (!s.Has("sections") || !v["sections"].is_array()) s.ctx().Fail(v, "a loft needs \"sections\": [[z, width, height, y], ...]");
        for (const Json& sec : s.At("sections")) {
            // Filled with the defaults first, so a section of three numbers keeps y = 0.
            float n[4] = {0, 1, 1, 0};
            fields::Numbers(sec, s.ctx(), n, 4, "zwhy", 3);
            sections.push_back({n[0], n[1], n[2], n[3]});
        }
        if (sections.size() < 2) s.ctx().Fail(v, "a loft needs at least two sections");
        m = MeshGenerators::Loft(sections, s.Int("sides", 10), s.Num("roundness", 2.5f), s.Bool("smooth", false), color);
    } else if (g == "wheel") {
        m = MeshGenerators::Wheel(s.Num("radius", 0.33f), s.Num("width", 0.16f), s.Int("lugs", 24), s.Int("spokes", 5),
                                  s.Num("rimRatio", 0.68f));
    } else if (g == "trackDeck") {
        m = MeshGenerators::TrackDeck(s.Num("length", 20.0f), s.Num("width", 8.0f), s.Num("thickness", 0.6f),
                                      s.Num("kerbWidth", 0.6f), s.Num("kerbLength", 1.5f));
    } else if (g == "trackCurve") {
        m = MeshGenerators::TrackCurve(s.Num("radius", 20.0f), s.Num("angle", 90.0f), s.Num("width", 8.0f),
                                       s.Num("thickness", 0.6f), s.Num("kerbWidth", 0.6f), s.Int("segments", 24));
    } else if (g == "trackSupport") {
        m = MeshGenerators::TrackSupport(s.Num("height", 20.0f), s.Num("width", 1.6f), s.Num("beamWidth", 7.0f));
    } else if (g == "trackPath") {
        // "pieces": [[length, turn, bank, pitch, width], ...]; a shorter list turns by 0 and
        // keeps the bank, pitch and width the piece before ended with.
        TrackFrame start;
        start.bank = s.Num("bank", 0.0f);
        start.pitch = s.Num("pitch", 0.0f);
        start.width = s.Num("width", 10.0f);
        if (!s.Has("pieces") || !v["pieces"].is_array() || v["pieces"].empty()) {
            s.ctx().Fail(v, "a track path needs \"pieces\": [[length, turn, bank, pitch, width], ...]");
        }
        std::vector<TrackPiece> pieces;
        // Seeded from the start frame, so the first piece inherits the path's own bank, pitch and
        // width.
        TrackPiece last{0, 0, start.bank, start.pitch, start.width};
        for (const Json& piece : s.At("pieces")) {
            // Turn restarts at 0 for each piece while bank, pitch and width carry over. With width
            // 10 and pieces [[20], [15, 90, 10], [5]], the second turns 90 and ends at bank 10;
            // the third goes straight, still at bank 10 and width 10.
            float n[5] = {0, 0, last.bank, last.pitch, last.width};
            fields::Numbers(piece, s.ctx(), n, 5, "ltbpw", 1);
            if (n[0] <= 0.0f) s.ctx().Fail(piece, "a piece's length must be above 0");
            // Exactly 60 is rejected too. The test runs after inheritance, so a start pitch of 65
            // fails at a first piece that gives no pitch of its own.
            if (std::fabs(n[3]) >= 60.0f) s.ctx().Fail(piece, "a piece's pitch must stay within 60 degrees");
            last = {n[0], n[1], n[2], n[3], n[4]};
            pieces.push_back(last);
        }
        m = MeshGenerators::TrackPath(pieces, start, s.Num("thickness", 0.8f), s.Num("kerbWidth", 0.6f),
                                      s.Num("segment", 2.5f), s.Col("surface", Color(0.36f, 0.37f, 0.40f, 1.0f)),
                                      s.Bool("centreLine", true), s.Bool("capStart", true), s.Bool("capEnd", true));
    } else if (g == "trackArch") {
        m = MeshGenerators::TrackArch(s.Num("width", 12.0f), s.Num("height", 6.0f), s.Num("thickness", 0.5f),
                                      s.Num("beam", 0.8f));
    } else {
        s.ctx().Fail(v, "unknown mesh generator '" + g +
                            "' (box, cylinder, sphere, capsule, plane, ramp, loft, wheel, trackDeck, trackCurve, trackSupport, "
                            "trackPath, trackArch)");
    }
    // Runs once the chosen branch has read its keys, and before Cached stores the mesh, so a
    // recipe with a stray key is not cached.
    s.Done();
    m->setName(g);
    return m;
}

// Takes the pixels from a PNG or a generator, then applies the filter and wrap settings common to
// both. "png" wins the branch and "generator" is then not read, so giving both fails in Done.
std::shared_ptr<Texture2D> BuildTexture(Recipe& s, const Json& v) {
    std::shared_ptr<Texture2D> t;
    // Gives white and gray when "colors" is absent. Generators that do not call it, such as dot,
    // leave "colors" unread, and Done then rejects the key.
    auto twoColors = [&](Color& a, Color& b) {
        a = Color::white;
        b = Color::gray;
        if (!s.Has("colors")) return;
        const Json& c = s.At("colors");
        if (!c.is_array() || c.size() != 2) s.ctx().Fail(c, "expected two colours");
        FieldTraits<Color>::Load(a, c[0], s.ctx());
        FieldTraits<Color>::Load(b, c[1], s.ctx());
    };
    if (s.Has("png")) {
        const std::string rel = s.Str("png", "");
        std::string error;
        // The path is relative to the engine's content root, or to the working directory when no
        // engine exists.
        const auto root = Engine::Exists() ? Engine::Get().content().root() : std::filesystem::path(".");
        t = Texture2D::LoadPNG(root / rel, error);
        if (!t) s.ctx().Fail(v, error);
    } else {
        const std::string g = s.Str("generator", "");
        Color a, b;
        if (g == "checker") {
            twoColors(a, b);
            t = Texture2D::Checker(s.Int("size", 64), s.Int("cells", 8), a, b);
        } else if (g == "noise") {
            twoColors(a, b);
            // A negative seed wraps round in the cast: -1 becomes 4294967295.
            t = Texture2D::Noise(s.Int("size", 128), s.Num("scale", 8.0f), a, b, static_cast<uint32_t>(s.Int("seed", 1)));
        } else if (g == "gradient") {
            twoColors(a, b);
            t = Texture2D::Gradient(s.Int("width", 4), s.Int("height", 64), a, b);
        } else if (g == "dot") {
            t = Texture2D::SoftDot(s.Int("size", 64), s.Num("hardness", 0.2f));
        } else {
            s.ctx().Fail(v, "a texture needs \"png\" or a \"generator\" (checker, noise, gradient, dot), not '" + g + "'");
        }
    }
    // Filter and wrap are set on the new texture before it is cached. They are part of the recipe
    // text, so two recipes differing only in "wrap" give separate textures and do not disturb each
    // other.
    if (s.Has("filter")) {
        const std::string f = s.Str("filter", "");
        if (f == "Point") t->setFilterMode(FilterMode::Point);
        else if (f == "Bilinear") t->setFilterMode(FilterMode::Bilinear);
        else if (f == "Trilinear") t->setFilterMode(FilterMode::Trilinear);
        else s.ctx().Fail(v["filter"], "filter is Point, Bilinear or Trilinear");
    }
    if (s.Has("wrap")) {
        const std::string w = s.Str("wrap", "");
        if (w == "Repeat") t->setWrapMode(TextureWrapMode::Repeat);
        else if (w == "Clamp") t->setWrapMode(TextureWrapMode::Clamp);
        else s.ctx().Fail(v["wrap"], "wrap is Repeat or Clamp");
    }
    s.Done();
    return t;
}

std::shared_ptr<Material> BuildMaterial(Recipe& s, const Json& v) {
    const std::string shader = s.Str("shader", "Standard");
    // Checked before the material is made, so that the failure can list the valid shader names.
    if (!Shader::Find(shader)) {
        std::string names;
        for (const auto& n : Shader::Names()) names += (names.empty() ? "" : ", ") + n;
        s.ctx().Fail(v, "unknown shader '" + shader + "' (one of " + names + ")");
    }
    auto m = std::make_shared<Material>(shader);
    m->setName(s.Str("name", shader));
    // Here and below, an absent key leaves the new material's own value alone. The fallbacks
    // passed to the readers are therefore not used in these lines.
    if (s.Has("color")) m->setColor(s.Col("color", Color::white));
    if (s.Has("emission")) {
        // The colour and the keyword are set together; a recipe without "emission" does not enable
        // the keyword here.
        m->SetColor(Material::kEmissionColor, s.Col("emission", Color::black));
        m->EnableKeyword("_EMISSION");
    }
    // The texture has its own cache, so materials with different colours or tiling can share one
    // texture. Tiling is set on the material for that reason, while wrap and filter belong to the
    // texture.
    if (s.Has("texture")) m->setMainTexture(LoadTextureRecipe(s.At("texture"), s.ctx()));
    if (s.Has("tiling")) m->setMainTextureScale(s.Vec2("tiling", Vector2::one));
    if (s.Has("glossiness")) m->SetFloat("_Glossiness", s.Num("glossiness", 0.3f));
    if (s.Has("metallic")) m->SetFloat("_Metallic", s.Num("metallic", 0.0f));
    if (s.Has("renderQueue")) m->setRenderQueue(s.Int("renderQueue", 2000));
    // Applied last, so an entry here overrides the shorthand keys: "glossiness": 0.3 with
    // "_Glossiness": 0.8 in "properties" ends at 0.8. The JSON form picks the setter: a number is
    // a float, an object with "generator" or "png" a texture, and the rest is read as a colour.
    // Done does not look at the names inside.
    if (s.Has("properties")) {
        const Json& props = s.At("properties");
        if (!props.is_object()) s.ctx().Fail(props, "expected {\"_Name\": value, ...}");
        for (auto it = props.begin(); it != props.end(); ++it) {
            if (it.value().is_number()) {
                m->SetFloat(it.key(), fields::Number(it.value(), s.ctx()));
            } else if (it.value().is_object() && (it.value().contains("generator") || it.value().contains("png"))) {
                m->SetTexture(it.key(), LoadTextureRecipe(it.value(), s.ctx()));
            } else {
                Color c;
                FieldTraits<Color>::Load(c, it.value(), s.ctx());
                m->SetColor(it.key(), c);
            }
        }
    }
    s.Done();
    return m;
}

}  // namespace

// JSON null gives no mesh, an asset reference goes straight to the named asset, and anything else
// is built or found in the cache. The lambda captures by reference, which holds because Cached
// runs it before returning.
std::shared_ptr<Mesh> LoadMeshRecipe(const Json& v, LoadContext& ctx) {
    if (v.is_null()) return nullptr;
    if (IsAssetRef(v)) return FromAsset(v, ctx, &MeshAsset::mesh, "MeshAsset");
    Recipe s(v, ctx, "mesh ({\"generator\": ...})");
    return Cached<Mesh>(v, [&] { return BuildMesh(s, v); });
}

// Follows the same path as LoadMeshRecipe. "name" is part of the cache key, so giving two
// otherwise equal materials different names is enough to keep them separate.
std::shared_ptr<Material> LoadMaterialRecipe(const Json& v, LoadContext& ctx) {
    if (v.is_null()) return nullptr;
    if (IsAssetRef(v)) return FromAsset(v, ctx, &MaterialAsset::material, "MaterialAsset");
    Recipe s(v, ctx, "material ({\"shader\": ...})");
    return Cached<Material>(v, [&] { return BuildMaterial(s, v); });
}

// Also called for the textures nested in a material recipe, so those share the cache with textures
// loaded on their own.
std::shared_ptr<Texture2D> LoadTextureRecipe(const Json& v, LoadContext& ctx) {
    if (v.is_null()) return nullptr;
    if (IsAssetRef(v)) return FromAsset(v, ctx, &TextureAsset::texture, "TextureAsset");
    Recipe s(v, ctx, "texture");
    return Cached<Texture2D>(v, [&] { return BuildTexture(s, v); });
}

void LoadGradient(Gradient& g, const Json& v, LoadContext& ctx) {
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    // Reads [time, colour] pairs. With alphaToo each colour also adds an alpha key at the same
    // time, so the plain list form can fade out through its colours alone. In the object form a
    // colour's alpha has no effect; only "alphas" counts.
    auto colorKeys = [&](const Json& list, bool alphaToo) {
        if (!list.is_array()) ctx.Fail(list, "expected [[time, colour], ...]");
        for (const Json& k : list) {
            if (!k.is_array() || k.size() != 2) ctx.Fail(k, "a key is [time, colour]");
            Color c;
            FieldTraits<Color>::Load(c, k[1], ctx);
            const float t = fields::Number(k[0], ctx);
            colors.push_back({c, t});
            if (alphaToo) alphas.push_back({c.a, t});
        }
    };
    if (v.is_array()) {
        colorKeys(v, true);
    } else if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key() == "colors") {
                colorKeys(it.value(), false);
            } else if (it.key() == "alphas") {
                if (!it.value().is_array()) ctx.Fail(it.value(), "expected [[time, alpha], ...]");
                for (const Json& k : it.value()) {
                    if (!k.is_array() || k.size() != 2) ctx.Fail(k, "a key is [time, alpha]");
                    // The data puts time first but the key struct puts alpha first, hence the
                    // swap: [0.25, 0.8] becomes alpha 0.8 at time 0.25.
                    alphas.push_back({fields::Number(k[1], ctx), fields::Number(k[0], ctx)});
                }
            } else {
                ctx.Fail(it.value(), "unknown gradient key '" + it.key() + "' (colors, alphas)");
            }
        }
    } else {
        ctx.Fail(v, "expected a gradient: [[time, colour], ...] or {\"colors\": ..., \"alphas\": ...}");
    }
    // A single key holds for all times, so an object without "alphas" is opaque throughout and an
    // empty list is plain opaque white.
    if (colors.empty()) colors = {{Color::white, 0.0f}};
    if (alphas.empty()) alphas = {{1.0f, 0.0f}};
    // Replaces both of g's key lists. SetKeys sorts them, so the data may list its keys in any
    // order.
    g.SetKeys(std::move(colors), std::move(alphas));
}

// The field loads through FieldTraits and so through LoadMeshRecipe; the asset may hold a recipe
// or refer to another MeshAsset. The two below work alike.
SKY_ASSET(MeshAsset, ScriptableObject) { t.Field("mesh", &MeshAsset::mesh); }
SKY_ASSET(MaterialAsset, ScriptableObject) { t.Field("material", &MaterialAsset::material); }
SKY_ASSET(TextureAsset, ScriptableObject) { t.Field("texture", &TextureAsset::texture); }

}  // namespace engine
