/*
 * Turns Bullet's contact manifolds into enter, stay and exit callbacks on components. Process
 * gathers touching points into one ContactPair per two colliders, sorts the pairs by key and
 * merges them with the previous step's sorted list to find what began, went on or ended. The
 * resulting events are dispatched only after this step's pairs have become `previous`, and they
 * refer to those pairs by index. Forget may clear pairs in between, but keeps their slots so that
 * order and indices hold.
 */
#include "engine/physics/PhysicsContacts.h"

#include <algorithm>
#include <array>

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

// The key depends on argument order, so callers pass the lower instance ID first. IDs 3 and 7 give
// 3 * 2^32 + 7. Going through 32 bits keeps the second ID out of the upper half.
uint64_t PairKey(const Collider* a, const Collider* b) {
    const auto x = static_cast<uint32_t>(a->GetInstanceID());
    const auto y = static_cast<uint32_t>(b->GetInstanceID());
    return (static_cast<uint64_t>(x) << 32) | y;
}

// Uses the velocity from before the step, since the solver's response to the contact has already
// changed the current one. A collider without a body counts as still.
Vector3 BodyVelocity(const Collider* c) {
    const Rigidbody* rb = c ? c->attachedRigidbody() : nullptr;
    return rb ? rb->velocityBeforeStep() : Vector3::zero;
}

// Scratch that stays allocated between steps; a nested use (a callback that steps the world
// itself) gets its own.
template <typename T>
class Scratch {
public:
    // Both members read busy_ before the body sets it, so the first user on this thread gets the
    // shared storage and a nested one its local copy.
    Scratch() : use_(busy_ ? local_ : shared_), outer_(!busy_) { busy_ = true; }
    ~Scratch() {
        // Only the outer user frees the shared storage; a nested one doing so would hand it out
        // while still in use.
        if (outer_) busy_ = false;
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    T& get() { return use_; }

private:
    static inline thread_local T shared_{};
    static inline thread_local bool busy_ = false;
    T local_{};
    T& use_;
    bool outer_;
};

// Components of the collider's object, then of its body's object (once each).
template <typename F>
void SendTo(Collider& c, F&& call) {
    // The targets are copied out before the first call, because a handler may add or remove
    // components while the loop runs. Each is checked again just before its call, as an earlier
    // handler may have destroyed it.
    Scratch<std::vector<Ref<Component>>> scratch;
    std::vector<Ref<Component>>& targets = scratch.get();
    targets.clear();
    auto collect = [&](GameObject& go) {
        if (!go.activeInHierarchy()) return;
        for (const auto& comp : go.components()) {
            if (!comp->IsPendingDestroy()) targets.emplace_back(comp.get());
        }
    };
    collect(c.gameObject());
    Rigidbody* rb = c.attachedRigidbody();
    // When the body sits on the collider's own object, its components are already in the list.
    if (rb && &rb->gameObject() != &c.gameObject()) collect(rb->gameObject());
    for (auto& t : targets) {
        if (Component* comp = t; comp && !comp->IsPendingDestroy()) call(*comp);
    }
    targets.clear();
}

// Builds one side's view of a contact. Stored normals and impulse point toward a, so b's view
// negates them. Relative velocity is self minus other: a body moving at 3 m/s along x into a
// static wall sees (3, 0, 0), and the wall sees (-3, 0, 0).
void MakeCollision(Collision& col, Collider& self, Collider& other, const std::vector<ContactPoint>& pointsFromA,
                   bool selfIsA, const Vector3& impulseOnA) {
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    col.gameObject = &other.gameObject();
    col.transform = &other.transform();
    col.contacts.clear();
    for (const ContactPoint& p : pointsFromA) {
        ContactPoint q = p;
        q.thisCollider = &self;
        q.otherCollider = &other;
        if (!selfIsA) q.normal = -q.normal;
        col.contacts.push_back(q);
    }
    col.impulse = selfIsA ? impulseOnA : -impulseOnA;
    col.relativeVelocity = BodyVelocity(&self) - BodyVelocity(&other);
}

// A named empty list lets Dispatch bind a reference in either case without copying the points.
const std::vector<ContactPoint> kNoPoints;

void Dispatch(const ContactEvent& e, const std::vector<ContactPair>& pairs) {
    Collider* a = e.a;
    Collider* b = e.b;
    if (!a || !b) return;
    switch (e.kind) {
        case ContactEventKind::TriggerEnter:
            SendTo(*a, [&](Component& c) { if (Collider* o = e.b) c.OnTriggerEnter(*o); });
            // The colliders are read from the event again, since a handler on the first side may
            // have destroyed either one.
            if ((a = e.a) && (b = e.b)) SendTo(*b, [&](Component& c) { if (Collider* o = e.a) c.OnTriggerEnter(*o); });
            break;
        case ContactEventKind::TriggerExit:
            SendTo(*a, [&](Component& c) { if (Collider* o = e.b) c.OnTriggerExit(*o); });
            if ((a = e.a) && (b = e.b)) SendTo(*b, [&](Component& c) { if (Collider* o = e.a) c.OnTriggerExit(*o); });
            break;
        case ContactEventKind::Enter:
        case ContactEventKind::Stay:
        case ContactEventKind::Exit: {
            // Exit events carry -1, so their handlers get no contact points and a zero impulse.
            const ContactPair* pair = e.pair >= 0 ? &pairs[static_cast<size_t>(e.pair)] : nullptr;
            const std::vector<ContactPoint>& points = pair ? pair->points : kNoPoints;
            const Vector3 impulse = pair ? pair->impulse : Vector3::zero;
            Scratch<std::array<Collision, 2>> scratch;
            Collision& forA = scratch.get()[0];
            Collision& forB = scratch.get()[1];
            MakeCollision(forA, *a, *b, points, true, impulse);
            MakeCollision(forB, *b, *a, points, false, impulse);
            auto call = [&](Component& c, const Collision& col) {
                if (e.kind == ContactEventKind::Enter) c.OnCollisionEnter(col);
                else if (e.kind == ContactEventKind::Stay) c.OnCollisionStay(col);
                else c.OnCollisionExit(col);
            };
            SendTo(*a, [&](Component& c) { call(c, forA); });
            if ((a = e.a) && (b = e.b)) SendTo(*b, [&](Component& c) { call(c, forB); });
            break;
        }
    }
}

}  // namespace

