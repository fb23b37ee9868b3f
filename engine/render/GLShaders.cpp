#include "engine/render/GLShaders.h"

namespace engine::gl_shaders {

const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform mat4 uShadowMatrix;
uniform vec4 uMainTexST;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(uNormalMatrix * aNormal);
    vUV = aUV * uMainTexST.xy + uMainTexST.zw;
    vColor = aColor;
    vShadow = uShadowMatrix * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Variants come from #defines put in front: LIT, SHADOWS (1 hard, 2 soft), SPECULAR, POINT_LIGHTS,
// FOG (1 linear, 2 exp, 3 exp2), ALPHA_MASK, EMISSION. Software rasterisers run both sides of
// every branch, so each feature is compiled in only where it is used.
const char* const kSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadow;
layout(location = 0) out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uEmission;
uniform float uGloss;
uniform float uMetallic;
uniform vec3 uCameraPos;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform int uPointCount;
uniform vec4 uPointPos[8];    // xyz position, w range
uniform vec4 uPointColor[8];
uniform vec4 uFog;            // unused, density, start, end
uniform vec3 uFogColor;

// Colours are sRGB; lighting runs in (nearly) linear light with gamma 2.
vec3 toLinear(vec3 c) { return c * c; }

vec3 hemisphere(float y) {
    return y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, y) : mix(uAmbientEquator, uAmbientGround, -y);
}

#if SHADOWS > 0
float shadowAt() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    float s;
#if SHADOWS == 1
    s = texture(uShadowMap, p);
#else
    vec2 t = uShadowTexel;
    s = texture(uShadowMap, p + vec3(-0.9 * t.x, -0.4 * t.y, 0.0));
    s += texture(uShadowMap, p + vec3(0.4 * t.x, -0.9 * t.y, 0.0));
    s += texture(uShadowMap, p + vec3(0.9 * t.x, 0.4 * t.y, 0.0));
    s += texture(uShadowMap, p + vec3(-0.4 * t.x, 0.9 * t.y, 0.0));
    s *= 0.25;
#endif
    // Outside the map (beyond the shadow distance) is lit.
    vec3 edge = step(vec3(0.0), p) * step(p, vec3(1.0));
    return mix(1.0, s, uShadowStrength * edge.x * edge.y * edge.z);
}
#endif

void main() {
    vec4 tex = texture(uMainTex, vUV);
#if ALPHA_MASK
    tex = vec4(1.0, 1.0, 1.0, tex.r);
#endif
    vec4 base = uColor * tex * vColor;
    vec3 albedo = toLinear(base.rgb);
    vec3 color = albedo;
#if LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uSunDir), 0.0);
#if SHADOWS > 0
    float sh = shadowAt();
#else
    float sh = 1.0;
#endif
    vec3 direct = uSunColor * (ndl * sh);
#if POINT_LIGHTS
    for (int i = 0; i < 8; ++i) {
        if (i >= uPointCount) break;
        vec3 d = uPointPos[i].xyz - vWorld;
        float dist = length(d);
        float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        direct += uPointColor[i].rgb * (max(dot(n, d / max(dist, 1e-4)), 0.0) * att * att);
    }
#endif
    color = albedo * (1.0 - uMetallic) * (hemisphere(n.y) + direct);
#if SPECULAR
    // A Blinn-Phong highlight plus the sky and ground seen in reflection.
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 specColor = mix(vec3(0.04), albedo, uMetallic);
    vec3 h = normalize(uSunDir + v);
    float power = exp2(uGloss * 10.0 + 1.0);
    float spec = pow(max(dot(n, h), 0.0), power) * (power + 8.0) / 25.0;
    float f1 = 1.0 - max(dot(n, v), 0.0);
    float f2 = f1 * f1;
    vec3 env = hemisphere(reflect(-v, n).y) * 1.4;
    color += (specColor + (1.0 - specColor) * (f2 * f2 * f1)) * env * uGloss + specColor * uSunColor * (spec * ndl * sh);
#endif
#endif
#if EMISSION
    color += toLinear(uEmission);
#endif
#if FOG > 0
    float dist = length(uCameraPos - vWorld);
#if FOG == 1
    float f = clamp((uFog.w - dist) / max(uFog.w - uFog.z, 1e-4), 0.0, 1.0);
#elif FOG == 2
    float f = exp(-uFog.y * dist);
#else
    float f = exp(-(uFog.y * dist) * (uFog.y * dist));
#endif
    color = mix(uFogColor, color, f);
#endif
    fragColor = vec4(sqrt(max(color, vec3(0.0))), base.a);
}
)";

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

