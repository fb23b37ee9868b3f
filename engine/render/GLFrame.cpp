// The 3D passes of the GL backend: per camera the shadow map, the clear, opaque draws (sorted by
// material), the sky at the far plane, then blended draws back to front.
#include "engine/render/GLDeviceImpl.h"
#include "engine/render/Material.h"

namespace engine {

namespace {

// The ids are looked up once during static initialisation, so the draw loops below compare ints
// and do no string lookups.
const int kGloss = Shader::PropertyToID("_Glossiness");
const int kMetallic = Shader::PropertyToID("_Metallic");
const int kSkyTint = Shader::PropertyToID("_SkyTint");
const int kHorizon = Shader::PropertyToID("_HorizonColor");
const int kGround = Shader::PropertyToID("_GroundColor");
const int kCloudCover = Shader::PropertyToID("_CloudCover");
const int kExposure = Shader::PropertyToID("_Exposure");

// The property from the renderer's block if it sets it, else from the material.
const ShaderProperties::Entry* Prop(const DrawItem& d, int id) {
    // An entry in the block hides the material's entry for the same id, whatever kind of value it
    // holds.
    if (d.block) {
        if (const auto* e = d.block->Find(id)) return e;
    }
    return d.material->properties().Find(id);
}
// Falls back to def when the property is missing, and also when the entry found is a texture,
// whose value is no vector. A texture entry in the block therefore yields def, not the material's
// vector.
Vector4 PropVector(const DrawItem& d, int id, const Vector4& def) {
    const auto* e = Prop(d, id);
    return e && !e->texture ? e->value : def;
}

// Fills out column by column, as glUniformMatrix3fv expects without transposing. With a scale of
// (2, 1, 1) the diagonal becomes (0.5, 1, 1), which tilts normals away from the stretched axis.
// The result isn't unit length; kSurfaceVertex normalises after multiplying.
void NormalMatrix(const Matrix4x4& m, float out[9]) {
    // Inverse transpose of the upper 3x3, so scaled objects keep correct normals.
    const Matrix4x4 inv = m.inverse();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv(c, r);
}

// Remembers the GL state last set in a view so repeated values cost no GL call. The cache is only
// right while direct GL calls on the same state also update it, or happen while the field is still
// -1.
struct DrawState {
    int blend = -1;  // BlendMode, -1 unknown
    int cull = -1;
    int depthWrite = -1;
};

// Sets the depth mask along with the blending: opaque draws write depth, blended ones only test
// it, so they don't hide one another. Returns early when the mode is unchanged, and then leaves
// the depth mask alone too.
void SetBlend(DrawState& st, BlendMode b) {
    const int v = static_cast<int>(b);
    if (st.blend == v) return;
    st.blend = v;
    if (b == BlendMode::Opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that blending over an opaque target keeps it opaque: source
        // 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75. The
        // additive mode leaves the target's alpha as it was.
        if (b == BlendMode::Alpha) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
    const int write = b == BlendMode::Opaque ? 1 : 0;
    if (st.depthWrite != write) {
        st.depthWrite = write;
        glDepthMask(write ? GL_TRUE : GL_FALSE);
    }
}

void SetCull(DrawState& st, bool twoSided) {
    const int v = twoSided ? 0 : 1;
    if (st.cull == v) return;
    st.cull = v;
    if (twoSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
}

}  // namespace

// All views draw into one target, each inside its own pixelRect, and a single resolve after the
// last view copies the multisampled image to framebuffer 0. The view loop relies on state set once
// up here, such as the winding and the depth test.
void GLDevice::DrawFrame(const FrameData& f, RenderStats& stats) {
    Impl& m = *impl_;
    glFrontFace(GL_CW);  // clockwise triangles face the viewer in our left-handed space
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    // The sky comes out at depth exactly 1, the same as a cleared depth buffer, so GL_LESS would
    // reject it.
    glDepthFunc(GL_LEQUAL);

    // Particles and trails of every view share one upload.
    glBindVertexArray(m.dynVao);
    // The array buffer binding isn't part of a vertex array, so it is made here. The index buffer
    // binding is part of it, which is why the index upload below needs dynVao bound and has no
    // bind of its own.
    glBindBuffer(GL_ARRAY_BUFFER, m.dynVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.dynamicVertices.size() * sizeof(RenderVertex)),
                 f.dynamicVertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.dynamicIndices.size() * sizeof(uint32_t)),
                 f.dynamicIndices.data(), GL_STREAM_DRAW);

