#pragma once
// Scene-data forms of the rendering value types:
//   mesh:      {"generator": "box", "size": [1, 1, 2]} (see RenderRecipes.cpp for every generator) or
//              {"asset": "Name"} (a MeshAsset)
//   material:  {"shader": "Standard", "color": "#E23B2E", "emission": "#FF8800", "texture": {...},
//              "glossiness": 0.6, "metallic": 0, "tiling": [4, 4], "renderQueue": 3000,
//              "properties": {"_Name": value}} or {"asset": "Name"} (a MaterialAsset)
//   texture:   {"generator": "checker" | "noise" | "gradient" | "dot", ...}, {"png": "path"} or
//              {"asset": "Name"} (a TextureAsset)
//   gradient:  {"colors": [[t, colour], ...], "alphas": [[t, a], ...]} or [[t, colour], ...]
//   MinMaxCurve: a number, or [min, max];  MinMaxGradient: a colour, or {"min": c, "max": c}
// Identical mesh, material and texture recipes give one shared asset, as one asset file would.
// Include after engine/data/FieldTraits.h (Reflect.h) in the .cpp files that register fields.
#include <memory>

#include "engine/core/Resources.h"
#include "engine/data/FieldTraits.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderCurves.h"
#include "engine/render/Texture2D.h"

namespace engine {

std::shared_ptr<Mesh> LoadMeshRecipe(const Json& v, LoadContext& ctx);
std::shared_ptr<Material> LoadMaterialRecipe(const Json& v, LoadContext& ctx);
std::shared_ptr<Texture2D> LoadTextureRecipe(const Json& v, LoadContext& ctx);
void LoadGradient(Gradient& g, const Json& v, LoadContext& ctx);

// Data assets wrapping one rendering asset, for content/assets files.
class MeshAsset : public ScriptableObject {
public:
    std::shared_ptr<Mesh> mesh;
};
class MaterialAsset : public ScriptableObject {
public:
    std::shared_ptr<Material> material;
};
class TextureAsset : public ScriptableObject {
public:
    std::shared_ptr<Texture2D> texture;
};

template <>
struct FieldTraits<std::shared_ptr<Mesh>> {
    static std::string TypeName() { return "mesh"; }
    static void Load(std::shared_ptr<Mesh>& t, const Json& v, LoadContext& ctx) { t = LoadMeshRecipe(v, ctx); }
    static void Copy(const std::shared_ptr<Mesh>& s, std::shared_ptr<Mesh>& t, const CopyContext&) { t = s; }
};
template <>
struct FieldTraits<std::shared_ptr<Material>> {
    static std::string TypeName() { return "material"; }
    static void Load(std::shared_ptr<Material>& t, const Json& v, LoadContext& ctx) { t = LoadMaterialRecipe(v, ctx); }
    static void Copy(const std::shared_ptr<Material>& s, std::shared_ptr<Material>& t, const CopyContext&) { t = s; }
};
template <>
struct FieldTraits<std::shared_ptr<Texture2D>> {
    static std::string TypeName() { return "texture"; }
    static void Load(std::shared_ptr<Texture2D>& t, const Json& v, LoadContext& ctx) { t = LoadTextureRecipe(v, ctx); }
    static void Copy(const std::shared_ptr<Texture2D>& s, std::shared_ptr<Texture2D>& t, const CopyContext&) { t = s; }
};
template <>
struct FieldTraits<Gradient> {
    static std::string TypeName() { return "gradient"; }
    static void Load(Gradient& g, const Json& v, LoadContext& ctx) { LoadGradient(g, v, ctx); }
    static void Copy(const Gradient& s, Gradient& t, const CopyContext&) { t = s; }
};
template <>
struct FieldTraits<MinMaxCurve> {
    static std::string TypeName() { return "MinMaxCurve"; }
    static void Load(MinMaxCurve& c, const Json& v, LoadContext& ctx) {
        if (v.is_array() && v.size() == 2) {
            c = MinMaxCurve(fields::Number(v[0], ctx), fields::Number(v[1], ctx));
            return;
        }
        if (!v.is_number()) ctx.Fail(v, "expected a number or [min, max]");
        c = MinMaxCurve(fields::Number(v, ctx));
    }
    static void Copy(const MinMaxCurve& s, MinMaxCurve& t, const CopyContext&) { t = s; }
};
template <>
struct FieldTraits<MinMaxGradient> {
    static std::string TypeName() { return "MinMaxGradient"; }
    static void Load(MinMaxGradient& g, const Json& v, LoadContext& ctx) {
        if (v.is_object() && v.contains("min") && v.contains("max") && v.size() == 2) {
            Color a, b;
            FieldTraits<Color>::Load(a, v["min"], ctx);
            FieldTraits<Color>::Load(b, v["max"], ctx);
            g = MinMaxGradient(a, b);
            return;
        }
        Color c;
        FieldTraits<Color>::Load(c, v, ctx);
        g = MinMaxGradient(c);
    }
    static void Copy(const MinMaxGradient& s, MinMaxGradient& t, const CopyContext&) { t = s; }
};

}  // namespace engine
