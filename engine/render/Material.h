#pragma once
// Materials: a shader by name plus named properties ("_Color", "_MainTex", "_EmissionColor",
// ...) and keywords ("_EMISSION"). Materials are shared assets (std::shared_ptr); a renderer
// hands out its own copies through materials(). A MaterialPropertyBlock overrides properties for
// one renderer without copying its material.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture2D.h"

namespace engine {

// How a shader draws; the backends map each kind to a program.
enum class ShaderKind { Lit, Unlit, Particle, Sky, Text };
enum class BlendMode { Opaque, Alpha, Additive };

struct ShaderPropertyDefault {
    std::string name;
    Vector4 value;        // colours as rgba, floats in x
    bool texture = false;
};

struct ShaderInfo {
    std::string name;
    ShaderKind kind = ShaderKind::Lit;
    BlendMode blend = BlendMode::Opaque;
    int renderQueue = 2000;  // < 2500 opaque, drawn front to back; above, blended back to front
    std::vector<ShaderPropertyDefault> properties;
};

class Shader {
public:
    // The built-in shaders: "Standard", "Standard (Transparent)", "Unlit", "Unlit/Transparent",
    // "Particles/Alpha", "Particles/Additive", "Skybox/Procedural", "Text". Null when unknown.
    static const ShaderInfo* Find(std::string_view name);
    static std::vector<std::string> Names();
    // A stable small id per property name, for fast lookups.
    static int PropertyToID(std::string_view name);
    static const std::string& IdToName(int id);
};

// Property values shared by materials and property blocks.
class ShaderProperties {
public:
    struct Entry {
        int id;
        bool texture;
        Vector4 value;
        std::shared_ptr<Texture2D> tex;
    };
    void SetVector(int id, const Vector4& v);
    void SetTexture(int id, std::shared_ptr<Texture2D> t);
    const Entry* Find(int id) const;
    const std::vector<Entry>& entries() const { return entries_; }
    void Clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
};

class Material : public Object {
public:
    // Unknown shader names fall back to "Standard" with a warning.
    explicit Material(std::string_view shader = "Standard");
    // A copy for one renderer: same shader, properties and keywords.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    const ShaderInfo& shader() const { return *shader_; }
    void setShader(std::string_view name);

    // Name-based and id-based access (ids from Shader::PropertyToID).
    void SetColor(std::string_view name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
    void SetColor(int id, const Color& c) { SetVector(id, Vector4(c)); }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const { return Color(GetVector(id)); }
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetFloat(int id, float v) { SetVector(id, {v, 0, 0, 0}); }
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const { return GetVector(id).x; }
    void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    void SetVector(std::string_view name, const Vector4& v) { SetVector(Shader::PropertyToID(name), v); }
    void SetVector(int id, const Vector4& v);
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> t) { SetTexture(Shader::PropertyToID(name), std::move(t)); }
    void SetTexture(int id, std::shared_ptr<Texture2D> t);
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
    std::shared_ptr<Texture2D> GetTexture(int id) const;
    // The shader declares it, or it has been set.
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
    bool HasProperty(int id) const;

    Color color() const { return GetColor(kColor); }
    void setColor(const Color& c) { SetColor(kColor, c); }
    std::shared_ptr<Texture2D> mainTexture() const { return GetTexture(kMainTex); }
    void setMainTexture(std::shared_ptr<Texture2D> t) { SetTexture(kMainTex, std::move(t)); }
    // "_MainTex_ST": tiling in xy, offset in zw.
    Vector2 mainTextureScale() const;
    void setMainTextureScale(const Vector2& s);
    Vector2 mainTextureOffset() const;
    void setMainTextureOffset(const Vector2& o);

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& shaderKeywords() const { return keywords_; }

    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue; }
    void setRenderQueue(int q) { renderQueue_ = q; }
    // Takes shader properties, keywords and queue from another material.
    void CopyPropertiesFromMaterial(const Material& other);

    const ShaderProperties& properties() const { return props_; }
    bool emissionEnabled() const { return emission_; }

    static const int kColor, kMainTex, kMainTexST, kEmissionColor;

private:
    const ShaderInfo* shader_;
    ShaderProperties props_;
    std::vector<std::string> keywords_;
    int renderQueue_ = -1;
    bool emission_ = false;
};

class MaterialPropertyBlock {
public:
    void SetColor(std::string_view name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
    void SetColor(int id, const Color& c) { props_.SetVector(id, Vector4(c)); }
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetFloat(int id, float v) { props_.SetVector(id, {v, 0, 0, 0}); }
    void SetVector(std::string_view name, const Vector4& v) { props_.SetVector(Shader::PropertyToID(name), v); }
    void SetVector(int id, const Vector4& v) { props_.SetVector(id, v); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> t) { props_.SetTexture(Shader::PropertyToID(name), std::move(t)); }
    // Unset properties read as zero (black) here; the material's value still applies when drawn.
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;
    float GetFloat(std::string_view name) const;
    Vector4 GetVector(std::string_view name) const;
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const;
    bool HasProperty(std::string_view name) const { return props_.Find(Shader::PropertyToID(name)) != nullptr; }
    bool isEmpty() const { return props_.empty(); }
    void Clear() { props_.Clear(); }
    const ShaderProperties& properties() const { return props_; }

private:
    ShaderProperties props_;
};

}  // namespace engine
