// Scene-data names of the physics components and their tuning records.
#include "engine/data/Reflect.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

// "centerOfMass": [x, y, z] in scene data sets it; leaving it out keeps the computed one.
template <>
struct FieldTraits<OptionalVector3> {
    // The reported type is the plain vector, because Load takes the same JSON as a Vector3 field;
    // the flag inside OptionalVector3 never shows up as a type or key of its own.
    static std::string TypeName() { return "Vector3"; }
    static void Load(OptionalVector3& target, const Json& v, LoadContext& ctx) {
        // The vector's own traits do the parsing, so accepted forms and error handling stay
        // identical to those of an ordinary Vector3 field.
        FieldTraits<Vector3>::Load(target.value, v, ctx);
        // Being loaded at all is what marks the value as set, not its contents: [0, 0, 0] is an
        // explicit centre at the origin, distinct from a field left out, for which this line never
        // runs. Nothing here clears the flag again.
        target.set = true;
    }
    // Value and flag travel together, so copying from an unset source also makes the target unset,
    // even if it held a value before. Plain assignment needs nothing from the copy context, hence
    // the unnamed parameter.
    static void Copy(const OptionalVector3& s, OptionalVector3& t, const CopyContext&) { t = s; }
};

// In each record the string is the key used in scene data and the member pointer is where the
// value lives. A member can be renamed freely, but changing a string cuts off data written with
// the old key.
SKY_RECORD(PhysicMaterial) {
    t.Field("dynamicFriction", &PhysicMaterial::dynamicFriction);
    t.Field("staticFriction", &PhysicMaterial::staticFriction);
    t.Field("bounciness", &PhysicMaterial::bounciness);
}

SKY_RECORD(JointSpring) {
    t.Field("spring", &JointSpring::spring);
    t.Field("damper", &JointSpring::damper);
    t.Field("targetPosition", &JointSpring::targetPosition);
}

SKY_RECORD(JointLimits) {
    t.Field("min", &JointLimits::min);
    t.Field("max", &JointLimits::max);
    t.Field("bounciness", &JointLimits::bounciness);
}

// One number per limit, unlike JointLimits above, which carries a min and a max.
SKY_RECORD(SoftJointLimit) {
    t.Field("limit", &SoftJointLimit::limit);
    t.Field("bounciness", &SoftJointLimit::bounciness);
}

SKY_RECORD(SoftJointLimitSpring) {
    t.Field("spring", &SoftJointLimitSpring::spring);
    t.Field("damper", &SoftJointLimitSpring::damper);
}

// The curve is given as two slip/value points plus a stiffness; the keys of a point belong
// together, so retuning one usually means changing both.
SKY_RECORD(WheelFrictionCurve) {
    t.Field("extremumSlip", &WheelFrictionCurve::extremumSlip);
    t.Field("extremumValue", &WheelFrictionCurve::extremumValue);
    t.Field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip);
    t.Field("asymptoteValue", &WheelFrictionCurve::asymptoteValue);
    t.Field("stiffness", &WheelFrictionCurve::stiffness);
}

// Private members are reached through these friends of the component classes.
struct RigidbodyFields {
    // The pointers to private members must be formed inside this struct, since access is checked
    // where they are named; the SKY_COMPONENT body below only passes its builder in. They point at
    // data, not setters, so a write through one runs no setter code.
    static void Reflect(TypeBuilder<Rigidbody>& t) {
        t.Field("mass", &Rigidbody::mass_);
        t.Field("drag", &Rigidbody::drag_);
        t.Field("angularDrag", &Rigidbody::angularDrag_);
        t.Field("useGravity", &Rigidbody::useGravity_);
        t.Field("isKinematic", &Rigidbody::isKinematic_);
        t.Field("constraints", &Rigidbody::constraints_);
        // Here key and member differ in more than the trailing underscore: data says
        // collisionDetectionMode, the class says ccdMode_.
        t.Field("collisionDetectionMode", &Rigidbody::ccdMode_);
        t.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_);
        t.Field("centerOfMass", &Rigidbody::centerOfMass_);
        // Op takes a member function rather than data, so these two names stand for actions and
        // hold no value.
        t.Op("WakeUp", &Rigidbody::WakeUp);
        t.Op("Sleep", &Rigidbody::Sleep);
    }
};

struct ColliderFields {
    // Registered on Collider itself, so the shape functions below list just what their own class
    // adds and do not repeat these keys.
    static void Base(TypeBuilder<Collider>& t) {
        t.Field("isTrigger", &Collider::isTrigger_);
        t.Field("material", &Collider::material_);
    }
    static void Box(TypeBuilder<BoxCollider>& t) {
        t.Field("center", &BoxCollider::center_);
        t.Field("size", &BoxCollider::size_);
    }
    static void Sphere(TypeBuilder<SphereCollider>& t) {
        t.Field("center", &SphereCollider::center_);
        t.Field("radius", &SphereCollider::radius_);
    }
    static void Capsule(TypeBuilder<CapsuleCollider>& t) {
        t.Field("center", &CapsuleCollider::center_);
        t.Field("radius", &CapsuleCollider::radius_);
        t.Field("height", &CapsuleCollider::height_);
        t.Field("direction", &CapsuleCollider::direction_);
    }
    // Of the collider's state only the convex flag is a field here; MeshChanged is exposed as an
    // operation beside it.
    static void Mesh(TypeBuilder<MeshCollider>& t) {
        t.Field("convex", &MeshCollider::convex_);
        t.Op("MeshChanged", &MeshCollider::MeshChanged);
    }
};

