/*
 * Does the OpenGL work of drawing: builds shader programs and buffers, mirrors meshes and textures
 * to the GPU, draws the 2D canvas and reads the screen back. Create sets up the shared Impl state,
 * and the Impl helpers extend it on demand: surface variants by flag set, GPU copies when an
 * asset's version changes, shadow and multisample targets when their size changes. Assets own
 * their GPU copies, and each copy watches the device's alive token, so either may be destroyed
 * first. Calls that reach GL need the device's context to be current on the calling thread.
 */
#include "engine/render/GLDevice.h"

#include <cmath>
#include <cstring>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/GLDeviceImpl.h"
#include "engine/render/GLShaders.h"
#include "engine/render/Screen.h"

namespace engine {

GLMeshData::~GLMeshData() {
    // Once the device has dropped its token these names no longer belong to a usable context, so
    // they are left alone.
    if (alive.expired()) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
}

GLTextureData::~GLTextureData() {
    if (!alive.expired()) glDeleteTextures(1, &id);
}

namespace {

const char* VersionLine() {
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // An ES context needs its own version line, and GLSL ES has no default precision for
    // sampler2DShadow, so it is declared here.
    if (v && std::strstr(v, "OpenGL ES")) return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

// Returns 0 with the log in error on failure. GL joins the three parts in order: #version has to
// come first, and the defines must precede the source that tests them.
GLuint Compile(GLenum type, const char* source, const std::string& defines, std::string& error) {
    const GLuint s = glCreateShader(type);
    const char* parts[3] = {VersionLine(), defines.c_str(), source};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Fills p.id and returns true once both stages compile and link; otherwise error says which step
// failed. The defines go to both stages, so they agree on the variant.
bool BuildProgram(GLProgram& p, const char* vs, const char* fs, std::string& error, const std::string& defines) {
    const GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, error);
    if (!v) return false;
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // The program keeps attached shaders alive, so deleting them here just means that they go away
    // together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        return false;
    }
    return true;
}

GLDevice::GLDevice() : impl_(std::make_unique<Impl>()) {}

// Returns null with the reason in error if a required program cannot be built. The device exists
// before the first build, so an early return runs ~GLDevice over what was made so far.
std::unique_ptr<GLDevice> GLDevice::Create(std::string& error) {
    std::unique_ptr<GLDevice> d(new GLDevice());
    Impl& m = *d->impl_;
    using namespace gl_shaders;
    if (!BuildProgram(m.depth, kDepthVertex, kDepthFragment, error) || !BuildProgram(m.sky, kSkyVertex, kSkyFragment, error) ||
        !BuildProgram(m.canvas, kCanvasVertex, kCanvasFragment, error)) {
        return nullptr;
    }
    // The richest variant must build, or the context cannot draw the game at all.
    using namespace surface_flags;
    if (!m.Surface(kLit | (2u << kShadowShift) | kSpecular | kPoints | (1u << kFogShift) | kEmission)) {
        error = "the surface shader does not compile";
        return nullptr;
    }
    // glUniform1i writes to the program in use, so this bind has to come first. DrawCanvas relies
    // on the sampler reading unit 0.
    glUseProgram(m.canvas.id);
    glUniform1i(m.canvas.Loc("uTexture"), 0);

    // The sky dome: rings of unit directions from just below the horizon to the zenith, dense
    // near the horizon where the gradient and the haze change fastest. Below it the clear colour
    // (the fog colour) shows, which the ground hides anyway.
    {
        std::vector<Vector3> dirs;
        std::vector<uint32_t> idx;
        const int seg = 48;
        const float elevations[] = {-4, -1, 1, 3, 6, 10, 15, 22, 31, 43, 58, 74, 90};
        const int rings = static_cast<int>(sizeof elevations / sizeof elevations[0]);
        for (int r = 0; r < rings; ++r) {
            const float e = elevations[r] * Mathf::Deg2Rad;
            // k runs to seg inclusive, so each ring has 49 vertices and the last repeats the
            // first. This closes the dome without wrapping indices.
            for (int k = 0; k <= seg; ++k) {
                const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(seg);
                dirs.push_back({std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)});
            }
        }
        for (int r = 0; r + 1 < rings; ++r) {
            for (int k = 0; k < seg; ++k) {
                // i0 and i1 are the same column in neighbouring rings, 49 apart. For r = 1, k = 2
                // they are 51 and 100, giving triangles (51, 100, 101) and (51, 101, 52).
                const uint32_t i0 = static_cast<uint32_t>(r * (seg + 1) + k), i1 = i0 + static_cast<uint32_t>(seg + 1);
                idx.insert(idx.end(), {i0, i1, i1 + 1, i0, i1 + 1, i0 + 1});
            }
        }
        m.skyIndexCount = static_cast<GLsizei>(idx.size());
        glGenVertexArrays(1, &m.skyVao);
        glGenBuffers(1, &m.skyVbo);
        glGenBuffers(1, &m.skyIbo);
        // The vertex array records the element buffer binding and the attribute setup, so it must
        // be bound before both. The two streams below follow the same order.
        glBindVertexArray(m.skyVao);
        glBindBuffer(GL_ARRAY_BUFFER, m.skyVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(Vector3)), dirs.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.skyIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
    }
    // The dynamic stream (particles, trails) with the mesh vertex layout.
    glGenVertexArrays(1, &m.dynVao);
    glGenBuffers(1, &m.dynVbo);
    glGenBuffers(1, &m.dynIbo);
    glBindVertexArray(m.dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.dynVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.dynIbo);
    // Attribute locations 0 to 3 and their formats match those in Impl::MeshData. Change both
    // together, or streamed and mesh geometry will reach a shader differently.
    const GLsizei stride = sizeof(RenderVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, uv)));
    glEnableVertexAttribArray(3);
    // The colour is four bytes, and GL_TRUE scales them to 0..1, so 255 arrives as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, color)));
    // The canvas stream.
    glGenVertexArrays(1, &m.canvasVao);
    glGenBuffers(1, &m.canvasVbo);
    glGenBuffers(1, &m.canvasIbo);
    glBindVertexArray(m.canvasVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.canvasVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.canvasIbo);
    const GLsizei cs = sizeof(Vertex2D);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<void*>(offsetof(Vertex2D, rect)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<void*>(offsetof(Vertex2D, params)));
    // Unbinding keeps later element buffer binds from changing the canvas vertex array.
    glBindVertexArray(0);
    // TextureId uses this texture wherever a null one is passed.
    m.white = std::make_unique<Texture2D>(1, 1);
    glUseProgram(m.sky.id);
    // The clouds sit on unit 2, clear of units 0 and 1, which Surface gives to the main texture
    // and the shadow map.
    glUniform1i(m.sky.Loc("uClouds"), 2);
    return d;
}

