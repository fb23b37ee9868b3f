#include "engine/physics/PhysicsContacts.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsActor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail {

namespace {

// Bullet keeps points a little apart before they touch; only these count as contact.
constexpr float kTouchDistance = 0.005f;

uint64_t PairKey(const Collider* a, const Collider* b) {
    const auto x = static_cast<uint32_t>(a->GetInstanceID());
    const auto y = static_cast<uint32_t>(b->GetInstanceID());
    return (static_cast<uint64_t>(x) << 32) | y;
}

enum class EventKind { TriggerEnter, TriggerExit, Enter, Stay, Exit };

struct Event {
    EventKind kind;
    Ref<Collider> a;
    Ref<Collider> b;
    std::vector<ContactPoint> points;
    Vector3 impulse;
};

Vector3 BodyVelocity(const Collider* c) {
    const Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
    return rb ? rb->velocityBeforeStep() : Vector3::zero;
}

// Components of the collider's object, then of its body's object (once each).
template <typename F>
void SendTo(Collider& c, F&& call) {
    std::vector<Ref<Component>> targets;
    auto collect = [&](GameObject& go) {
        if (!go.activeInHierarchy()) return;
        for (const auto& comp : go.components()) {
            if (!comp->IsPendingDestroy()) targets.emplace_back(comp.get());
        }
    };
    collect(c.gameObject());
    Rigidbody* rb = c.attachedRigidbody();
    if (rb && &rb->gameObject() != &c.gameObject()) collect(rb->gameObject());
    for (auto& t : targets) {
        if (Component* comp = t; comp && !comp->IsPendingDestroy()) call(*comp);
    }
}

Collision MakeCollision(Collider& self, Collider& other, const std::vector<ContactPoint>& pointsFromA, bool selfIsA,
                        const Vector3& impulseOnA) {
    Collision col;
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    col.gameObject = &other.gameObject();
    col.transform = &other.transform();
    col.contacts.reserve(pointsFromA.size());
    for (const ContactPoint& p : pointsFromA) {
        ContactPoint q = p;
        q.thisCollider = &self;
        q.otherCollider = &other;
        if (!selfIsA) q.normal = -q.normal;
        col.contacts.push_back(q);
    }
    col.impulse = selfIsA ? impulseOnA : -impulseOnA;
    col.relativeVelocity = BodyVelocity(&self) - BodyVelocity(&other);
    return col;
}

void Dispatch(Event& e) {
    Collider* a = e.a;
    Collider* b = e.b;
    if (!a || !b) return;
    switch (e.kind) {
        case EventKind::TriggerEnter:
            SendTo(*a, [&](Component& c) { if (Collider* o = e.b) c.OnTriggerEnter(*o); });
            if ((a = e.a) && (b = e.b)) SendTo(*b, [&](Component& c) { if (Collider* o = e.a) c.OnTriggerEnter(*o); });
            break;
        case EventKind::TriggerExit:
            SendTo(*a, [&](Component& c) { if (Collider* o = e.b) c.OnTriggerExit(*o); });
            if ((a = e.a) && (b = e.b)) SendTo(*b, [&](Component& c) { if (Collider* o = e.a) c.OnTriggerExit(*o); });
            break;
        case EventKind::Enter:
        case EventKind::Stay:
        case EventKind::Exit: {
            const Collision forA = MakeCollision(*a, *b, e.points, true, e.impulse);
            const Collision forB = MakeCollision(*b, *a, e.points, false, e.impulse);
            auto call = [&](Component& c, const Collision& col) {
                if (e.kind == EventKind::Enter) c.OnCollisionEnter(col);
                else if (e.kind == EventKind::Stay) c.OnCollisionStay(col);
                else c.OnCollisionExit(col);
            };
            SendTo(*a, [&](Component& c) { call(c, forA); });
            if ((a = e.a) && (b = e.b)) SendTo(*b, [&](Component& c) { call(c, forB); });
            break;
        }
    }
}

}  // namespace

void ContactTracker::Forget(const Collider* c) {
    auto gone = [c](const ContactPair& p) { return p.a == c || p.b == c; };
    previous.erase(std::remove_if(previous.begin(), previous.end(), gone), previous.end());
    current.erase(std::remove_if(current.begin(), current.end(), gone), current.end());
}

void ContactTracker::Process(PhysicsWorld& world) {
    current.clear();
    btDispatcher* dispatcher = world.bullet().getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const PhysicsActor* a0 = ActorOf(m->getBody0());
        const PhysicsActor* a1 = ActorOf(m->getBody1());
        if (!a0 || !a1) continue;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouchDistance) continue;
            Collider* c0 = a0->ColliderAt(pt.m_index0);
            Collider* c1 = a1->ColliderAt(pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool swap = c0->GetInstanceID() > c1->GetInstanceID();
            Collider* ca = swap ? c1 : c0;
            Collider* cb = swap ? c0 : c1;
            const uint64_t key = PairKey(ca, cb);
            ContactPair* pair = nullptr;
            for (auto it = current.rbegin(); it != current.rend(); ++it) {
                if (it->key == key) {
                    pair = &*it;
                    break;
                }
            }
            if (!pair) {
                current.push_back(ContactPair{key, ca, cb, ca->isTrigger() || cb->isTrigger(), {}, Vector3::zero});
                pair = &current.back();
            }
            if (pair->trigger) continue;
            // Bullet's normal points from body 1 toward body 0.
            Vector3 normalToA = bt::FromBt(pt.m_normalWorldOnB);
            if (swap) normalToA = -normalToA;
            ContactPoint cp;
            cp.point = bt::FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
            cp.normal = normalToA;
            cp.thisCollider = ca;
            cp.otherCollider = cb;
            cp.separation = pt.getDistance();
            pair->points.push_back(cp);
            pair->impulse += normalToA * pt.getAppliedImpulse();
        }
    }
    std::sort(current.begin(), current.end(), [](const ContactPair& x, const ContactPair& y) { return x.key < y.key; });
    // Merge with the last step: enter, stay, exit in key order.
    std::vector<Event> events;
    size_t p = 0, c = 0;
    while (p < previous.size() || c < current.size()) {
        const bool takePrev = c >= current.size() || (p < previous.size() && previous[p].key < current[c].key);
        const bool same = p < previous.size() && c < current.size() && previous[p].key == current[c].key;
        if (same) {
            ContactPair& cur = current[c];
            if (!cur.trigger) events.push_back({EventKind::Stay, cur.a, cur.b, cur.points, cur.impulse});
            ++p;
            ++c;
        } else if (takePrev) {
            const ContactPair& old = previous[p];
            events.push_back({old.trigger ? EventKind::TriggerExit : EventKind::Exit, old.a, old.b, {}, Vector3::zero});
            ++p;
        } else {
            ContactPair& cur = current[c];
            events.push_back({cur.trigger ? EventKind::TriggerEnter : EventKind::Enter, cur.a, cur.b, cur.points,
                              cur.impulse});
            ++c;
        }
    }
    previous.swap(current);
    current.clear();
    for (Event& e : events) Dispatch(e);
}

}  // namespace engine::detail