// Clears both ends but leaves the pair and its key in place. Erasing it would shift the indices
// that events hold into `previous`. In `current` only the slots in use are searched, as the rest
// are leftovers.
void ContactTracker::Forget(const Collider* c) {
    for (ContactPair& p : previous) {
        if (p.a == c || p.b == c) p.a = p.b = nullptr;
    }
    for (size_t i = 0; i < currentCount; ++i) {
        ContactPair& p = current[i];
        if (p.a == c || p.b == c) p.a = p.b = nullptr;
    }
}

void ContactTracker::Process(PhysicsWorld& world) {
    currentCount = 0;
    btDispatcher* dispatcher = world.bullet().getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const PhysicsActor* a0 = ActorOf(m->getBody0());
        const PhysicsActor* a1 = ActorOf(m->getBody1());
        if (!a0 || !a1) continue;
        // True only when neither body is active.
        const bool resting = !m->getBody0()->isActive() && !m->getBody1()->isActive();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouchDistance) continue;
            Collider* c0 = a0->ColliderAt(pt.m_index0);
            Collider* c1 = a1->ColliderAt(pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // The lower instance ID becomes side a, so a pair gets the same key whichever way
            // round Bullet lists its bodies.
            const bool swap = c0->GetInstanceID() > c1->GetInstanceID();
            Collider* ca = swap ? c1 : c0;
            Collider* cb = swap ? c0 : c1;
            const uint64_t key = PairKey(ca, cb);
            ContactPair* pair = nullptr;
            // Searches from the newest pair, as successive points often belong to the same one.
            // The lookup is repeated for each point because emplace_back can move the slots.
            for (size_t k = currentCount; k-- > 0;) {
                if (current[k].key == key) {
                    pair = &current[k];
                    break;
                }
            }
            if (!pair) {
                // Reuse a slot (and its points' storage) from an earlier step.
                if (currentCount == current.size()) current.emplace_back();
                pair = &current[currentCount++];
                pair->key = key;
                pair->a = ca;
                pair->b = cb;
                pair->trigger = ca->isTrigger() || cb->isTrigger();
                pair->resting = true;
                pair->points.clear();
                pair->impulse = Vector3::zero;
            }
            // Starts true and is narrowed by each point, so one awake body in any contributing
            // manifold makes the pair count as awake.
            pair->resting = pair->resting && resting;
            // Trigger callbacks receive only the other collider, so points and impulse are not
            // gathered.
            if (pair->trigger) continue;
            // Bullet's normal points from body 1 toward body 0.
            Vector3 normalToA = bt::FromBt(pt.m_normalWorldOnB);
            // After a swap, side a is Bullet's body 1 and the normal points away from it, so it is
            // turned round.
            if (swap) normalToA = -normalToA;
            ContactPoint cp;
            cp.point = bt::FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
            cp.normal = normalToA;
            cp.thisCollider = ca;
            cp.otherCollider = cb;
            cp.separation = pt.getDistance();
            pair->points.push_back(cp);
            // Sums the normal impulses only; friction is not included.
            pair->impulse += normalToA * pt.getAppliedImpulse();
        }
    }
    const auto used = current.begin() + static_cast<std::ptrdiff_t>(currentCount);
    // Only the slots in use are sorted. The merge below needs both lists in key order, and
    // `previous` was sorted here a step earlier.
    std::sort(current.begin(), used, [](const ContactPair& x, const ContactPair& y) { return x.key < y.key; });
    // Merge with the last step: enter, stay, exit in key order. Pairs a collider's removal
    // cleared end without an exit.
    events.clear();
    size_t p = 0, c = 0;
    const size_t previousCount = previous.size();
    while (p < previousCount || c < currentCount) {
        // With previous keys 10 and 20 and current keys 20 and 30, the merge gives exit for 10,
        // stay for 20 and enter for 30.
        const bool takePrev = c >= currentCount || (p < previousCount && previous[p].key < current[c].key);
        const bool same = p < previousCount && c < currentCount && previous[p].key == current[c].key;
        if (same && !previous[p].a) {
            // The collider left the world and came back: a new contact.
            const ContactPair& cur = current[c];
            events.push_back({cur.trigger ? ContactEventKind::TriggerEnter : ContactEventKind::Enter, cur.a, cur.b,
                              static_cast<int>(c)});
            ++p;
            ++c;
        } else if (same) {
            // A contact between sleeping bodies (or a sleeping body and the ground) stays as it
            // was: no stay for it until one side wakes.
            const ContactPair& cur = current[c];
            // Trigger pairs get no stay event either.
            if (!cur.trigger && !cur.resting) events.push_back({ContactEventKind::Stay, cur.a, cur.b, static_cast<int>(c)});
            ++p;
            ++c;
        } else if (takePrev) {
            const ContactPair& old = previous[p];
            if (old.a && old.b) {
                events.push_back({old.trigger ? ContactEventKind::TriggerExit : ContactEventKind::Exit, old.a, old.b, -1});
            }
            ++p;
        } else {
            const ContactPair& cur = current[c];
            events.push_back({cur.trigger ? ContactEventKind::TriggerEnter : ContactEventKind::Enter, cur.a, cur.b,
                              static_cast<int>(c)});
            ++c;
        }
    }
    // This step's pairs become `previous`, exactly; the other slots go to `current` for reuse.
    previous.swap(current);
    // With 5 slots of which 3 are used, and 2 old pairs, `previous` ends with 3 and `current` with
    // 4 to reuse.
    for (size_t i = currentCount; i < previous.size(); ++i) current.push_back(std::move(previous[i]));
    previous.resize(currentCount);
    // With the count at zero, a Forget during dispatch looks only at `previous` and ignores the
    // spare slots.
    currentCount = 0;
    for (size_t i = 0; i < events.size(); ++i) Dispatch(events[i], previous);
}

}  // namespace engine::detail
