/*
 * Registers renderers, cameras, lights and particle systems, and turns them into per-camera draw
 * lists for the device. Render steps the effects, then builds a view per camera in depth order:
 * cull, add draws, sort, pick lights, fit the shadow map. Trails and particles of all views append
 * to shared vertex and index arrays that are cleared once a frame, and their draw items hold
 * ranges into them. Draw items carry raw pointers to meshes and materials, which must stay alive
 * until DrawFrame returns. EndFrame draws the canvas and serves a pending screenshot.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

namespace {

// registryIndex is both the membership flag and the slot in the list. Negative means unregistered,
// so adding an item twice does nothing, and an item can be in only one such list at a time.
template <typename T>
void AddTo(std::vector<T*>& list, T* item) {
    if (item->registryIndex >= 0) return;
    item->registryIndex = static_cast<int>(list.size());
    list.push_back(item);
}

// Swap-remove keeps removal O(1); the order of cameras is kept (main() takes the first).
template <typename T>
void RemoveFrom(std::vector<T*>& list, T* item, bool keepOrder) {
    const int i = item->registryIndex;
    // The slot must still hold this very item, so removing something that was never added, or was
    // already removed, has no effect.
    if (i < 0 || static_cast<size_t>(i) >= list.size() || list[static_cast<size_t>(i)] != item) return;
    if (keepOrder) {
        list.erase(list.begin() + i);
        // Items after the gap have moved down by one and need new indices: removing slot 1 of 4
        // renumbers slots 2 and 3 to 1 and 2.
        for (size_t k = static_cast<size_t>(i); k < list.size(); ++k) list[k]->registryIndex = static_cast<int>(k);
    } else {
        // The last item fills the gap: removing A from A, B, C leaves C, B. If the item is itself
        // last, it is written over itself and popped, and the final line must come afterwards to
        // mark it unregistered.
        list[static_cast<size_t>(i)] = list.back();
        list[static_cast<size_t>(i)]->registryIndex = i;
        list.pop_back();
    }
    item->registryIndex = -1;
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

Color32 ToBytes(const Color& c) { return Color32(c); }

}  // namespace

// Builds the fallback materials once, for particle systems and trails that have no material of
// their own.
RenderSystem::RenderSystem() {
    particleMaterial_ = std::make_shared<Material>("Particles/Alpha");
    particleMaterial_->setMainTexture(Texture2D::particleTexture());
    particleMaterial_->setName("Default-Particle");
    trailMaterial_ = std::make_shared<Material>("Particles/Alpha");
    trailMaterial_->setName("Default-Trail");
}

RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Get() {
    // With no Engine, callers share a static instance that lives until the program exits. It is a
    // separate object from the engine's module and shares none of its lists.
    if (!Engine::Exists()) {
        static RenderSystem standalone;
        return standalone;
    }
    Engine& e = Engine::Get();
    if (auto* rs = e.GetModule<RenderSystem>()) return *rs;
    return *e.AddModule(std::make_unique<RenderSystem>());
}

// Unlike Get, this creates nothing, so callers must handle null when there is no Engine or no
// module yet.
RenderSystem* RenderSystem::Find() { return Engine::Exists() ? Engine::Get().GetModule<RenderSystem>() : nullptr; }

void RenderSystem::Add(Renderer* r) {
    // The type is worked out once and stored, so the per-frame loops can branch on a value and use
    // static_cast. A renderer that matches none of these stays Other: it is still culled and
    // marked visible, but adds no draws.
    if (r->renderKind == Renderer::Kind::Other) {
        if (dynamic_cast<MeshRenderer*>(r)) r->renderKind = Renderer::Kind::Mesh;
        else if (dynamic_cast<TrailRenderer*>(r)) r->renderKind = Renderer::Kind::Trail;
        else if (dynamic_cast<TextMesh*>(r)) r->renderKind = Renderer::Kind::Text;
    }
    AddTo(renderers_, r);
}
void RenderSystem::Remove(Renderer* r) { RemoveFrom(renderers_, r, false); }
void RenderSystem::Add(Camera* c) { AddTo(cameras_, c); }
void RenderSystem::Remove(Camera* c) { RemoveFrom(cameras_, c, true); }
void RenderSystem::Add(Light* l) { AddTo(lights_, l); }
void RenderSystem::Remove(Light* l) { RemoveFrom(lights_, l, false); }
void RenderSystem::Add(ParticleSystem* p) { AddTo(particles_, p); }
void RenderSystem::Remove(ParticleSystem* p) { RemoveFrom(particles_, p, false); }

void RenderSystem::StepEffects() {
    const float dt = Time::deltaTime(), now = Time::time();
    // Indexing, unlike iterators, stays valid if a Step registers another system and the vector
    // reallocates.
    for (size_t i = 0; i < particles_.size(); ++i) particles_[i]->Step(dt);
    for (Renderer* r : renderers_) {
        if (r->renderKind == Renderer::Kind::Trail) static_cast<TrailRenderer*>(r)->Step(now);
        else if (r->renderKind == Renderer::Kind::Text) static_cast<TextMesh*>(r)->mesh();
    }
}

void RenderSystem::Render() {
    const auto t0 = std::chrono::steady_clock::now();
    // Advanced before any view is built, because BuildView stamps visible renderers with this
    // number.
    ++frame_;
    // In this case the effects are not stepped either, and the stats read zero.
    if (!device_ && !worksWithoutDevice_) {
        stats_ = {};
        return;
    }
    StepEffects();
    // Sorts a copy, since cameras_ must stay in registration order to match the stored indices.
    // The stable sort keeps cameras of equal depth in that order.
    std::vector<Camera*> order = cameras_;
    std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    FrameData& f = frame_data_;
    f.dynamicVertices.clear();
    f.dynamicIndices.clear();
    // Resizing keeps the existing views, so their lists reuse the memory of earlier frames.
    f.views.resize(order.size());
    const bool draw = device_ != nullptr;
    int visible = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        BuildView(*order[i], f.views[i], draw);
        // Counts draw items over all cameras: a mesh with three drawn submeshes seen by two
        // cameras adds six.
        visible += static_cast<int>(f.views[i].opaque.size() + f.views[i].transparent.size());
    }
    stats_ = {};
    stats_.visibleRenderers = visible;
    if (!draw) {
        stats_.prepareMs = Ms(t0, std::chrono::steady_clock::now());
        return;
    }
    f.width = Screen::width();
    f.height = Screen::height();
    f.antiAliasing = QualitySettings::antiAliasing();
    const float ai = RenderSettings::ambientIntensity();
    if (RenderSettings::ambientMode() == AmbientMode::Flat) {
        // Flat mode fills all three bands with one colour, so the device needs no separate case
        // for it. Colours are made linear before the intensity scales them.
        f.ambientSky = f.ambientEquator = f.ambientGround = RenderSettings::ambientLight().linear() * ai;
    } else {
        f.ambientSky = RenderSettings::ambientSkyColor().linear() * ai;
        f.ambientEquator = RenderSettings::ambientEquatorColor().linear() * ai;
        f.ambientGround = RenderSettings::ambientGroundColor().linear() * ai;
    }
    f.fog = RenderSettings::fog();
    f.fogMode = RenderSettings::fogMode();
    f.fogColor = RenderSettings::fogColor().linear();
    f.fogDensity = RenderSettings::fogDensity();
    f.fogStart = RenderSettings::fogStartDistance();
    f.fogEnd = RenderSettings::fogEndDistance();
    const auto t1 = std::chrono::steady_clock::now();
    device_->DrawFrame(f, stats_);
    const auto t2 = std::chrono::steady_clock::now();
    stats_.prepareMs = Ms(t0, t1);
    stats_.submitMs = Ms(t1, t2);
}

// Fills one view. The view object is reused between frames, so the lists are emptied first.
// Without drawing it stops after culling, which still marks renderers as visible.
void RenderSystem::BuildView(Camera& camera, ViewData& view, bool draw) {
    view.opaque.clear();
    view.transparent.clear();
    view.shadowCasters.clear();
    view.pointLights.clear();
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.viewProjection = view.projection * view.view;
    view.cameraPosition = camera.transform().position();
    view.pixelRect = camera.pixelRect();
    view.clearFlags = camera.clearFlags();
    view.background = camera.backgroundColor();
    std::shared_ptr<Material> sky = RenderSettings::skybox();
    // The raw pointer outlives the local shared_ptr because the settings store holds the material
    // too. The skybox must not be replaced before DrawFrame has run.
    view.skybox = camera.clearFlags() == CameraClearFlags::Skybox ? sky.get() : nullptr;
    const auto planes = GeometryUtility::CalculateFrustumPlanes(view.viewProjection);
    const LayerMask mask = camera.cullingMask();
    for (Renderer* r : renderers_) {
        if (!mask.Contains(r->gameObject().layer())) continue;
        if (!GeometryUtility::TestPlanesAABB(planes, r->bounds())) continue;
        r->MarkVisible(frame_);
        if (draw) AddRenderer(*r, view, camera);
    }
    if (!draw) return;
    for (ParticleSystem* ps : particles_) {
        // An empty system would otherwise produce a draw with no indices.
        if (ps->particleCount() == 0 || !mask.Contains(ps->gameObject().layer())) continue;
        if (!GeometryUtility::TestPlanesAABB(planes, ps->bounds())) continue;
        AddParticles(*ps, view);
    }
    // Opaque draws go near to far by their far edge, so big surfaces (ground, floors) come last
    // and early depth rejection saves the shading that software rasterisers pay per pixel;
    // equal distances keep draws of one material together.
    std::sort(view.opaque.begin(), view.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        const int qa = a.material->renderQueue(), qb = b.material->renderQueue();
        if (qa != qb) return qa < qb;
        if (a.distance != b.distance) return a.distance < b.distance;
        // Comparing addresses has no meaning as an order; it only brings equal materials, then
        // equal meshes, next to each other.
        if (a.material != b.material) return a.material < b.material;
        return a.mesh < b.mesh;
    });
    // Within a queue, blended draws go far to near so that nearer ones blend over what lies
    // behind: an item at 30 is drawn before one at 10.
    std::sort(view.transparent.begin(), view.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        const int qa = a.material->renderQueue(), qb = b.material->renderQueue();
        if (qa != qb) return qa < qb;
        return a.distance > b.distance;
    });
    // Must run before FitShadows, which reads the sun direction, shadow flag and map resolution
    // set here, and may turn the flag off again.
    CollectLights(view);
    FitShadows(view, camera);
}

void RenderSystem::AddRenderer(Renderer& r, ViewData& view, Camera& camera) {
    const Transform& t = r.transform();
    const Bounds bounds = r.bounds();
    const float distance = (bounds.center - view.cameraPosition).magnitude();
    // Centre distance plus the half diagonal of the bounds. A ground with extents 50, 0, 50 whose
    // centre is 10 away gets about 80.7, so it is drawn after a small crate at 20.
    const float farEdge = distance + bounds.extents.magnitude();
    auto place = [&](DrawItem& item) {
        // Queues below 2500 go to the opaque list and sort by far edge; the others keep the
        // distance to the centre.
        if (item.material->renderQueue() < 2500) item.distance = farEdge;
        (item.material->renderQueue() < 2500 ? view.opaque : view.transparent).push_back(item);
    };
    if (r.renderKind == Renderer::Kind::Mesh) {
        // Adds nothing to the visible draws, but FitShadows walks the renderers itself and still
        // finds it as a caster.
        if (r.shadowCastingMode() == ShadowCastingMode::ShadowsOnly) return;
        const Mesh* mesh = static_cast<MeshRenderer&>(r).drawnMesh();
        const auto& mats = r.sharedMaterials();
        if (!mesh || mats.empty()) return;
        // Submesh i uses material i and a surplus on either side is not drawn: 3 submeshes with 2
        // materials give 2 draws.
        const int n = std::min(mesh->subMeshCount(), static_cast<int>(mats.size()));
        for (int i = 0; i < n; ++i) {
            // An empty slot must be skipped, since both place and the sorts dereference the
            // material.
            if (!mats[static_cast<size_t>(i)]) continue;
            DrawItem item;
            item.mesh = mesh;
            item.subMesh = i;
            item.material = mats[static_cast<size_t>(i)].get();
            item.block = r.HasPropertyBlock() ? &r.propertyBlock().properties() : nullptr;
            item.model = t.localToWorldMatrix();
            item.distance = distance;
            item.receiveShadows = r.receiveShadows();
            place(item);
        }
        return;
    }
    if (r.renderKind == Renderer::Kind::Text) {
        auto& text = static_cast<TextMesh&>(r);
        const Mesh& mesh = text.mesh();
        if (mesh.vertexCount() == 0 || r.sharedMaterials().empty()) return;
        DrawItem item;
        item.mesh = &mesh;
        item.material = r.sharedMaterial().get();
        item.mainTexture = text.atlasTexture().get();
        // A billboard keeps its own position and scale but takes the camera's rotation, so its
        // matrix differs from view to view.
        item.model = text.billboard() ? Matrix4x4::TRS(t.position(), camera.transform().rotation(), t.lossyScale())
                                      : t.localToWorldMatrix();
        item.distance = distance;
        item.twoSided = true;
        // Text does not go through place: it is listed as transparent whatever its material's
        // queue.
        view.transparent.push_back(item);
        return;
    }
    if (r.renderKind == Renderer::Kind::Trail) {
        auto& trail = static_cast<TrailRenderer&>(r);
        // Works on a copy, so the object's current position can be added as the live end without
        // changing the stored trail.
        std::vector<TrailRenderer::Point> pts = trail.points();
        if (trail.emitting) pts.push_back({t.position(), trail.now()});
        if (pts.size() < 2) return;
        auto& vs = frame_data_.dynamicVertices;
        auto& is = frame_data_.dynamicIndices;
        const uint32_t base = static_cast<uint32_t>(vs.size()), first = static_cast<uint32_t>(is.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            const Vector3 p = pts[i].position;
            // The direction comes from the neighbouring points, clamped at the ends. With four
            // points, point 0 uses 0 to 1, point 2 uses 1 to 3 and point 3 uses 2 to 3.
            const Vector3 dir = (pts[std::min(i + 1, pts.size() - 1)].position - pts[i > 0 ? i - 1 : 0].position).normalized();
            const Vector3 across = trail.alignment == LineAlignment::TransformZ ? t.forward() : (view.cameraPosition - p);
            // At right angles to both the trail and the facing direction, so the ribbon turns its
            // flat side to the camera, or along the transform's forward axis. Because of the
            // camera case the geometry is rebuilt for each view.
            Vector3 side = Vector3::Cross(dir, across).normalized();
            const float age = trail.now() - pts[i].time;
            side *= trail.WidthAt(age) * 0.5f;
            const Color32 c = ToBytes(trail.ColorAt(age));
            // Spread by point count, not by length: five points give 0, 0.25, 0.5, 0.75 and 1. The
            // early return for fewer than two points keeps the divisor above zero.
            const float u = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
            vs.push_back({p - side, across.normalized(), {u, 0}, c});
            vs.push_back({p + side, across.normalized(), {u, 1}, c});
            if (i > 0) {
                // k is the first vertex of this point's pair, joined to the previous pair by two
                // triangles. For i = 1 and base 0, k is 2 and the triangles are 0, 1, 3 and 0, 3,
                // 2.
                const uint32_t k = base + static_cast<uint32_t>(i) * 2;
                is.insert(is.end(), {k - 2, k - 1, k + 1, k - 2, k + 1, k});
            }
        }
        DrawItem item;
        // With no mesh set, the item draws a range of the shared index array. Its indices already
        // include base, so they count from the start of the shared vertices.
        item.firstIndex = first;
        item.indexCount = static_cast<uint32_t>(is.size()) - first;
        item.material = r.sharedMaterial() ? r.sharedMaterial().get() : trailMaterial_.get();
        item.block = r.HasPropertyBlock() ? &r.propertyBlock().properties() : nullptr;
        item.distance = distance;
        item.twoSided = true;
        item.receiveShadows = false;
        view.transparent.push_back(item);
    }
}

// Writes a camera-facing quad per particle and one draw for the whole system. The quads depend on
// the camera axes, so they are built again for each view.
void RenderSystem::AddParticles(ParticleSystem& ps, ViewData& view) {
    auto& vs = frame_data_.dynamicVertices;
    auto& is = frame_data_.dynamicIndices;
    const uint32_t first = static_cast<uint32_t>(is.size());
    // Camera axes from the view matrix rows (view space is right-handed, x right, y up).
    const Vector3 right{view.view(0, 0), view.view(0, 1), view.view(0, 2)};
    const Vector3 up{view.view(1, 0), view.view(1, 1), view.view(1, 2)};
    const Vector3 toCamera{view.view(2, 0), view.view(2, 1), view.view(2, 2)};
    for (const Particle& p : ps.particles()) {
        const Vector3 c = ps.WorldPosition(p);
        const float half = ps.CurrentSize(p) * 0.5f;
        const float rot = p.rotation * Mathf::Deg2Rad;
        const float cs = std::cos(rot), sn = std::sin(rot);
        // Turns the two axes within the screen plane and scales them to half the size. At 90
        // degrees r points along up and u along minus right.
        const Vector3 r = (right * cs + up * sn) * half, u = (up * cs - right * sn) * half;
        const Color32 col = ToBytes(ps.CurrentColor(p));
        const uint32_t base = static_cast<uint32_t>(vs.size());
        vs.push_back({c - r - u, toCamera, {0, 0}, col});
        vs.push_back({c - r + u, toCamera, {0, 1}, col});
        vs.push_back({c + r + u, toCamera, {1, 1}, col});
        vs.push_back({c + r - u, toCamera, {1, 0}, col});
        is.insert(is.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    DrawItem item;
    item.firstIndex = first;
    item.indexCount = static_cast<uint32_t>(is.size()) - first;
    item.material = ps.material ? ps.material.get() : particleMaterial_.get();
    // One distance stands for the whole system, so it sorts against other draws as a unit and its
    // particles keep their stored order.
    item.distance = (ps.bounds().center - view.cameraPosition).magnitude();
    item.twoSided = true;
    item.receiveShadows = false;
    view.transparent.push_back(item);
}

// Picks the sun and the point lights for one view. The sun from RenderSettings wins if it is
// active and directional; otherwise the brightest registered directional light is taken, and on a
// tie the one met first.
void RenderSystem::CollectLights(ViewData& view) {
    Light* sun = RenderSettings::sun();
    if (sun && (!sun->isActiveAndEnabled() || sun->type() != LightType::Directional)) sun = nullptr;
    const bool chosen = sun != nullptr;
    std::vector<Light*> points;
    for (Light* l : lights_) {
        if (l->type() != LightType::Directional) points.push_back(l);
        else if (!chosen && (!sun || l->intensity() > sun->intensity())) sun = l;
    }
    view.hasSun = sun != nullptr;
    // The view still holds last frame's values, so without a sun this reset is what makes
    // FitShadows return at once.
    view.shadows = false;
    if (sun) {
        // Negated, so the stored vector points towards the light rather than along its rays.
        view.sunDirection = -sun->transform().forward();
        view.sunColor = sun->color().linear() * sun->intensity();
        const ShadowQuality q = QualitySettings::shadows();
        view.shadows = sun->shadows() != LightShadows::None && q != ShadowQuality::Disable;
        // The light and the quality level must both allow smoothing. A soft light on Medium casts
        // unsmoothed shadows, on High gets smoothShadows only, and on Ultra gets softShadows as
        // well.
        view.smoothShadows = sun->shadows() == LightShadows::Soft && q == ShadowQuality::All;
        view.softShadows = view.smoothShadows && QualitySettings::current().softShadows;
        view.shadowStrength = sun->shadowStrength();
        view.shadowBias = sun->shadowBias();
        view.shadowResolution = QualitySettings::shadowResolution();
    }
    const Vector3 cam = view.cameraPosition;
    std::sort(points.begin(), points.end(), [&](const Light* a, const Light* b) {
        return (a->transform().position() - cam).sqrMagnitude() < (b->transform().position() - cam).sqrMagnitude();
    });
    // A negative count converted to size_t would become huge, hence the max. The nearest lights
    // win whatever their intensity, and at most 8 are taken even if a level asks for more.
    const size_t limit = static_cast<size_t>(std::max(0, QualitySettings::pixelLightCount()));
    for (size_t i = 0; i < points.size() && i < limit && i < 8; ++i) {
        const Light* l = points[i];
        view.pointLights.push_back({l->transform().position(), l->range(), l->color().linear() * l->intensity()});
    }
}

void RenderSystem::FitShadows(ViewData& view, Camera& camera) {
    if (!view.shadows) return;
    // The part of the view frustum that gets shadows, as a sphere.
    const float dist = std::min(QualitySettings::shadowDistance(), camera.farClipPlane());
    Vector3 corners[8];
    int n = 0;
    // Takes the four corners at the near plane and four at the shadow distance. The sphere around
    // them keeps its radius when the camera turns, which a box fitted in light space would not.
    for (float z : {camera.nearClipPlane(), dist}) {
        for (float x : {0.0f, 1.0f})
            for (float y : {0.0f, 1.0f}) corners[n++] = camera.ViewportToWorldPoint({x, y, z});
    }
    Vector3 centre = Vector3::zero;
    for (const auto& c : corners) centre += c / 8.0f;
    float radius = 0.0f;
    for (const auto& c : corners) radius = std::max(radius, (c - centre).magnitude());

    // Light space: x and y across the light, looking along it.
    const Vector3 L = view.sunDirection.normalized();
    // LookRotation needs an up vector that is not parallel to the view direction, so a light
    // shining almost straight down or up uses forward instead.
    const Quaternion lightRotation = Quaternion::LookRotation(-L, std::abs(L.y) > 0.99f ? Vector3::forward : Vector3::up);
    // In this space z grows along the light's rays, so a smaller z is nearer the light.
    const Matrix4x4 toLight = Matrix4x4::TRS(Vector3::zero, lightRotation, Vector3::one).inverse();
    const Vector3 c = toLight.MultiplyPoint3x4(centre);
    const float sx0 = c.x - radius, sx1 = c.x + radius, sy0 = c.y - radius, sy1 = c.y + radius;

    // Casters whose shadows can fall into that sphere; the map only needs to cover them.
    float x0 = Mathf::Infinity, x1 = Mathf::NegativeInfinity, y0 = Mathf::Infinity, y1 = Mathf::NegativeInfinity;
    float zMin = Mathf::Infinity;
    const LayerMask mask = camera.cullingMask();
    // Goes through all registered renderers, not the culled lists, because an object outside the
    // camera's view can still throw a shadow into it.
    for (Renderer* r : renderers_) {
        if (r->renderKind != Renderer::Kind::Mesh || r->shadowCastingMode() == ShadowCastingMode::Off) continue;
        if (!mask.Contains(r->gameObject().layer())) continue;
        const Mesh* mesh = static_cast<MeshRenderer*>(r)->drawnMesh();
        if (!mesh) continue;
        const Bounds lb = TransformBounds(r->bounds(), toLight);
        const Vector3 lo = lb.min(), hi = lb.max();
        // Drops boxes beside the sphere or wholly beyond it along the light. There is no limit on
        // the side towards the light, since a caster can be any distance in front.
        if (hi.x < sx0 || lo.x > sx1 || hi.y < sy0 || lo.y > sy1 || lo.z > c.z + radius) continue;
        // Clamped to the sphere, so a ground spanning -500 to 500 under a sphere spanning -60 to
        // 60 adds only -60 to 60 to the map.
        x0 = std::min(x0, std::max(lo.x, sx0));
        x1 = std::max(x1, std::min(hi.x, sx1));
        y0 = std::min(y0, std::max(lo.y, sy0));
        y1 = std::max(y1, std::min(hi.y, sy1));
        zMin = std::min(zMin, lo.z);
        for (int i = 0; i < mesh->subMeshCount(); ++i) {
            DrawItem item;
            item.mesh = mesh;
            item.subMesh = i;
            item.model = r->transform().localToWorldMatrix();
            item.twoSided = r->shadowCastingMode() == ShadowCastingMode::TwoSided;
            view.shadowCasters.push_back(item);
        }
    }
    // With no casters the box limits are still infinite, so this must return before they are used.
    if (view.shadowCasters.empty()) {
        view.shadows = false;
        return;
    }
    // A square box around the casters, its size rounded up to steps of 1/8 of a power of two and
    // its centre snapped to whole texels, so the shadow edges keep still as things move.
    const float res = static_cast<float>(view.shadowResolution);
    float half = std::max(x1 - x0, y1 - y0) * 0.5f + 0.25f;
    // With casters 21 wide, half is 10.75; the next power of two is 16, the step is 2 and half
    // becomes 12. The 0.25 added above also keeps log2 away from zero.
    const float step = std::exp2(std::ceil(std::log2(half))) / 8.0f;
    half = std::ceil(half / step) * step;
    const float texel = 2.0f * half / res;
    const float cx = std::round((x0 + x1) * 0.5f / texel) * texel, cy = std::round((y0 + y1) * 0.5f / texel) * texel;
    // From the caster nearest the light to well past the sphere (receivers beyond the far side
    // would read as shadowed).
    const float zNear = std::min(zMin, c.z - radius) - 1.0f;
    // With c.z = 0, radius 50 and the nearest caster at -80, zNear is -81 and the depth is 331.
    const float depth = c.z + radius + 200.0f - zNear;
    // GL's view looks down -z: move the near side to the origin, then flip z.
    const Matrix4x4 lightView = Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::Translate({-cx, -cy, -zNear}) * toLight;
    // Matrices apply right to left, so a point 5 beyond zNear ends up at z = -5 in the light's
    // view, inside the 0 to depth range.
    view.shadowViewProjection = Matrix4x4::Ortho(-half, half, -half, half, 0.0f, depth) * lightView;
}

// Draws the canvas before reading pixels, so screenshots include it. The canvas is cleared even
// without a device, or its contents would pile up from frame to frame.
void RenderSystem::EndFrame() {
    Canvas2D& canvas = Canvas2D::Get();
    if (device_ && !canvas.empty()) device_->DrawCanvas(canvas, Screen::width(), Screen::height(), stats_);
    canvas.Clear();
    if (screenshotPath_.empty()) return;
    const std::string path = std::move(screenshotPath_);
    // The request is dropped before any work, so it is tried once whether or not it succeeds. The
    // explicit clear is needed because a moved-from string has unspecified contents.
    screenshotPath_.clear();
    screenshotOk_ = false;
    if (!device_) {
        Debug::LogWarning(Format("No display: screenshot {0} not written", path));
        return;
    }
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    std::string error;
    // If ReadPixels fails, WritePNG is not called and error stays empty, which is why the message
    // below has a fallback text.
    if (!device_->ReadPixels(pixels, w, h) || !WritePNG(path, w, h, pixels, error)) {
        Debug::LogError(Format("Screenshot {0} failed: {1}", path, error.empty() ? "could not read the frame" : error));
        return;
    }
    screenshotOk_ = true;
    Debug::Log(Format("Screenshot {0} ({1}x{2})", path, w, h));
}

// Drops what the outgoing scene applied, so a following scene without a SceneRenderSettings
// component starts from the defaults.
void RenderSystem::OnSceneUnloading(Scene&) { RenderSettings::ResetToDefaults(); }

}  // namespace engine