const char* const kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = far.xyz / far.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Cheap enough for a software rasteriser: the clouds come from a tiling noise texture and the
// powers are repeated squares.
const char* const kSkyFragment = R"(
in vec3 vDir;
layout(location = 0) out vec4 fragColor;
uniform vec3 uSkyTint;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform float uCloudCover;
uniform float uExposure;
uniform vec4 uFogColor;  // rgb, a: haze amount (0 without fog)
uniform sampler2D uClouds;

void main() {
    vec3 d = normalize(vDir);
    float h = d.y;
    vec3 col = h >= 0.0 ? mix(uHorizon, uSkyTint, sqrt(max(h, 0.0)))
                        : mix(uHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
    float sd = max(dot(d, uSunDir), 0.0);
    float s2 = sd * sd;
    float s4 = s2 * s2;
    float s8 = s4 * s4;
    float s64 = s8 * s8;
    s64 = s64 * s64;
    s64 = s64 * s64;
    float disc = smoothstep(1.0 - uSunSize * 0.0012, 1.0 - uSunSize * 0.0008, sd);
    col += uSunColor * (disc * 1.5 + s64 * 0.25 + s4 * s2 * 0.06);
    // A thin cloud layer seen from below, thinning out overhead and at the horizon.
    vec2 uv = d.xz / (max(h, 0.0) + 0.12) * 0.11;
    float n = texture(uClouds, uv).r * 0.65 + texture(uClouds, uv * 2.7 + vec2(0.37, 0.71)).r * 0.35;
    float c = smoothstep(1.0 - uCloudCover, 1.15 - uCloudCover, n) * clamp((h - 0.02) * 6.0, 0.0, 1.0) *
              clamp((0.85 - h) * 3.0, 0.0, 1.0);
    col = mix(col, vec3(0.95, 0.96, 0.98) + uSunColor * (s8 * 0.05), c * 0.9);
    float haze = 1.0 - clamp(abs(h), 0.0, 1.0);
    float z2 = haze * haze;
    float z8 = z2 * z2;
    z8 = z8 * z8;
    col = mix(col, uFogColor.rgb, z8 * z2 * uFogColor.a);
    fragColor = vec4(col * uExposure, 1.0);
}
)";

const char* const kCanvasVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aRect;
layout(location = 4) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec4 vRect;
out vec4 vParams;
void main() {
    vUV = aUV;
    vColor = aColor;
    vRect = aRect;
    vParams = aParams;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const kCanvasFragment = R"(
in vec2 vUV;
in vec4 vColor;
in vec4 vRect;
in vec4 vParams;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
    vec4 t = texture(uTexture, vUV);
    vec4 c = vColor;
    float mode = vParams.y;
    if (mode < 0.5) {
        c *= t;
    } else if (mode < 1.5) {
        c.a *= t.r;
    } else {
        float r = vParams.x;
        vec2 q = abs(vRect.xy) - vRect.zw + r;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        float cover = clamp(0.5 - d, 0.0, 1.0);
        if (mode > 2.5) cover *= clamp(0.5 + d + vParams.z, 0.0, 1.0);
        c *= t;
        c.a *= cover;
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

}  // namespace engine::gl_shaders