struct JointFields {
    static void Base(TypeBuilder<Joint>& t) {
        t.Field("connectedBody", &Joint::connectedBody_);
        t.Field("anchor", &Joint::anchor_);
        t.Field("connectedAnchor", &Joint::connectedAnchor_);
        t.Field("axis", &Joint::axis_);
        // A separate field from connectedAnchor: both are stored as given, and nothing in this
        // registration lets one override the other.
        t.Field("autoConfigureConnectedAnchor", &Joint::autoConfigure_);
        t.Field("breakForce", &Joint::breakForce_);
        t.Field("breakTorque", &Joint::breakTorque_);
        t.Field("enableCollision", &Joint::enableCollision_);
    }
    static void Hinge(TypeBuilder<HingeJoint>& t) {
        // The switches are fields apart from the settings they go with, so limits or spring can be
        // filled in while useLimits or useSpring is false.
        t.Field("useLimits", &HingeJoint::useLimits_);
        t.Field("limits", &HingeJoint::limits_);
        t.Field("useSpring", &HingeJoint::useSpring_);
        t.Field("spring", &HingeJoint::spring_);
    }
};

struct WheelFields {
    static void Reflect(TypeBuilder<WheelCollider>& t) {
        t.Field("radius", &WheelCollider::radius_);
        t.Field("mass", &WheelCollider::mass_);
        t.Field("wheelDampingRate", &WheelCollider::wheelDampingRate_);
        t.Field("suspensionDistance", &WheelCollider::suspensionDistance_);
        t.Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance_);
        t.Field("center", &WheelCollider::center_);
        t.Field("suspensionSpring", &WheelCollider::suspensionSpring_);
        t.Field("forwardFriction", &WheelCollider::forwardFriction_);
        t.Field("sidewaysFriction", &WheelCollider::sidewaysFriction_);
    }
};

struct CharacterFields {
    // The keys height, radius and center also appear on the capsule, but these bind to the
    // controller's own members, so a change to one class's list does not carry over to the other.
    static void Reflect(TypeBuilder<CharacterController>& t) {
        t.Field("height", &CharacterController::height_);
        t.Field("radius", &CharacterController::radius_);
        t.Field("center", &CharacterController::center_);
        t.Field("slopeLimit", &CharacterController::slopeLimit_);
        t.Field("stepOffset", &CharacterController::stepOffset_);
        t.Field("skinWidth", &CharacterController::skinWidth_);
    }
};

// The second argument names the parent type, and t is the builder for the first. A new component
// with private fields needs a line here, a function in a fields struct, and that struct as a
// friend of its class.
SKY_COMPONENT(Rigidbody, engine::Component) { RigidbodyFields::Reflect(t); }
SKY_COMPONENT(Collider, engine::Component) { ColliderFields::Base(t); }
SKY_COMPONENT(BoxCollider, engine::Collider) { ColliderFields::Box(t); }
SKY_COMPONENT(SphereCollider, engine::Collider) { ColliderFields::Sphere(t); }
SKY_COMPONENT(CapsuleCollider, engine::Collider) { ColliderFields::Capsule(t); }
SKY_COMPONENT(MeshCollider, engine::Collider) { ColliderFields::Mesh(t); }
SKY_COMPONENT(WheelCollider, engine::Collider) { WheelFields::Reflect(t); }
SKY_COMPONENT(CharacterController, engine::Collider) { CharacterFields::Reflect(t); }
SKY_COMPONENT(Joint, engine::Component) { JointFields::Base(t); }
SKY_COMPONENT(HingeJoint, engine::Joint) { JointFields::Hinge(t); }
// These members are accessible from outside the class, so they are bound directly without a fields
// struct.
SKY_COMPONENT(ConfigurableJoint, engine::Joint) {
    t.Field("xMotion", &ConfigurableJoint::xMotion);
    t.Field("yMotion", &ConfigurableJoint::yMotion);
    t.Field("zMotion", &ConfigurableJoint::zMotion);
    t.Field("angularXMotion", &ConfigurableJoint::angularXMotion);
    t.Field("angularYMotion", &ConfigurableJoint::angularYMotion);
    t.Field("angularZMotion", &ConfigurableJoint::angularZMotion);
    t.Field("linearLimit", &ConfigurableJoint::linearLimit);
    t.Field("linearLimitSpring", &ConfigurableJoint::linearLimitSpring);
    // The angular X range takes two entries, low and high, while Y and Z have a single one each.
    t.Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit);
    t.Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit);
    t.Field("angularYLimit", &ConfigurableJoint::angularYLimit);
    t.Field("angularZLimit", &ConfigurableJoint::angularZLimit);
    // Complements the axis key, which is registered on Joint, the parent type.
    t.Field("secondaryAxis", &ConfigurableJoint::secondaryAxis);
}

}  // namespace engine
