/*
 * Holds the GLSL text of four programs: surfaces, shadow depth, sky and the 2D canvas. Data runs
 * from vertex attributes at fixed locations, which the vertex arrays must match, through the
 * outputs of each vertex shader to the inputs of the same name in its fragment shader. The surface
 * and sky pairs do most of their lighting per vertex and leave the fragment stage to combine it.
 * The strings carry no #version line, so one must be put in front, and each macro tested by #if
 * needs a numeric value, 0 for off, since GLSL rejects undefined names there.
 */
#include "engine/render/GLShaders.h"

namespace engine::gl_shaders {

// Variants come from #defines put in front: LIT, SHADOWS (1 hard, 2 soft), SPECULAR, POINT_LIGHTS,
// FOG (1 linear, 2 exp, 3 exp2), ALPHA_MASK, EMISSION, TEXTURED. A software rasteriser pays for
// every instruction of every pixel (it runs both sides of a branch), so diffuse light and fog
// are worked out per vertex (the look is flat-shaded low-poly, so faces carry their own
// normals), each feature is compiled in only where it is used, and a pixel does little more
// than a texture read and the shadow test.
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
uniform vec3 uCameraPos;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uPointCount;
uniform vec4 uPointPos[8];    // xyz position, w range
uniform vec4 uPointColor[8];
uniform vec4 uFog;            // unused, density, start, end
out vec2 vUV;
out vec4 vColor;
out vec3 vAmbient;  // ambient and point lights
out vec3 vSun;      // the sun before shadowing
out float vFog;     // 1 clear, 0 all fog
out vec3 vShadow;   // shadow-map coordinates, 0..1 (the sun's projection is orthographic)
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vUV = aUV * uMainTexST.xy + uMainTexST.zw;
    vColor = aColor;
    vWorld = world.xyz;
    vNormal = n;
    vAmbient = vec3(1.0);
    vSun = vec3(0.0);
#if LIT
    vAmbient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
    vSun = uSunColor * max(dot(n, uSunDir), 0.0);
#if POINT_LIGHTS
    for (int i = 0; i < 8; ++i) {
        if (i >= uPointCount) break;
        vec3 d = uPointPos[i].xyz - world.xyz;
        float dist = length(d);
        float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        vAmbient += uPointColor[i].rgb * (max(dot(n, d / max(dist, 1e-4)), 0.0) * att * att);
    }
#endif
#endif
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz * 0.5 + 0.5;
    vFog = 1.0;
#if FOG > 0
    float dist = length(uCameraPos - world.xyz);
#if FOG == 1
    vFog = clamp((uFog.w - dist) / max(uFog.w - uFog.z, 1e-4), 0.0, 1.0);
#elif FOG == 2
    vFog = exp(-uFog.y * dist);
#else
    vFog = exp(-(uFog.y * dist) * (uFog.y * dist));
#endif
#endif
    gl_Position = uViewProj * world;
}
)";

// Squares the colours on the way in and takes the root on the way out, so an unlit 0.5 becomes
// 0.25 and returns as 0.5. Sun, ambient and fog colours are used as linear and aren't squared.
// Shadow strength scales only the darkening: a fully shadowed pixel at strength 0.7 keeps 0.3 of
// the sun, and its ambient light is untouched. Gloss sets the highlight's exponent, from 2^4 = 16
// at 0.3 to 2^11 = 2048 at 1, with a factor that brightens it as it narrows. Full metallic removes
// the diffuse part and tints the reflection with the albedo.
const char* const kSurfaceFragment = R"(
in vec2 vUV;
in vec4 vColor;
in vec3 vAmbient;
in vec3 vSun;
in float vFog;
in vec3 vShadow;
in vec3 vWorld;
in vec3 vNormal;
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
uniform vec3 uFogColor;

