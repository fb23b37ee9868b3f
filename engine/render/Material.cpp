/*
 * Holds the table of built-in shaders, the mapping from property names to integer ids, and the
 * property storage that materials and property blocks share. A material points at a table entry
 * and starts with that shader's defaults copied into its own entries; later sets overwrite or
 * append there. Name-based calls first turn the name into an id, and the id is what the stored
 * entries are searched by. A property block starts empty and holds only what is set on it.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// An id is the index of its name in the vector, and the map is the inverse, so both must grow
// together and names must never be removed or reordered.
struct PropertyIds {
    std::unordered_map<std::string, int> byName;
    std::vector<std::string> names;
};
// A function-local static is built on first use, so the Material constants below can ask for ids
// during static initialisation, whichever source file is initialised first.
PropertyIds& Ids() {
    static PropertyIds ids;
    return ids;
}

Vector4 Rgba(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }

// Built once and never changed afterwards: materials keep raw pointers to these entries, so the
// vector must not grow or move.
const std::vector<ShaderInfo>& Shaders() {
    static const std::vector<ShaderInfo> shaders = [] {
        const std::vector<ShaderPropertyDefault> lit = {
            {"_Color", Rgba(1, 1, 1)},           {"_MainTex", {}, true},      {"_MainTex_ST", {1, 1, 0, 0}},
            {"_EmissionColor", Rgba(0, 0, 0)},   {"_Glossiness", {0.3f, 0, 0, 0}}, {"_Metallic", {0, 0, 0, 0}},
        };
        const std::vector<ShaderPropertyDefault> unlit = {
            {"_Color", Rgba(1, 1, 1)}, {"_MainTex", {}, true}, {"_MainTex_ST", {1, 1, 0, 0}}};
        const std::vector<ShaderPropertyDefault> sky = {
            {"_SkyTint", Rgba(0.24f, 0.50f, 0.86f)},   {"_HorizonColor", Rgba(0.78f, 0.88f, 0.97f)},
            {"_GroundColor", Rgba(0.42f, 0.47f, 0.52f)},
            {"_CloudCover", {0.35f, 0, 0, 0}},         {"_Exposure", {1, 0, 0, 0}}};
        return std::vector<ShaderInfo>{
            {"Standard", ShaderKind::Lit, BlendMode::Opaque, 2000, lit},
            {"Standard (Transparent)", ShaderKind::Lit, BlendMode::Alpha, 3000, lit},
            {"Unlit", ShaderKind::Unlit, BlendMode::Opaque, 2000, unlit},
            {"Unlit/Transparent", ShaderKind::Unlit, BlendMode::Alpha, 3000, unlit},
            {"Particles/Alpha", ShaderKind::Particle, BlendMode::Alpha, 3000, unlit},
            {"Particles/Additive", ShaderKind::Particle, BlendMode::Additive, 3000, unlit},
            {"Skybox/Procedural", ShaderKind::Sky, BlendMode::Opaque, 1000, sky},
            {"Text", ShaderKind::Text, BlendMode::Alpha, 3000, unlit},
        };
    }();
    return shaders;
}

}  // namespace

// The match is exact and case-sensitive, so "standard" finds nothing.
const ShaderInfo* Shader::Find(std::string_view name) {
    for (const auto& s : Shaders()) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

std::vector<std::string> Shader::Names() {
    std::vector<std::string> out;
    for (const auto& s : Shaders()) out.push_back(s.name);
    return out;
}

// An unseen name gets the next free index: with four names stored, a fifth becomes id 4. Merely
// asking about a name registers it too, so ids depend on the order of first use and should not be
// saved.
int Shader::PropertyToID(std::string_view name) {
    PropertyIds& ids = Ids();
    auto it = ids.byName.find(std::string(name));
    if (it != ids.byName.end()) return it->second;
    const int id = static_cast<int>(ids.names.size());
    ids.names.emplace_back(name);
    ids.byName.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::IdToName(int id) {
    static const std::string none;
    const PropertyIds& ids = Ids();
    return id >= 0 && static_cast<size_t>(id) < ids.names.size() ? ids.names[static_cast<size_t>(id)] : none;
}

const int Material::kColor = Shader::PropertyToID("_Color");
const int Material::kMainTex = Shader::PropertyToID("_MainTex");
const int Material::kMainTexST = Shader::PropertyToID("_MainTex_ST");
const int Material::kEmissionColor = Shader::PropertyToID("_EmissionColor");

// Keeps one entry per id by overwriting in place. The texture flag follows the latest set and
// decides whether getters read the vector or the texture.
void ShaderProperties::SetVector(int id, const Vector4& v) {
    for (auto& e : entries_) {
        if (e.id == id) {
            e.texture = false;
            e.value = v;
            return;
        }
    }
    entries_.push_back({id, false, v, nullptr});
}

// A null texture still makes an entry, so the property then counts as present.
void ShaderProperties::SetTexture(int id, std::shared_ptr<Texture2D> t) {
    for (auto& e : entries_) {
        if (e.id == id) {
            e.texture = true;
            e.tex = std::move(t);
            return;
        }
    }
    entries_.push_back({id, true, {}, std::move(t)});
}

// The pointer goes into the entry vector, so it is good only until an entry is added or the list
// is cleared.
const ShaderProperties::Entry* ShaderProperties::Find(int id) const {
    for (const auto& e : entries_) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

// The fallback must come first, because the name and the defaults are read through shader_. An
// unknown shader thus gives a material named "Standard".
Material::Material(std::string_view shader) : shader_(Shader::Find(shader)) {
    if (!shader_) {
        Debug::LogWarning(Format("Shader '{0}' not found; using Standard", shader));
        shader_ = Shader::Find("Standard");
    }
    setName(shader_->name);
    for (const auto& p : shader_->properties) {
        if (p.texture) props_.SetTexture(Shader::PropertyToID(p.name), nullptr);
        else props_.SetVector(Shader::PropertyToID(p.name), p.value);
    }
}

// The base is default-constructed rather than copied, and the name is set by hand. Property
// entries are copied, but their textures stay shared through the pointers. Copying a copy appends
// the suffix again.
Material::Material(const Material& other)
    : Object(),
      shader_(other.shader_),
      props_(other.props_),
      keywords_(other.keywords_),
      renderQueue_(other.renderQueue_),
      emission_(other.emission_) {
    setName(other.name() + " (Instance)");
}

// An unknown name leaves the material untouched. Otherwise the name, keywords and any queue
// override stay as they were.
void Material::setShader(std::string_view name) {
    const ShaderInfo* s = Shader::Find(name);
    if (!s) {
        Debug::LogWarning(Format("Shader '{0}' not found; the material keeps {1}", name, shader_->name));
        return;
    }
    shader_ = s;
    for (const auto& p : shader_->properties) {
        const int id = Shader::PropertyToID(p.name);
        // Values already present win over the new defaults: a red "_Color" stays red when going
        // from Standard to Unlit. Properties the new shader does not declare are kept as well.
        if (props_.Find(id)) continue;
        if (p.texture) props_.SetTexture(id, nullptr);
        else props_.SetVector(id, p.value);
    }
}

void Material::SetVector(int id, const Vector4& v) { props_.SetVector(id, v); }

// A missing id and one holding a texture both read as zero, which is also what the float and
// colour getters build on.
Vector4 Material::GetVector(int id) const {
    const auto* e = props_.Find(id);
    return e && !e->texture ? e->value : Vector4::zero;
}

void Material::SetTexture(int id, std::shared_ptr<Texture2D> t) { props_.SetTexture(id, std::move(t)); }

std::shared_ptr<Texture2D> Material::GetTexture(int id) const {
    const auto* e = props_.Find(id);
    return e && e->texture ? e->tex : nullptr;
}

bool Material::HasProperty(int id) const { return props_.Find(id) != nullptr; }

Vector2 Material::mainTextureScale() const {
    const Vector4 st = GetVector(kMainTexST);
    return {st.x, st.y};
}
// Scale and offset share one vector, so the other half is read back and kept: scale (2, 3) on (1,
// 1, 0.5, 0) stores (2, 3, 0.5, 0).
void Material::setMainTextureScale(const Vector2& s) {
    Vector4 st = GetVector(kMainTexST);
    SetVector(kMainTexST, {s.x, s.y, st.z, st.w});
}
Vector2 Material::mainTextureOffset() const {
    const Vector4 st = GetVector(kMainTexST);
    return {st.z, st.w};
}
void Material::setMainTextureOffset(const Vector2& o) {
    Vector4 st = GetVector(kMainTexST);
    SetVector(kMainTexST, {st.x, st.y, o.x, o.y});
}

// emission_ mirrors the "_EMISSION" keyword so that emissionEnabled() needs no string search; code
// that changes keywords_ has to keep the two in step. The check beforehand keeps the list free of
// duplicates.
void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
    if (keyword == "_EMISSION") emission_ = true;
}

void Material::DisableKeyword(std::string_view keyword) {
    keywords_.erase(std::remove(keywords_.begin(), keywords_.end(), keyword), keywords_.end());
    if (keyword == "_EMISSION") emission_ = false;
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

// Replaces rather than merges, so properties set only on this material are dropped. The name
// stays.
void Material::CopyPropertiesFromMaterial(const Material& other) {
    shader_ = other.shader_;
    props_ = other.props_;
    keywords_ = other.keywords_;
    renderQueue_ = other.renderQueue_;
    emission_ = other.emission_;
}

// An entry holding a texture counts as unset, and the fallback has zero alpha too.
Color MaterialPropertyBlock::GetColor(int id) const {
    const auto* e = props_.Find(id);
    return e && !e->texture ? Color(e->value) : Color(0, 0, 0, 0);
}
float MaterialPropertyBlock::GetFloat(std::string_view name) const { return GetVector(name).x; }
Vector4 MaterialPropertyBlock::GetVector(std::string_view name) const {
    const auto* e = props_.Find(Shader::PropertyToID(name));
    return e && !e->texture ? e->value : Vector4::zero;
}
std::shared_ptr<Texture2D> MaterialPropertyBlock::GetTexture(std::string_view name) const {
    const auto* e = props_.Find(Shader::PropertyToID(name));
    return e && e->texture ? e->tex : nullptr;
}

}  // namespace engine