// The context must still be current, since the names are deleted directly. The white and cloud
// textures go later with impl_, and by then the token is gone, so their GPU copies make no GL
// calls.
GLDevice::~GLDevice() {
    Impl& m = *impl_;
    m.alive.reset();  // GPU copies still held by assets stop touching GL from here on
    for (auto& [flags, v] : m.surfaces) {
        // A variant that failed to build is stored as null.
        if (v) glDeleteProgram(v->program.id);
    }
    glDeleteProgram(m.depth.id);
    glDeleteProgram(m.sky.id);
    glDeleteProgram(m.canvas.id);
    GLuint vaos[] = {m.skyVao, m.dynVao, m.canvasVao};
    glDeleteVertexArrays(3, vaos);
    GLuint bufs[] = {m.dynVbo, m.dynIbo, m.canvasVbo, m.canvasIbo, m.skyVbo, m.skyIbo};
    glDeleteBuffers(6, bufs);
    if (m.shadowFbo) glDeleteFramebuffers(1, &m.shadowFbo);
    if (m.shadowTex) glDeleteTextures(1, &m.shadowTex);
    if (m.msaaFbo) glDeleteFramebuffers(1, &m.msaaFbo);
    GLuint rbs[] = {m.msaaColor, m.msaaDepth};
    // EnsureMsaa generates both renderbuffers together, so checking one name covers the pair.
    if (m.msaaColor) glDeleteRenderbuffers(2, rbs);
}

std::string GLDevice::rendererName() const {
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString can return null, and building a std::string from null is undefined, hence the
    // "?".
    return std::string(r ? r : "?") + ", " + (v ? v : "?");
}