    // antiAliasing doubles as the sample count; at 0 the views go straight to framebuffer 0.
    const bool msaa = f.antiAliasing > 0;
    if (msaa) m.EnsureMsaa(f.width, f.height, f.antiAliasing);
    const GLuint target = msaa ? m.msaaFbo : 0;

    for (const ViewData& v : f.views) {
        // Starts out unknown for each view, because the shadow and clear steps below change
        // blending and the depth mask directly.
        DrawState st;
        // 1. Shadow map.
        const bool shadows = v.shadows && !v.shadowCasters.empty();
        if (shadows) {
            m.EnsureShadowMap(v.shadowResolution);
            const GLint filter = v.smoothShadows ? GL_LINEAR : GL_NEAREST;
            // The filter belongs to the texture object, and views can differ in it, so it is set
            // again for each view with shadows.
            glBindTexture(GL_TEXTURE_2D, m.shadowTex);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo);
            glViewport(0, 0, m.shadowSize, m.shadowSize);
            // glClear obeys both the scissor rect and the depth mask. Scissoring has to be off and
            // depth writes on before the clear, or old depths would survive in the map.
            glDisable(GL_SCISSOR_TEST);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes the stored depth away from the light, more so on slopes, so that a lit
            // surface doesn't shadow itself. It is switched off after the loop because it would
            // shift the depths of the main pass as well.
            glPolygonOffset(1.5f, 3.0f);
            glUseProgram(m.depth.id);
            const GLint model = m.depth.Loc("uModel");
            glUniformMatrix4fv(m.depth.Loc("uViewProj"), 1, GL_FALSE, v.shadowViewProjection.data());
            for (const DrawItem& d : v.shadowCasters) {
                // A caster must have a mesh: unlike drawList, this loop has no path for geometry
                // in the shared dynamic buffers.
                GLMeshData* md = m.MeshData(*d.mesh);
                if (static_cast<size_t>(d.subMesh) >= md->subCount.size() || md->subCount[static_cast<size_t>(d.subMesh)] == 0) continue;
                SetCull(st, d.twoSided);
                glUniformMatrix4fv(model, 1, GL_FALSE, d.model.data());
                glBindVertexArray(md->vao);
                // subFirst counts indices while GL wants a byte offset, hence the 4 bytes per
                // index: first index 300 starts at byte 1200.
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(md->subCount[static_cast<size_t>(d.subMesh)]), GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(md->subFirst[static_cast<size_t>(d.subMesh)]) * 4));
                // Shadow draws count as draw calls, but their triangles aren't added to the
                // statistics.
                ++stats.drawCalls;
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
        }

