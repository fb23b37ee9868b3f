// Copying objects: templates into the scene, or live objects (inactive ones too).
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// A copied component whose fields are still to be filled. Pass 1 collects these and pass 2 works
// through them, without looking the type up again.
struct CopyJob {
    const Component* source;
    Component* target;
    const TypeInfo* type;
};
}  // namespace

GameObject* Engine::CopyInert(const GameObject& original, Scene& scene, CopyContext& ctx) {
    std::vector<CopyJob> jobs;
    // Pass 1: the structure, so every reference target exists before fields are copied.
    auto build = [&](auto& self, const GameObject& src, GameObject* into) -> GameObject* {
        GameObject* go = NewObject(src.name(), scene);
        go->tag_ = src.tag_;
        go->layer_ = src.layer_;
        // The layer was written directly, past setLayer, so the version has to be moved on by
        // hand.
        ++GameObject::layerVersion_;
        go->activeSelf_ = src.activeSelf_;
        Transform& t = go->transform();
        t.localPosition_ = src.transform().localPosition_;
        t.localRotation_ = src.transform().localRotation_;
        t.localScale_ = src.transform().localScale_;
        // Object, Transform and components are all entered in the map, so a field that refers to
        // any of them can be pointed at the copy. A reference from a child to the copied root thus
        // ends at the new root.
        ctx.map[&src] = go;
        ctx.map[&src.transform()] = &t;
        if (into) {
            // Removing the last entry is right only while NewObject has just appended this object.
            // Nothing that adds a root to the scene may come between the two.
            scene.roots_.pop_back();  // NewObject put it at the root
            t.parent_ = &into->transform();
            ++Transform::parentingVersion_;
            into->transform().children_.push_back(&t);
        }
        // Slot 0 is the Transform, which the constructor has already made and whose values were
        // copied above.
        for (size_t i = 1; i < src.components_.size(); ++i) {
            const Component* sc = src.components_[i].get();
            if (sc->IsPendingDestroy()) continue;
            const TypeInfo* type = TypeRegistry::Get().Of(*sc);
            if (!type || !type->createComponent) {
                Debug::LogError(Format("Instantiate: a component of '{0}' has no registered type and was not copied", src.name()));
                continue;
            }
            Component* c = AttachInert(*go, type->createComponent());
            // Set directly, so that no enable callback runs on a copy that is not awake yet.
            c->enabled_ = sc->enabled_;
            ctx.map[sc] = c;
            jobs.push_back({sc, c, type});
        }
        // Children are visited in order, so the copy keeps the sibling order. Those waiting for
        // destruction are left out with all their descendants.
        for (Transform* child : src.transform().children_) {
            if (!child->gameObject().IsPendingDestroy()) self(self, child->gameObject(), go);
        }
        return go;
    };
    GameObject* root = build(build, original, nullptr);
    // Pass 2: field values, with references into the copied hierarchy remapped.
    for (const CopyJob& job : jobs) job.type->CopyFields(*job.source, *job.target, ctx);
    return root;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays,
                                CopyContext* copies, const Pose* pose) {
    CopyContext local;
    CopyContext& ctx = copies ? *copies : local;
    // Under a parent the copy joins the parent's scene, which need not be the active one.
    Scene& scene = parent ? *parent->gameObject().scene() : *active_;
    GameObject* root = CopyInert(original, scene, ctx);
    root->setName(original.name() + "(Clone)");
    Transform& rt = root->transform();
    // The copy is still a root here, so its local values are its world values. An original of
    // scale 1.5 under a parent of scale 2 gives a copy of scale 3. With a parent and
    // worldPositionStays false, the local values from CopyInert stay and a pose is not used.
    if (!parent || worldPositionStays) {
        rt.localPosition_ = pose ? pose->position : original.transform().position();
        rt.localRotation_ = pose ? pose->rotation : original.transform().rotation();
        rt.localScale_ = original.transform().lossyScale();
        rt.MarkDirty();
    }
    if (parent) {
        // Parenting comes after the placement, so with worldPositionStays the world pose set above
        // is the one that is kept, and the copy wakes in its final place.
        rt.SetParent(parent, worldPositionStays);  // wakes the copy through OnActiveChanged
    } else {
        Activate(*root);
    }
    return root;
}

GameObject* Instantiate(const GameObject* original) {
    if (!original) return nullptr;
    return Engine::Get().Instantiate(*original, nullptr, true);
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool instantiateInWorldSpace) {
    if (!original) return nullptr;
    return Engine::Get().Instantiate(*original, parent, instantiateInWorldSpace);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    if (!original) return nullptr;
    const Engine::Pose pose{position, rotation};
    // The flag must be true here: with a parent and false, the engine would ignore the pose.
    return Engine::Get().Instantiate(*original, parent, true, nullptr, &pose);
}

}  // namespace engine
