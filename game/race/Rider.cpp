/*
 * Poses a rider on its bike, switches its ragdoll, moves a walking object and colours the rider's
 * body and helmet. BikeAnimation::Awake gathers the ragdoll parts and the seat pose that its later
 * calls rely on; Update then counts timer down and, at zero, turns the ragdoll off and the
 * animator on. A ragdoll lasts only while timer is above zero, so whoever starts one must raise
 * timer as well as call DisableRagdoll(true). CharacterWalk and PlayerMeterialHAndler share no
 * state with BikeAnimation.
 */
#include "game/race/Rider.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/RenderFields.h"
#include "game/common/PrefKeys.h"
#include "game/race/LevelComplete.h"

namespace game {

using engine::AvatarIKGoal;

// --- BikeAnimation -------------------------------------------------------------------------

engine::Animator* BikeAnimation::PlayerAnimator() const { return playerAnimator_.get(); }

// Ends with the ragdoll on, which sets ragdollOn_, so the first DisableRagdoll(false) counts as a
// switch and writes back the bone positions recorded here. The seat pose read here replaces
// whatever the two fields held before.
void BikeAnimation::Awake() {
    if (!player) player = &transform();
    playerAnimator_ = player->gameObject().GetComponent<engine::Animator>();
    animator = playerAnimator_;
    for (engine::Rigidbody* rb : player->gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) ragdollBodies_.emplace_back(rb);
    for (engine::Collider* c : player->gameObject().GetComponentsInChildren<engine::Collider>(true)) ragdollColliders_.emplace_back(c);
    for (const auto& rb : ragdollBodies_) bones_.push_back({&rb->transform(), rb->transform().localPosition()});
    myPosition = player->localPosition();
    myRotation = player->localRotation();
    DisableRagdoll(true);
}

void BikeAnimation::Start() {
    handAninm = true;
    StartCoroutine(EnableHandsLater());
}

engine::Routine BikeAnimation::EnableHandsLater() {
    co_await engine::Wait(5.0f);
    handAninm = true;
}

void BikeAnimation::Seat() {
    if (player) player->SetLocalPositionAndRotation(myPosition, myRotation);
}

void BikeAnimation::Update() {
    // MoveTowards stops exactly at the target, so the test against 0.0f below is reliable: 0.01 s
    // left with a 0.02 s frame gives 0, not -0.01.
    if (timer != 0.0f) timer = engine::Mathf::MoveTowards(timer, 0.0f, engine::Time::deltaTime());
    Seat();
    engine::Animator* a = PlayerAnimator();
    if (timer == 0.0f) {
        if (a) a->setEnabled(true);
        DisableRagdoll(false);
        // DisableRagdoll may have just rewritten bone positions, so the seat pose is written again
        // after it.
        Seat();
    }
    if (a && a->enabled()) {
        a->SetFloat("speed", speed);
        a->SetFloat("right", steer);
        a->SetBool("grounded", grounded);
    }
}

// Weights say how strongly a limb is pulled to its goal, and place then sets the goals. While
// handAninm is false the hands' weights are not touched here and the right hand gets no goal; the
// feet are handled either way.
void BikeAnimation::OnAnimatorIK(int) {
    engine::Animator* a = PlayerAnimator();
    if (!a || !a->enabled() || !animator) return;
    if (!ikActive) {
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.0f);
        animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 0.0f);
        return;
    }
    if (handAninm) {
        for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
            animator->SetIKPositionWeight(g, 1.0f);
            animator->SetIKRotationWeight(g, 1.0f);
        }
    }
    for (AvatarIKGoal g : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
        animator->SetIKPositionWeight(g, 1.0f);
        animator->SetIKRotationWeight(g, 1.0f);
    }
    // An empty target is skipped, so that limb's goal is not written in this pass.
    auto place = [this](AvatarIKGoal goal, const engine::Ref<engine::Transform>& at) {
        if (!at) return;
        animator->SetIKPosition(goal, at->position());
        animator->SetIKRotation(goal, at->rotation());
    };
    place(AvatarIKGoal::LeftHand, IKPoints.leftHand);
    if (handAninm) place(AvatarIKGoal::RightHand, IKPoints.rightHand);
    place(AvatarIKGoal::RightFoot, IKPoints.rightFoot);
    place(AvatarIKGoal::LeftFoot, IKPoints.leftFoot);
}

// The argument says whether the ragdoll is to be on, so false is the call that disables it.
// BikeAnimation::Update makes that call every frame once timer is zero.
void BikeAnimation::DisableRagdoll(bool active) {
    for (const auto& rb : ragdollBodies_) {
        if (rb) rb->setIsKinematic(!active);
    }
    for (const auto& c : ragdollColliders_) {
        if (c) c->setEnabled(active);
    }
    // Only the change from on to off restores the bones, so the repeated calls with false leave
    // them to the animator. Local positions are restored, rotations are not.
    if (ragdollOn_ && !active) {
        for (const BoneRest& b : bones_) {
            if (b.bone) b.bone->setLocalPosition(b.localPosition);
        }
    }
    ragdollOn_ = active;
}