        // 2. Clear the view's rect.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        // The rect goes to GL unflipped, so its y is measured from the bottom of the target.
        // Fractions are cut off by the casts.
        const auto x = static_cast<GLint>(v.pixelRect.x), y = static_cast<GLint>(v.pixelRect.y);
        const auto w = static_cast<GLsizei>(v.pixelRect.width), h = static_cast<GLsizei>(v.pixelRect.height);
        glViewport(x, y, w, h);
        // The viewport doesn't limit glClear, only the scissor rect does. Without it this clear
        // would wipe the views drawn earlier.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glDepthMask(GL_TRUE);
        st.depthWrite = 1;
        if (v.clearFlags == CameraClearFlags::Skybox || v.clearFlags == CameraClearFlags::SolidColor) {
            // The clear colour is stored as it is, with no shader to encode it, so the linear fog
            // colour is converted with gamma() first. The background is used unconverted.
            const Color c = v.clearFlags == CameraClearFlags::Skybox && f.fog ? f.fogColor.gamma() : v.background;
            glClearColor(c.r, c.g, c.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (v.clearFlags == CameraClearFlags::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);

        // 3. Draws. Each shader variant takes the view's uniforms the first time it is used
        //    in this view; materials set theirs when they change.
        ++m.viewStamp;
        // sunDirection points towards the sun, as the shader takes its dot product with the
        // normal. Without a sun, a black light from above lets the shaders run unchanged and add
        // nothing.
        const Vector3 sd = v.hasSun ? v.sunDirection.normalized() : Vector3::up;
        const Color sc = v.hasSun ? v.sunColor : Color(0, 0, 0, 1);
        // The values match the shader's SHADOWS define: 1 hard, 2 soft.
        const uint32_t shadowBits = shadows ? (v.softShadows ? 2u : 1u) : 0u;
        // The mode becomes the shader's FOG define and has two bits in the flags, 5 and 6. A value
        // above 3 would spill into kAlphaMask.
        const uint32_t fogBits = f.fog ? static_cast<uint32_t>(f.fogMode) : 0u;
        float pos[32] = {}, col[32] = {};
        const int count = static_cast<int>(v.pointLights.size());
        for (int i = 0; i < count; ++i) {
            const auto& p = v.pointLights[static_cast<size_t>(i)];
            pos[i * 4] = p.position.x;
            pos[i * 4 + 1] = p.position.y;
            pos[i * 4 + 2] = p.position.z;
            // The shader divides the distance by the range, so it must not be zero.
            pos[i * 4 + 3] = p.range > 0.01f ? p.range : 0.01f;
            col[i * 4] = p.color.r;
            col[i * 4 + 1] = p.color.g;
            col[i * 4 + 2] = p.color.b;
        }
        if (shadows) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, m.shadowTex);
        }
        // Unit 0 must be active from here on, since the material textures are bound to whichever
        // unit is active. Unit 1 holds the shadow map and unit 2 the clouds.
        glActiveTexture(GL_TEXTURE0);
        // Uniforms belong to a program, so each variant needs its own copy of the view's values.
        // Uniforms that a variant doesn't use have location -1, which GL ignores, so nothing is
        // checked here.
        auto viewUniforms = [&](const SurfaceUniforms& u) {
            glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, v.viewProjection.data());
            glUniform3f(u.cameraPos, v.cameraPosition.x, v.cameraPosition.y, v.cameraPosition.z);
            glUniform3f(u.ambientSky, f.ambientSky.r, f.ambientSky.g, f.ambientSky.b);
            glUniform3f(u.ambientEquator, f.ambientEquator.r, f.ambientEquator.g, f.ambientEquator.b);
            glUniform3f(u.ambientGround, f.ambientGround.r, f.ambientGround.g, f.ambientGround.b);
            glUniform3f(u.sunDir, sd.x, sd.y, sd.z);
            glUniform3f(u.sunColor, sc.r, sc.g, sc.b);
            if (shadows) {
                glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, v.shadowViewProjection.data());
                glUniform1f(u.shadowStrength, v.shadowStrength);
                glUniform2f(u.shadowTexel, 1.0f / static_cast<float>(m.shadowSize), 1.0f / static_cast<float>(m.shadowSize));
                // The normal offset grows with the texel size in world units.
                const float texelWorld = 2.0f / (v.shadowViewProjection(0, 0) * static_cast<float>(m.shadowSize));
                glUniform1f(u.shadowNormalOffset, texelWorld * (1.0f + v.shadowBias * 20.0f));
            } else {
                // The vertex shader works out vShadow even in variants without shadows, so it gets
                // harmless values.
                glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, Matrix4x4::identity.data());
                glUniform1f(u.shadowNormalOffset, 0.0f);
            }
            glUniform1i(u.pointCount, count);
            glUniform4fv(u.pointPos, 8, pos);
            glUniform4fv(u.pointColor, 8, col);
            glUniform4f(u.fog, 0.0f, f.fogDensity, f.fogStart, f.fogEnd);
            glUniform3f(u.fogColor, f.fogColor.r, f.fogColor.g, f.fogColor.b);
        };

        // These are shared by both drawList calls, so the transparent list carries on from the
        // state the opaque one left.
        SurfaceVariant* current = nullptr;
        const Material* lastMaterial = nullptr;
        const ShaderProperties* lastBlock = nullptr;
        const Texture2D* lastTexture = nullptr;
        bool first = true;
        auto drawList = [&](const std::vector<DrawItem>& list) {
            using namespace surface_flags;
            for (const DrawItem& d : list) {
                const ShaderInfo& sh = d.material->shader();
                const bool lit = sh.kind == ShaderKind::Lit;
                // Read for each item, ahead of the material check, because it helps to choose the
                // variant. A block can thus give two renderers with one material different
                // variants.
                const float gloss = PropVector(d, kGloss, {0.3f, 0, 0, 0}).x;
                uint32_t flags = (fogBits << kFogShift);
                if (lit) {
                    // Lit with soft shadows and fog mode 2 gives 1 | 2 << 1 | 2 << 5 = 69, before
                    // the other features. An item that doesn't receive shadows gets a variant
                    // without the shadow lookup.
                    flags |= kLit | ((d.receiveShadows ? shadowBits : 0u) << kShadowShift);
                    if (gloss > 0.05f) flags |= kSpecular;
                    if (count > 0) flags |= kPoints;
                }
                if (sh.kind == ShaderKind::Text) flags |= kAlphaMask;
                // The item's own texture wins, then the block's, then the material's.
                const Texture2D* tex = d.mainTexture;
                if (!tex) {
                    const auto* te = Prop(d, Material::kMainTex);
                    tex = te && te->texture ? te->tex.get() : nullptr;
                }
                if (tex) flags |= kTextured;
                if (d.material->emissionEnabled()) flags |= kEmission;
                SurfaceVariant* variant = m.Surface(flags);
                // A variant that fails to build drops its items; the others still draw.
                if (!variant) continue;
                if (variant != current) {
                    current = variant;
                    glUseProgram(variant->program.id);
                    if (variant->viewStamp != m.viewStamp) {
                        variant->viewStamp = m.viewStamp;
                        viewUniforms(variant->u);
                    }
                    // Material uniforms live in the program too, so a switch must send them again
                    // even if the material is the same.
                    first = true;
                }
                const SurfaceUniforms& u = variant->u;
                // Comparing the item's own texture is enough: one that comes from the block or
                // material can only differ when that pointer does.
                if (first || d.material != lastMaterial || d.block != lastBlock || d.mainTexture != lastTexture) {
                    first = false;
                    lastMaterial = d.material;
                    lastBlock = d.block;
                    lastTexture = d.mainTexture;
                    const Vector4 c = PropVector(d, Material::kColor, {1, 1, 1, 1});
                    glUniform4f(u.color, c.x, c.y, c.z, c.w);
                    const Vector4 st4 = PropVector(d, Material::kMainTexST, {1, 1, 0, 0});
                    glUniform4f(u.mainTexST, st4.x, st4.y, st4.z, st4.w);
                    const Vector4 e = PropVector(d, Material::kEmissionColor, Vector4::zero);
                    glUniform3f(u.emission, e.x, e.y, e.z);
                    glUniform1f(u.gloss, gloss);
                    glUniform1f(u.metallic, PropVector(d, kMetallic, {0, 0, 0, 0}).x);
                    if (tex) glBindTexture(GL_TEXTURE_2D, m.TextureId(tex));
                    // An opaque shader on a material at queue 2500 or above is blended: at 3000 it
                    // gets Alpha and stops writing depth, at 2000 it stays opaque.
                    const BlendMode blend = d.material->renderQueue() >= 2500 && sh.blend == BlendMode::Opaque ? BlendMode::Alpha : sh.blend;
                    SetBlend(st, blend);
                }
                // Set outside the material check because it varies by item.
                SetCull(st, d.twoSided);
                if (d.mesh) {
                    GLMeshData* md = m.MeshData(*d.mesh);
                    const auto sub = static_cast<size_t>(d.subMesh);
                    if (sub >= md->subCount.size() || md->subCount[sub] == 0) continue;
                    float nm[9];
                    NormalMatrix(d.model, nm);
                    glUniformMatrix4fv(u.model, 1, GL_FALSE, d.model.data());
                    glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, nm);
                    glBindVertexArray(md->vao);
                    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(md->subCount[sub]), GL_UNSIGNED_INT,
                                   reinterpret_cast<void*>(static_cast<uintptr_t>(md->subFirst[sub]) * 4));
                    stats.triangles += static_cast<int>(md->subCount[sub] / 3);
                } else {
                    if (d.indexCount == 0) continue;
                    static const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
                    // Dynamic vertices are already in world space, which lets the views share one
                    // upload. Their indices count from the start of the shared vertex buffer, as
                    // no base vertex is passed.
                    glUniformMatrix4fv(u.model, 1, GL_FALSE, Matrix4x4::identity.data());
                    glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, identity3);
                    glBindVertexArray(m.dynVao);
                    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                                   reinterpret_cast<void*>(static_cast<uintptr_t>(d.firstIndex) * 4));
                    stats.triangles += static_cast<int>(d.indexCount / 3);
                }
                ++stats.drawCalls;
            }
        };
        drawList(v.opaque);

        // 4. The sky fills what the opaque pass left at the far plane.
        if (v.skybox) {
            const Material& sky = *v.skybox;
            glUseProgram(m.sky.id);
            // Dropping the translation keeps the dome centred on the camera, so the sky doesn't
            // shift as the camera moves.
            Matrix4x4 rotOnly = v.view;
            rotOnly.SetColumn(3, {0, 0, 0, 1});
            const Matrix4x4 vpRot = v.projection * rotOnly;
            glUniformMatrix4fv(m.sky.Loc("uViewProjRotation"), 1, GL_FALSE, vpRot.data());
            auto c3 = [&](const char* name, int id) {
                const Vector4 c = sky.GetVector(id);
                glUniform3f(m.sky.Loc(name), c.x, c.y, c.z);
            };
            c3("uSkyTint", kSkyTint);
            c3("uHorizon", kHorizon);
            c3("uGround", kGround);
            // The sky shader writes its colours without encoding them, so the linear sun and fog
            // colours are converted here.
            const Color sunC = v.hasSun ? v.sunColor.gamma() : Color(0, 0, 0, 1);
            glUniform3f(m.sky.Loc("uSunDir"), sd.x, sd.y, sd.z);
            glUniform3f(m.sky.Loc("uSunColor"), sunC.r, sunC.g, sunC.b);
            glUniform1f(m.sky.Loc("uCloudCover"), sky.GetFloat(kCloudCover));
            glUniform1f(m.sky.Loc("uExposure"), sky.HasProperty(kExposure) ? sky.GetFloat(kExposure) : 1.0f);
            const Color fog = f.fogColor.gamma();
            // At the horizon the haze replaces at most 85% of the sky colour; 0 turns it off.
            glUniform4f(m.sky.Loc("uFogColor"), fog.r, fog.g, fog.b, f.fog ? 0.85f : 0.0f);
            SetBlend(st, BlendMode::Opaque);
            // SetBlend may just have turned depth writes on, so they go off after it, with the
            // cache kept in step.
            glDepthMask(GL_FALSE);
            st.depthWrite = 0;
            // The dome is seen from within, so culling is turned off and its winding doesn't
            // matter.
            SetCull(st, true);
            m.EnsureClouds(sky.GetFloat(kCloudCover));
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, m.TextureId(m.clouds.get()));
            glActiveTexture(GL_TEXTURE0);
            glBindVertexArray(m.skyVao);
            glDrawElements(GL_TRIANGLES, m.skyIndexCount, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            // The sky's program is bound now, so the next draw has to bind its variant again even
            // if it was the last one used. Its view uniforms are still valid through viewStamp.
            current = nullptr;
        }
        drawList(v.transparent);
        SetBlend(st, BlendMode::Opaque);
        // Needed besides SetBlend, which returns early if the mode is still Opaque after the sky
        // and would leave depth writes off.
        glDepthMask(GL_TRUE);
    }
    if (msaa) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Resolving samples needs source and target rects of equal size. The blit also obeys the
        // scissor test, which each view turns off after its clear.
        glBlitFramebuffer(0, 0, f.width, f.height, 0, 0, f.width, f.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
}

}  // namespace engine