void main() {
    vec4 base = uColor * vColor;
#if TEXTURED
    vec4 tex = texture(uMainTex, vUV);
#if ALPHA_MASK
    base.a *= tex.r;
#else
    base *= tex;
#endif
#endif
    // Colours are sRGB; light adds up in (nearly) linear light with gamma 2.
    vec3 albedo = base.rgb * base.rgb;
    vec3 color = albedo;
#if LIT
    float sh = 1.0;
#if SHADOWS > 0
    vec3 p = vShadow;
#if SHADOWS == 1
    sh = texture(uShadowMap, p);
#else
    vec2 t = uShadowTexel;
    sh = 0.25 * (texture(uShadowMap, p + vec3(-0.9 * t.x, -0.4 * t.y, 0.0)) +
                 texture(uShadowMap, p + vec3(0.4 * t.x, -0.9 * t.y, 0.0)) +
                 texture(uShadowMap, p + vec3(0.9 * t.x, 0.4 * t.y, 0.0)) +
                 texture(uShadowMap, p + vec3(-0.4 * t.x, 0.9 * t.y, 0.0)));
#endif
    sh = 1.0 - uShadowStrength * (1.0 - sh);
#endif
    color = albedo * (1.0 - uMetallic) * (vAmbient + vSun * sh);
#if SPECULAR
    // A Blinn-Phong highlight plus the sky and ground seen in reflection.
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 specColor = mix(vec3(0.04), albedo, uMetallic);
    vec3 h = normalize(uSunDir + v);
    float power = exp2(uGloss * 10.0 + 1.0);
    float highlight = pow(max(dot(n, h), 0.0), power) * (power + 8.0) / 25.0;
    float f1 = 1.0 - max(dot(n, v), 0.0);
    float f2 = f1 * f1;
    float ry = reflect(-v, n).y;
    vec3 env = (ry >= 0.0 ? mix(uAmbientEquator, uAmbientSky, ry) : mix(uAmbientEquator, uAmbientGround, -ry)) * 1.4;
    color += (specColor + (1.0 - specColor) * (f2 * f2 * f1)) * env * uGloss +
             specColor * uSunColor * (highlight * max(dot(n, uSunDir), 0.0) * sh);
#endif
#endif
#if EMISSION
    color += uEmission * uEmission;
#endif
#if FOG > 0
    color = mix(uFogColor, color, vFog);
#endif
    fragColor = vec4(sqrt(max(color, vec3(0.0))), base.a);
}
)";

// Must place vertices just as kSurfaceVertex does for its shadow lookup: the light's matrix
// arrives here as uViewProj and there as uShadowMatrix. The lookup maps -1..1 to 0..1 without
// dividing by w, so the matrix has to stay orthographic.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

// The depth comes from the rasteriser; the constant colour carries no information.
const char* const kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky is a dome of unit directions drawn at the far plane. The gradient, the glow around the
// sun and the haze are worked out per vertex; a pixel reads the cloud cover once.
const char* const kSkyVertex = R"(
layout(location = 0) in vec3 aPosition;  // a unit direction
uniform mat4 uViewProjRotation;
uniform vec3 uSkyTint;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uCloudCover;
uniform vec4 uFogColor;  // rgb, a: haze amount (0 without fog)
out vec3 vColor;
out vec3 vDir;
out vec2 vUV;
out float vCloud;
void main() {
    vec3 d = aPosition;
    float h = d.y;
    vec3 col = h >= 0.0 ? mix(uHorizon, uSkyTint, sqrt(max(h, 0.0))) : mix(uHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
    float sd = max(dot(d, uSunDir), 0.0);
    float s2 = sd * sd;
    float s8 = s2 * s2 * s2 * s2;
    float s32 = s8 * s8 * s8 * s8;
    col += uSunColor * (s32 * 0.22 + s8 * 0.08);
    float haze = 1.0 - clamp(abs(h), 0.0, 1.0);
    float z2 = haze * haze;
    float z8 = z2 * z2 * z2 * z2;
    col = mix(col, uFogColor.rgb, z8 * z2 * uFogColor.a);
    vColor = col;
    vDir = d;
    vUV = d.xz / (max(h, 0.0) + 0.12) * 0.11;
    // Clouds thin out at the horizon and overhead.
    vCloud = clamp((h - 0.02) * 6.0, 0.0, 1.0) * clamp((0.85 - h) * 3.0, 0.0, 1.0) * (1.0 - z8 * z2 * uFogColor.a);
    vec4 p = uViewProjRotation * vec4(d, 1.0);
    gl_Position = p.xyww;
}
)";

// The colours arrive ready for display, so there is no square root here as in the surface shader.
// Cloud cover 0.5 with vCloud 0.5 moves the sky a quarter of the way to near-white. vCloud is 0 at
// heights up to 0.02 and from 0.85 up, so no clouds show there.
const char* const kSkyFragment = R"(
in vec3 vColor;
in vec3 vDir;
in vec2 vUV;
in float vCloud;
layout(location = 0) out vec4 fragColor;
uniform float uExposure;
uniform sampler2D uClouds;  // cloud cover, already thresholded
void main() {
    float c = texture(uClouds, vUV).r * vCloud;
    fragColor = vec4(mix(vColor, vec3(0.96, 0.97, 0.99), c) * uExposure, 1.0);
}
)";

// Maps pixels with the origin at the top left and y pointing down to clip space. On an 800 by 600
// screen (0, 0) becomes (-1, 1) and (400, 150) becomes (0, 0.5). The outputs are interpolated, so
// a value meant to be constant over a shape must be the same at all its vertices.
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

// vParams.y picks the mode: 0 multiplies by the texture, 1 takes its red channel as coverage, 2
// fills a rounded rectangle and 3 draws only its outline, vParams.z wide. vRect holds the position
// from the centre and the half size, vParams.x the corner radius. The distance d is negative
// inside and fades over one unit at the edge. With half size (50, 20) and radius 8, the point (50,
// 0) gives q = (8, -12), d = 0 and cover 0.5. For an outline of width 2, d = -5 gives 0, which
// empties the inside.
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