// Finds or builds the surface shader for one combination of flags. Each combination becomes a set
// of #defines, so features are chosen at compile time; shadows and fog are two-bit fields with
// values 0 to 3, the rest are 0 or 1.
SurfaceVariant* GLDevice::Impl::Surface(uint32_t flags) {
    if (auto it = surfaces.find(flags); it != surfaces.end()) return it->second.get();
    using namespace surface_flags;
    const std::string defines = Format(
        "#define LIT {0}\n#define SHADOWS {1}\n#define SPECULAR {2}\n#define POINT_LIGHTS {3}\n#define FOG {4}\n"
        "#define ALPHA_MASK {5}\n#define EMISSION {6}\n#define TEXTURED {7}\n",
        (flags & kLit) ? 1 : 0, (flags >> kShadowShift) & 3u, (flags & kSpecular) ? 1 : 0, (flags & kPoints) ? 1 : 0,
        (flags >> kFogShift) & 3u, (flags & kAlphaMask) ? 1 : 0, (flags & kEmission) ? 1 : 0, (flags & kTextured) ? 1 : 0);
    auto v = std::make_unique<SurfaceVariant>();
    std::string error;
    if (!BuildProgram(v->program, gl_shaders::kSurfaceVertex, gl_shaders::kSurfaceFragment, error, defines)) {
        Debug::LogError("Surface shader variant failed: " + error);
        // Remembering the failure as null keeps the same flags from being compiled and logged
        // again on each request. Callers must handle a null result.
        surfaces.emplace(flags, nullptr);
        return nullptr;
    }
    const GLProgram& s = v->program;
    // The locations are matched by position, so this list must keep the order in which the fields
    // of u are declared.
    v->u = {s.Loc("uModel"),          s.Loc("uViewProj"),       s.Loc("uNormalMatrix"),   s.Loc("uShadowMatrix"),
            s.Loc("uMainTexST"),      s.Loc("uShadowNormalOffset"), s.Loc("uColor"),      s.Loc("uMainTex"),
            s.Loc("uEmission"),       s.Loc("uGloss"),          s.Loc("uMetallic"),       s.Loc("uCameraPos"),
            s.Loc("uAmbientSky"),     s.Loc("uAmbientEquator"), s.Loc("uAmbientGround"),  s.Loc("uSunDir"),
            s.Loc("uSunColor"),       s.Loc("uShadowMap"),      s.Loc("uShadowStrength"), s.Loc("uShadowTexel"),
            s.Loc("uPointCount"),     s.Loc("uPointPos"),       s.Loc("uPointColor"),     s.Loc("uFog"),
            s.Loc("uFogColor")};
    // Sampler units are program state, so setting them once here is enough; the program must be in
    // use for that.
    glUseProgram(s.id);
    glUniform1i(v->u.mainTex, 0);
    glUniform1i(v->u.shadowMap, 1);
    SurfaceVariant* raw = v.get();
    // The map owns the variant through a unique_ptr, so raw stays valid after the move and when
    // more variants are added.
    surfaces.emplace(flags, std::move(v));
    return raw;
}

// Returns the mesh's GPU copy, creating or refreshing it when needed. The vertex array may or may
// not be bound on return, depending on whether an upload took place, so callers bind it
// themselves.
GLMeshData* GLDevice::Impl::MeshData(const Mesh& mesh) {
    auto* data = dynamic_cast<GLMeshData*>(mesh.gpu.get());
    // A copy from a destroyed device, or from another one, holds names that mean nothing here, so
    // it is dropped and made anew.
    if (data && (data->alive.expired() || data->owner != this)) {
        mesh.gpu.reset();
        data = nullptr;
    }
    if (!data) {
        auto fresh = std::make_unique<GLMeshData>();
        fresh->alive = alive;
        fresh->owner = this;
        glGenVertexArrays(1, &fresh->vao);
        glGenBuffers(1, &fresh->vbo);
        glGenBuffers(1, &fresh->ibo);
        glBindVertexArray(fresh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
        const GLsizei stride = sizeof(RenderVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, color)));
        data = fresh.get();
        mesh.gpu = std::move(fresh);
    }
    // The version marks what was last uploaded; an unchanged mesh costs no more than this
    // comparison.
    if (data->version == mesh.version()) return data;
    data->version = mesh.version();
    const auto& pos = mesh.vertices();
    const auto& nrm = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    std::vector<RenderVertex> verts(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        verts[i].position = pos[i];
        // Normals, UVs and colours may be shorter than the positions or empty. The gaps get an
        // upward normal, zero UV and white, so each vertex is complete.
        verts[i].normal = i < nrm.size() ? nrm[i] : Vector3::up;
        verts[i].uv = i < uv.size() ? uv[i] : Vector2::zero;
        verts[i].color = i < col.size() ? Color32(col[i]) : Color32(255, 255, 255, 255);
    }
    std::vector<uint32_t> indices;
    data->subFirst.clear();
    data->subCount.clear();
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tris = mesh.GetTriangles(s);
        // The submeshes share one index buffer, and subFirst counts indices, not bytes: submeshes
        // of 6 and 3 indices give subFirst {0, 6} and subCount {6, 3}.
        data->subFirst.push_back(static_cast<uint32_t>(indices.size()));
        // A negative or too large index becomes 0, so the GPU is not sent past the end of the
        // vertex buffer.
        for (int i : tris) indices.push_back(i >= 0 && static_cast<size_t>(i) < pos.size() ? static_cast<uint32_t>(i) : 0u);
        data->subCount.push_back(static_cast<uint32_t>(tris.size()));
    }
    const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // Binding the vertex array brings its element buffer back with it. The array buffer is not
    // part of that state, so it is bound separately.
    glBindVertexArray(data->vao);
    glBindBuffer(GL_ARRAY_BUFFER, data->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(RenderVertex)), verts.data(), usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), usage);
    return data;
}