// --- CharacterWalk -------------------------------------------------------------------------

void CharacterWalk::Update() {
    // Without a finish object or its rider, this object stays where it is.
    if (!onWalk) return;
    LevelComplete* finish = LevelComplete::Instance();
    engine::GameObject* rider = finish ? finish->_cha.get() : nullptr;
    if (!rider) return;
    engine::Vector3 p = rider->transform().position();
    // The offset is taken from the rider's position of this frame, not from this object's own:
    // with the default speed and a 0.02 s frame it is 0.3 x 1.5 x 0.02 = 0.009.
    p.x += movementSpeed * 1.5f * engine::Time::deltaTime();
    transform().setPosition(p);
}

// --- PlayerMeterialHAndler -----------------------------------------------------------------

int PlayerMeterialHAndler::HelmetIndex(int c) {
    // Riders 5 to 9 reuse the helmets of 0 to 4, so 7 gives 2 and 9 gives 4. Any other number,
    // such as -1 or 12, falls back to helmet 0.
    if (c >= 0 && c <= 4) return c;
    if (c >= 5 && c <= 8) return c - 5;
    if (c == 9) return 4;
    return 0;
}

namespace {

// Copies only the colour and main texture into the material the renderer already has, so its other
// settings stay. An index outside the list or an empty entry leaves the renderer as it was.
void Dress(engine::Renderer* renderer, const std::vector<std::shared_ptr<engine::Material>>& looks, int index) {
    if (!renderer || index < 0 || index >= static_cast<int>(looks.size()) || !looks[static_cast<size_t>(index)]) return;
    const engine::Material& look = *looks[static_cast<size_t>(index)];
    std::shared_ptr<engine::Material> own = renderer->material();
    if (!own) return;
    own->setColor(look.color());
    own->SetTexture("_MainTex", look.GetTexture("_MainTex"));
}

}  // namespace

// With nothing stored the rider index is 0. An index past the end of playerBodyMat leaves the body
// undressed, while the helmet still gets an entry through HelmetIndex.
void PlayerMeterialHAndler::Awake() {
    const int c = engine::PlayerPrefs::GetInt(PrefKeys::UnlockedCharacter, 0);
    engine::Debug::Log(engine::Format("Character Index is ;{0}", c));
    Dress(playerskin, playerBodyMat, c);
    Dress(helmet, playerHelmetMat, HelmetIndex(c));
}

SKY_RECORD(BikeAnimationIKPoints) {
    t.Field("rightHand", &BikeAnimationIKPoints::rightHand);
    t.Field("leftHand", &BikeAnimationIKPoints::leftHand);
    t.Field("rightFoot", &BikeAnimationIKPoints::rightFoot);
    t.Field("leftFoot", &BikeAnimationIKPoints::leftFoot);
}

// The ragdoll lists and bone positions are not registered, since Awake gathers them from player.
SKY_COMPONENT(BikeAnimation, engine::Component) {
    t.Field("animator", &BikeAnimation::animator);
    t.Field("ikActive", &BikeAnimation::ikActive);
    t.Field("IKPoints", &BikeAnimation::IKPoints);
    t.Field("player", &BikeAnimation::player);
    t.Field("myPosition", &BikeAnimation::myPosition);
    t.Field("myRotation", &BikeAnimation::myRotation);
    t.Field("timer", &BikeAnimation::timer);
    t.Field("steer", &BikeAnimation::steer);
    t.Field("speed", &BikeAnimation::speed);
    t.Field("grounded", &BikeAnimation::grounded);
    t.Field("handAninm", &BikeAnimation::handAninm);
    t.Op("DisableRagdoll", &BikeAnimation::DisableRagdoll);
}

SKY_COMPONENT(CharacterWalk, engine::Component) {
    t.Field("movementSpeed", &CharacterWalk::movementSpeed);
    t.Field("onWalk", &CharacterWalk::onWalk);
    t.Op("Walk", &CharacterWalk::Walk);
    t.Op("OffWalk", &CharacterWalk::OffWalk);
}

SKY_COMPONENT(PlayerMeterialHAndler, engine::Component) {
    t.Field("playerskin", &PlayerMeterialHAndler::playerskin);
    t.Field("helmet", &PlayerMeterialHAndler::helmet);
    t.Field("playerBodyMat", &PlayerMeterialHAndler::playerBodyMat);
    t.Field("playerHelmetMat", &PlayerMeterialHAndler::playerHelmetMat);
}

}  // namespace game