// Returns the GL name for a texture, uploading first if the version has changed. Without an upload
// nothing is bound, so the caller has to bind the name itself.
GLuint GLDevice::Impl::TextureId(const Texture2D* texture) {
    if (!texture) texture = white.get();
    auto* data = dynamic_cast<GLTextureData*>(texture->gpu.get());
    if (data && (data->alive.expired() || data->owner != this)) {
        texture->gpu.reset();
        data = nullptr;
    }
    if (!data) {
        auto fresh = std::make_unique<GLTextureData>();
        fresh->alive = alive;
        fresh->owner = this;
        glGenTextures(1, &fresh->id);
        data = fresh.get();
        texture->gpu = std::move(fresh);
    }
    if (data->version != texture->version()) {
        // Filter and wrap modes are applied along with the pixels, so a change to them takes
        // effect when version() changes.
        data->version = texture->version();
        glBindTexture(GL_TEXTURE_2D, data->id);
        // Rows are tightly packed. With GL's default alignment of 4, a 6 pixel wide Alpha8 row
        // would be read as 8 bytes and the image would shear.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool alpha = texture->format() == TextureFormat::Alpha8;
        // Alpha8 data lands in the red channel, so a shader must read its coverage from red.
        glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, texture->width(), texture->height(), 0,
                     alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texture->data().data());
        const bool mip = texture->filterMode() == FilterMode::Trilinear;
        if (mip) glGenerateMipmap(GL_TEXTURE_2D);
        const GLint mag = texture->filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        // Only Trilinear textures get mipmaps. The others need a filter without mipmaps, because
        // GL treats a texture whose levels are missing as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_LINEAR : mag);
        const GLint wrap = texture->wrapMode() == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return data->id;
}

void GLDevice::Impl::EnsureClouds(float cover) {
    cover = Mathf::Clamp01(cover);
    // Rebuilding means working through 65536 pixels and a new upload, so changes in cover smaller
    // than 0.001 keep the present texture.
    if (clouds && Mathf::Abs(cover - cloudCover) < 0.001f) return;
    cloudCover = cover;
    // Noise thresholded by the cover into soft-edged clouds, worked out once here instead of
    // for every sky pixel.
    auto noise = Texture2D::Noise(256, 6, Color::black, Color::white, 11);
    clouds = std::make_shared<Texture2D>(256, 256, TextureFormat::Alpha8);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const float n = noise->GetPixel(x, y).r;
            // Noise below 1 - cover is clear sky, and the next 0.2 fades in along a smoothstep.
            // With cover 0.4 and n 0.7, k is 0.5 and the stored value 127; from n 0.8 upwards the
            // cloud is solid.
            const float k = Mathf::Clamp01((n - (1.0f - cover)) / 0.2f);
            clouds->mutableData()[static_cast<size_t>(y * 256 + x)] = static_cast<uint8_t>(k * k * (3 - 2 * k) * 255.0f);
        }
    }
    clouds->Apply();
}

// Makes the square depth texture and its framebuffer, or resizes them when size changes.
// Framebuffer 0 is bound after a rebuild but not after the early return, so the shadow pass must
// bind its own target.
void GLDevice::Impl::EnsureShadowMap(int size) {
    if (shadowTex && shadowSize == size) return;
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    if (!shadowTex) glGenTextures(1, &shadowTex);
    shadowSize = size;
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparison mode makes a lookup return the result of a depth test instead of the depth, which
    // is what a sampler2DShadow needs.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    GLenum none = GL_NONE;
    // The framebuffer has depth only, so drawing and reading colour are switched off; otherwise it
    // would refer to a colour attachment that it lacks.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Keeps a multisampled colour and depth pair in step with the requested size and sample count. The
// names are generated once, and later changes just give them new storage.
void GLDevice::Impl::EnsureMsaa(int w, int h, int samples) {
    if (msaaFbo && msaaW == w && msaaH == h && msaaSamples == samples) return;
    if (!msaaFbo) {
        glGenFramebuffers(1, &msaaFbo);
        glGenRenderbuffers(1, &msaaColor);
        glGenRenderbuffers(1, &msaaDepth);
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for more than GL_MAX_SAMPLES is a GL error, so the count is capped. Both buffers use
    // the same s, as a framebuffer's attachments must agree.
    const int s = samples > maxSamples ? maxSamples : samples;
    msaaW = w;
    msaaH = h;
    // Stores the request, not the capped count. If 8 is asked for and 4 is the limit, the next
    // request for 8 still matches; storing 4 would reallocate on each call.
    msaaSamples = samples;
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws the canvas batches in list order over what is already on screen, so later batches cover
// earlier ones. On return blending is on, while depth testing, depth writes and culling are off,
// so the next pass must set its own state.
void GLDevice::DrawCanvas(const Canvas2D& canvas, int width, int height, RenderStats& stats) {
    Impl& m = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: drawing alpha 0.5 over 1
    // gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m.canvas.id);
    glUniform2f(m.canvas.Loc("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(m.canvasVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.canvasVbo);
    // The buffers are replaced whole on each call, so the driver can hand out new storage instead
    // of waiting for draws that still use the old.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvas.vertices().size() * sizeof(Vertex2D)),
                 canvas.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(canvas.indices().size() * sizeof(uint32_t)),
                 canvas.indices().data(), GL_STREAM_DRAW);
    // Unit 0 is the one the canvas sampler was given in Create. TextureId also binds on the active
    // unit when it uploads.
    glActiveTexture(GL_TEXTURE0);
    for (const auto& b : canvas.batches()) {
        if (b.indexCount == 0) continue;
        // A negative clip width means no clipping, while a width of 0 is a real clip that hides
        // the batch.
        if (b.clip.width >= 0) {
            glEnable(GL_SCISSOR_TEST);
            // GL measures the scissor box from the bottom edge and the canvas from the top. On a
            // 720 high screen, a clip with yMax 150 starts at 570.
            glScissor(static_cast<GLint>(b.clip.x), static_cast<GLint>(static_cast<float>(height) - b.clip.yMax()),
                      static_cast<GLsizei>(b.clip.width), static_cast<GLsizei>(b.clip.height));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, m.TextureId(b.texture.get()));
        // With an element buffer bound, the pointer argument is a byte offset: firstIndex 6
        // becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    // The scissor test also limits glClear, so leaving it on would confine the next clear to the
    // last clip.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

// Copies the screen as tightly packed RGBA with the top row first. Returns false for an empty
// screen, leaving rgba as it was but with width and height already set.
bool GLDevice::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    width = Screen::width();
    height = Screen::height();
    if (width <= 0 || height <= 0) return false;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The back buffer's contents are undefined after a swap, so call this after drawing and before
    // the frame is presented.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // GL delivers the bottom row first, so the rows are reversed: with height 3, output row 0
        // comes from raw row 2.
        std::memcpy(rgba.data() + static_cast<size_t>(y) * row, raw.data() + static_cast<size_t>(height - 1 - y) * row, row);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the screen is opaque
    return glGetError() == GL_NO_ERROR;
}

// Blocks until the GL commands issued so far have been completed.
void GLDevice::Finish() { glFinish(); }

}  // namespace engine
