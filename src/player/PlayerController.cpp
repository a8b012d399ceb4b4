// The player character: movement and facing each frame, the attack cycle, health, the camera anchor,
// the level and mutation reactions and the hero's visuals.
#include "player/PlayerController.h"

#include <cmath>

#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ControllerHit.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "presentation/HitFeedback.h"
#include "presentation/SoundManager.h"
#include "presentation/VibrationController.h"
#include "profile/HeroSkinObject.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"
#include "rewards/CoinBoxController.h"
#include "rewards/MutatorController.h"
#include "rooms/PlatformController.h"
#include "rooms/Target.h"
#include "world/WorldGenerator.h"

// Turns joystick input, the generator's current target and game events into the hero's movement,
// facing, strikes and health. Each frame Update moves, fetches the target, turns to it and attacks
// once attackTimer has run out. An attack then carries on by itself as a chain of tween callbacks:
// wind-up, release, flight or growth, clean-up. canMove, halted_ and superHold_ together decide
// whether the hero may move, and concreteHero_ supplies the numbers for nearly all of it, so
// Update does nothing until a hero is set.
GAME_REGISTER_COMPONENT(PlayerController)

namespace {
constexpr float kAnchorTime = 1.5f;   // camera anchor moves
constexpr float kBarTime = 0.3f;      // bar updates
constexpr float kRefillTime = 1.5f;   // health bar refill after a won battle
constexpr float kRunDamp = 0.1f;      // damping time of the run parameters
constexpr float kMarkerDistance = 2.f;
constexpr float kLandingLimit = -0.3f;  // a move this steeply down lands on a box instead of shoving it
constexpr float kHandObjectTime = 0.1f;
constexpr float kSuperGrowTime = 0.3f;
constexpr float kBurstWait = 3.f;  // after the mutation burst, before the level is prepared
constexpr int64_t kStrikeVibrationMs = 30;

void SetActive(const Ref<Transform>& t, bool on) {
  if (Transform* tr = t.Get()) tr->gameObject().SetActive(on);
}

// The tween starts from whatever the slider shows now, so a change in mid-animation doesn't jump.
// It is tied to the slider itself, which is how OnDisable can kill it.
void TweenSlider(const Ref<Slider>& ref, float end, float duration) {
  Slider* s = ref.Get();
  if (!s) return;
  Tween::To(
      s, [s] { return s->value(); }, [s](float v) { s->SetValue(v); }, end, duration);
}

void DestroyChildren(Transform* parent) {
  if (!parent) return;
  for (Transform* c : parent->children()) parent->gameObject().scene()->Destroy(&c->gameObject());
}

// The cast comes before the division, so 30 of 120 gives 0.25 and not 0. A whole of zero or less
// gives an empty bar instead of a division by zero.
float Share(int part, int whole) { return whole > 0 ? float(part) / float(whole) : 0.f; }
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Fields and wiring

void PlayerController::Reflect(FieldVisitor& v) {
  Visit(v, "dependencyContainerSO", dependencyContainerSO);
  Visit(v, "playerStorageSO", playerStorageSO);
  Visit(v, "skinsStorageSO", skinsStorageSO);
  Visit(v, "characterController", characterController);
  Visit(v, "cameraPosition", cameraPosition);
  Visit(v, "cameraNormalPosition", cameraNormalPosition);
  Visit(v, "cameraBattlePosition", cameraBattlePosition);
  Visit(v, "playerBody", playerBody);
  Visit(v, "playerModel", playerModel);
  Visit(v, "triggersContainer", triggersContainer);
  Visit(v, "rightTriggerContainer", rightTriggerContainer);
  Visit(v, "rightTrigger", rightTrigger);
  Visit(v, "rightTriggerCollider", rightTriggerCollider);
  Visit(v, "leftTriggerContainer", leftTriggerContainer);
  Visit(v, "leftTrigger", leftTrigger);
  Visit(v, "leftTriggerCollider", leftTriggerCollider);
  Visit(v, "superTrigger", superTrigger);
  Visit(v, "pushPower", pushPower, Range(0, 1000));
  Visit(v, "playerUI", playerUI);
  Visit(v, "playerHPSlider", playerHPSlider);
  Visit(v, "playerSpecialSlider", playerSpecialSlider);
  Visit(v, "targeter", targeter);
}

Animator* PlayerController::AnimatorController() const { return animatorController_.Get(); }
void PlayerController::SetAnimatorController(Animator* a) { animatorController_.Set(a); }

void PlayerController::Awake() {
  if (DependencyContainer* dc = dependencyContainerSO.Get()) dc->PlayerController.Set(this);
  SetActive(targeter, false);
  // A strike hits each enemy once, however the push and the volume's flight interleave; a hand volume
  // flies several of its own sizes in a slow frame, so it tests its whole way, not only where it lands.
  for (Collider* hand : {rightTriggerCollider.Get(), leftTriggerCollider.Get()})
    if (hand) {
      hand->sweepPath = true;
      hand->enterOnce = true;
    }
  if (Transform* s = superTrigger.Get())
    if (Collider* sphere = s->gameObject().GetComponent<Collider>()) sphere->enterOnce = true;
}

void PlayerController::OnEnable() { Subscribe(true); }

// The sphere's tweens carry the super attack and the mutation burst from stage to stage, so
// killing them also stops the stages still to come.
void PlayerController::OnDisable() {
  Subscribe(false);
  Tween::Kill(superTrigger.Get());
  Tween::Kill(playerHPSlider.Get());
  Tween::Kill(playerSpecialSlider.Get());
}

void PlayerController::OnDestroy() {
  // Hand containers leave the hierarchy during strikes and their flights call back into this
  // component, so neither may outlive it; nor may the free-standing effect.
  Tween::Kill(rightTrigger.Get());
  Tween::Kill(leftTrigger.Get());
  for (Transform* t : {rightTriggerContainer.Get(), leftTriggerContainer.Get()})
    if (t && !t->IsChildOf(&transform())) gameObject().scene()->Destroy(&t->gameObject());
  if (ParticleSystem* p = currencySuperAttackParticle.Get()) gameObject().scene()->Destroy(&p->gameObject());
  // Cleared only if it still points here, so that another player that has registered meanwhile
  // keeps its place.
  if (DependencyContainer* dc = dependencyContainerSO.Get())
    if (dc->PlayerController.Get() == this) dc->PlayerController.Reset();
}

// Both branches must list the same handlers: one added without its Remove would still be called
// after the component is disabled.
void PlayerController::Subscribe(bool on) {
  using PC = PlayerController;
  if (on) {
    GameManager::LevelStartAction.Add(this, &PC::PlayerStartLevelReaction);
    GameManager::LevelPrepareAction.Add(this, &PC::PlayerPrepareLevelReaction);
    GameManager::LevelFinishAction.Add(this, &PC::PlayerLevelFinishReaction);
    GameManager::GoToMutationRoomAction.Add(this, &PC::GoToMutatorPlayerReaction);
    GameManager::StartMutationAction.Add(this, &PC::StartMutatorReaction);
    GameManager::FinishMutationAction.Add(this, &PC::FinishMutatorReaction);
    PlatformController::StartBattleAction.Add(this, &PC::CatchUpCamera);
    PlatformController::CompliteBattleAction.Add(this, &PC::CompplitePlatformReaction);
    Joystick::PointerUpAction.Add(this, &PC::OnPointerUp);
    DamageToPlayer.Add(this, &PC::GetDamage);
    RestoreLeftTriggerAction.Add(this, &PC::RestoreLeftAttackTrigger);
    RestoreRightTriggerAction.Add(this, &PC::RestoreRightAttackTrigger);
    SetPlayerMoving.Add(this, &PC::SetMoving);
  } else {
    GameManager::LevelStartAction.Remove(this, &PC::PlayerStartLevelReaction);
    GameManager::LevelPrepareAction.Remove(this, &PC::PlayerPrepareLevelReaction);
    GameManager::LevelFinishAction.Remove(this, &PC::PlayerLevelFinishReaction);
    GameManager::GoToMutationRoomAction.Remove(this, &PC::GoToMutatorPlayerReaction);
    GameManager::StartMutationAction.Remove(this, &PC::StartMutatorReaction);
    GameManager::FinishMutationAction.Remove(this, &PC::FinishMutatorReaction);
    PlatformController::StartBattleAction.Remove(this, &PC::CatchUpCamera);
    PlatformController::CompliteBattleAction.Remove(this, &PC::CompplitePlatformReaction);
    Joystick::PointerUpAction.Remove(this, &PC::OnPointerUp);
    DamageToPlayer.Remove(this, &PC::GetDamage);
    RestoreLeftTriggerAction.Remove(this, &PC::RestoreLeftAttackTrigger);
    RestoreRightTriggerAction.Remove(this, &PC::RestoreRightAttackTrigger);
    SetPlayerMoving.Remove(this, &PC::SetMoving);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Movement, targeting, camera anchor

void PlayerController::Update() {
  // While the hero may not move, attackTimer stands still too, not just the movement and the
  // aiming.
  if (!canMove || !concreteHero_) return;
  MovePlayer();
  // Cleared first, so a missing container or generator can't leave last frame's target in place.
  currentTarget = nullptr;
  if (DependencyContainer* dc = dependencyContainerSO.Get())
    if (WorldGenerator* g = dc->Generator.Get()) currentTarget = g->GetTarget();
  // A target whose transform is gone counts as none.
  Transform* targetTransform = currentTarget ? currentTarget->GetTargetTransform() : nullptr;
  if (!targetTransform) currentTarget = nullptr;
  if (currentTarget) {
    RotatePlayer();
    // Attack() may stop the hero (super attack): the frame still ends here, without counting down.
    if (targetTransform->gameObject().CompareTag(Tags::Enemy) && attackTimer <= 0.f) {
      Attack();
      SetTargeter();
      return;
    }
  }
  // With no attack started the timer sinks below zero without limit. That is harmless, since only
  // "zero or less" is tested and each attack sets it afresh.
  attackTimer -= Time::deltaTime;
  SetTargeter();
}

// Without a joystick both axes stay 0 and the hero gets a zero move, which also eases the run
// animation to rest.
void PlayerController::MovePlayer() {
  float h = 0.f, v = 0.f;
  if (DependencyContainer* dc = dependencyContainerSO.Get())
    if (Joystick* j = dc->Joystick.Get()) {
      h = j->Horizontal();
      v = j->Vertical();
    }
  moveVector.x = h * concreteHero_->heroMoveSpeed;
  moveVector.z = v * concreteHero_->heroMoveSpeed;
  if (CharacterController* cc = characterController.Get()) cc->SimpleMove(moveVector);
  SetRunAnimator();
}

void PlayerController::SetRunAnimator() {
  Animator* anim = animatorController_.Get();
  if (!anim) return;
  const float dt = Time::deltaTime;
  if (moveVector == glm::vec3(0.f)) {
    anim->SetFloat(speedKey, 0.f, kRunDamp, dt);
    anim->SetFloat(sideKey, 0.f, kRunDamp, dt);
    return;
  }
  // Deliberately the previous frame's target: this runs before the new one is fetched.
  if (!currentTarget) return;
  Transform* body = playerBody.Get();
  if (!body) return;
  // The hero faces its target while walking anywhere, so the animation depends on the angle
  // between the move and the body. Straight at the target is 0 degrees: speed 1, side 0. Sideways
  // is 90: speed still 1, side 1 or -1. At 120 the speed turns to -1 with the side kept, and at
  // 180 only the backward run is left.
  const float a = Math::SignedAngle(moveVector, body->forward(), Math::kUp);
  const float absA = std::fabs(a);
  anim->SetFloat(speedKey, absA > 90.f ? -1.f : 1.f, kRunDamp, dt);
  float side = 0.f;
  if (absA > 20.f && absA < 150.f) side = a < 0.f ? 1.f : -1.f;
  anim->SetFloat(sideKey, side, kRunDamp, dt);
}

void PlayerController::RotatePlayer() {
  Transform* body = playerBody.Get();
  Transform* target = currentTarget ? currentTarget->GetTargetTransform() : nullptr;
  if (!body || !target) return;
  const glm::vec3 f = body->forward();
  const glm::vec3 t = target->position(), b = body->position(), root = transform().position();
  // The target's height is left out, so the body doesn't tilt towards high or low targets. With
  // the body at the root's height at the origin, a target at (3, 5, 4) gives (3, 0, 4).
  const glm::vec3 w(t.x - b.x, root.y - b.y, t.z - b.z);
  // The step grows with the frame time, so the turning rate is the same at any frame rate: speed
  // 10 over a 0.02 s frame allows 0.2.
  const glm::vec3 turned = Math::RotateTowards(f, w, concreteHero_->heroRotateSpeed * Time::deltaTime, 0.f);
  body->SetRotation(Math::LookRotation(turned, Math::kUp));
}

void PlayerController::SetTargeter() {
  Transform* marker = targeter.Get();
  if (!marker) return;
  Transform* target = currentTarget ? currentTarget->GetTargetTransform() : nullptr;
  const glm::vec3 root = transform().position();
  // Testing target first also covers currentTarget, since target can be set only when
  // currentTarget is. Enemies never get the marker, and other targets lose it once the hero is
  // closer than kMarkerDistance.
  if (target && currentTarget->GetTargetType() != TargetType::Enemy &&
      Math::Distance(root, target->position()) >= kMarkerDistance) {
    marker->gameObject().SetActive(true);
    marker->SetRotation(Math::LookRotation(target->position() - root, Math::kUp));
    return;
  }
  marker->gameObject().SetActive(false);
}

void PlayerController::OnControllerColliderHit(const ControllerHit& hit) {
  if (!hit.gameObject || !hit.gameObject->CompareTag(Tags::CoinBox)) return;
  const glm::vec3 d = hit.moveDirection;
  // Only sideways contact pushes, and the vertical part is dropped. With pushPower 10 a move along
  // (0.8, -0.1, 0.6) pushes by (8, 0, 6), while one with y at -0.3 or lower does nothing.
  if (d.y <= kLandingLimit) return;
  const glm::vec3 push(d.x * pushPower, 0.f, d.z * pushPower);
  if (auto* box = hit.gameObject->GetComponent<CoinBoxController>()) box->ActivateBox(push);
}

void PlayerController::SetMoving(bool _canMove) {
  // A dead hero, or one whose level is over, stays where it is whatever the overlay's button says.
  canMove = _canMove && !halted_;
  // Stopped by the switch: a stand-still already running no longer gives the movement back.
  if (!_canMove) superHold_ = 0;
  // Written without damping, because Update, which would ease the value down, returns early from
  // now on.
  if (!canMove)
    if (Animator* a = animatorController_.Get()) a->SetFloat(speedKey, 0.f);
}

// Each field closes one way back to moving: canMove stops Update, halted_ makes SetMoving(true)
// ineffective, and a zero superHold_ keeps a super that is still running from restoring movement
// when it ends. Only PlayerStartLevelReaction lifts halted_.
void PlayerController::Halt() {
  canMove = false;
  halted_ = true;
  superHold_ = 0;
}

void PlayerController::CatchUpCamera() {
  if (Transform* c = cameraPosition.Get()) Tween::LocalMove(*c, cameraBattlePosition, kAnchorTime);
}

void PlayerController::CompplitePlatformReaction() {
  if (concreteHero_) {
    playerHP = concreteHero_->heroHP;
    TweenSlider(playerHPSlider, Share(playerHP, concreteHero_->heroHP), kRefillTime);
  }
  // The cycle starts over, so strikes saved up towards the super are lost and the next attack is a
  // right-hand one.
  attackCounter = 0;
  TweenSlider(playerSpecialSlider, 0.f, kBarTime);
  if (Transform* c = cameraPosition.Get()) Tween::LocalMove(*c, cameraNormalPosition, kAnchorTime);
}

// Letting go of the stick attacks even without a target, but under the same attackTimer as the
// automatic attack in Update, so the two can't add up to a faster rate.
void PlayerController::OnPointerUp() {
  if (attackTimer <= 0.f && concreteHero_) Attack();
}

// ---------------------------------------------------------------------------------------------------------
// Combat

void PlayerController::Attack() {
  // concreteHero_ must be set; both callers check it before they come here.
  const Hero& hero = *concreteHero_;
  Animator* anim = animatorController_.Get();
  // attackCounter counts the normal strikes since the last super. With normalAttackCount 3 and two
  // attacks the order is right, left, right, super, and then from the start; a hero without a
  // second attack uses the right hand each time.
  if (attackCounter < hero.normalAttackCount) {
    attackTimer = hero.attackDuration;
    const bool right = !hero.hasTwoAttack || attackCounter % 2 == 0;
    if (anim) anim->SetTrigger(right ? firstAttackKey : secondAttackKey);
    // This tween is the wind-up's clock as well as the hand's way back to its start, so
    // ReleaseStrike comes only after dellayToStartAttack. The side is captured by value, because
    // attackCounter has moved on by then.
    if (Transform* hand = (right ? rightTrigger : leftTrigger).Get())
      Tween::LocalMoveZ(*hand, 0.f, hero.dellayToStartAttack).OnComplete([this, right] { ReleaseStrike(right); });
    ++attackCounter;
  } else {
    // The timer runs during the wind-up but not during the stand-still that follows. With
    // superAttackDuration 1 and a wind-up of 0.3, about 0.7 is left at release, and that remainder
    // runs off only once the hero can move again.
    attackTimer = hero.superAttackDuration;
    if (anim) anim->SetTrigger(superAttackKey);
    attackCounter = 0;
    // Shrinking the sphere to nothing times the wind-up and lets ReleaseSuper grow it from zero.
    if (Transform* s = superTrigger.Get())
      Tween::Scale(*s, 0.f, hero.dellayToStartSuper).OnComplete([this] { ReleaseSuper(); });
  }
  // The bar shows the updated counter: with normalAttackCount 4 the first strike fills it to 0.25,
  // the fourth fills it, and the super empties it.
  TweenSlider(playerSpecialSlider, Share(attackCounter, hero.normalAttackCount), kBarTime);
}

void PlayerController::ReleaseStrike(bool right) {
  const Hero& hero = *concreteHero_;
  Transform* hand = (right ? rightTrigger : leftTrigger).Get();
  // The volume can hit from here until EndStrike or one of the Restore methods switches it off.
  if (Collider* c = (right ? rightTriggerCollider : leftTriggerCollider).Get()) c->SetEnabled(true);
  VibrationController::Vibrate(kStrikeVibrationMs);
  if (SoundManager::PlaySomeSoundOnce.HasHandlers()) SoundManager::PlaySomeSoundOnce.Raise(hero.heroAttackSound);
  SetHeroAttackObject((right ? currencyAttackObjectRight : currencyAttackObjectLeft).Get(), true, right, false);
  // Puts the hand at the hero and cuts it loose; this has to come before the flight below, which
  // moves it along its container's own z axis.
  SetHandHeroAttacEffect((right ? rightTriggerContainer : leftTriggerContainer).Get(), hand);
  // A new strike from the new start, even if the last flight of this hand has not ended yet.
  if (Collider* c = (right ? rightTriggerCollider : leftTriggerCollider).Get()) c->RestartPass();
  // The weapon in the hand vanishes while the strike is in the air, and EndStrike brings it back.
  if (hero.hasObbjectInHand)
    if (GameObject* held = currencyHeroSkin ? currencyHeroSkin->GetObjectInHand() : nullptr)
      Tween::Scale(held->transform(), glm::vec3(0.f), kHandObjectTime);
  // attackSpeed is used as the flight's duration, so a larger value means a slower strike: a
  // distance of 6 with attackSpeed 0.3 averages 20 units per second. InSine makes it start slowly.
  if (hand)
    Tween::LocalMoveZ(*hand, hero.attackDistance, hero.attackSpeed)
        .SetEase(Ease::InSine)
        .OnComplete([this, right] { EndStrike(right); });
}

// Undoes what ReleaseStrike switched on. The container stays where it flew, outside the hierarchy,
// until the next strike of this hand fetches it back.
void PlayerController::EndStrike(bool right) {
  if (Collider* c = (right ? rightTriggerCollider : leftTriggerCollider).Get()) c->SetEnabled(false);
  SetHeroAttackObject((right ? currencyAttackObjectRight : currencyAttackObjectLeft).Get(), false, right, false);
  if (concreteHero_ && concreteHero_->hasObbjectInHand)
    if (GameObject* held = currencyHeroSkin ? currencyHeroSkin->GetObjectInHand() : nullptr)
      Tween::Scale(held->transform(), glm::vec3(1.f), kHandObjectTime);
}

void PlayerController::ReleaseSuper() {
  const Hero& hero = *concreteHero_;
  Transform* s = superTrigger.Get();
  if (s) {
    // Activated before RestartPass, which opens a new pass so that enemies hit by an earlier super
    // can be hit again.
    s->gameObject().SetActive(true);
    if (Collider* sphere = s->gameObject().GetComponent<Collider>()) sphere->RestartPass();
  }
  // Passing true makes the hero stand still if it could move until now.
  ShowHeroSuperAttackEffect(true);
  VibrationController::Vibrate(VibrationController::SuperPattern, -1);
  if (SoundManager::PlaySomeSoundOnce.HasHandlers())
    SoundManager::PlaySomeSoundOnce.Raise(hero.heroSuperAttackSound);
  GameObject* held = hero.hasObbjectInHand && currencyHeroSkin ? currencyHeroSkin->GetObjectInHand() : nullptr;
  if (held) Tween::Scale(held->transform(), glm::vec3(0.f), kHandObjectTime);
  // superRadius is the sphere's final scale. The sphere is gone after kSuperGrowTime, while the
  // stand-still started above lasts for superAttackDuration. The callback reads the hero and the
  // skin again, as both may have been replaced meanwhile.
  if (s)
    Tween::Scale(*s, hero.superRadius, kSuperGrowTime).OnComplete([this] {
      if (concreteHero_ && concreteHero_->hasObbjectInHand)
        if (GameObject* h = currencyHeroSkin ? currencyHeroSkin->GetObjectInHand() : nullptr)
          Tween::Scale(h->transform(), glm::vec3(1.f), kHandObjectTime);
      SetActive(superTrigger, false);
    });
}

void PlayerController::SetHandHeroAttacEffect(Transform* triggerContainer, Transform* trigger) {
  if (!triggerContainer || !trigger) return;
  // The container may still hang free from the last strike. Back under triggersContainer with a
  // zeroed local pose, it takes on the present position and facing.
  triggerContainer->SetParent(triggersContainer.Get(), true);
  triggerContainer->gameObject().SetActive(true);
  triggerContainer->SetLocalPositionAndRotation(glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
  // The wind-up brought only z back to zero; this clears the other axes too.
  trigger->SetLocalPosition(glm::vec3(0.f));
  trigger->SetLocalEulerAngles(glm::vec3(0.f));
  // From here the strike flies in world space along the direction faced at release.
  triggerContainer->SetParent(nullptr, true);
}

void PlayerController::SetHeroAttackObject(GameObject* attackObject, bool show, bool _isRight, bool _immediatly) {
  (void)_immediatly;
  if (!attackObject) return;
  Transform& t = attackObject->transform();
  if (!show) {
    // Stops any tween still working on this object's scale before it is set to zero.
    Tween::Kill(t);
    Tween::Scale(t, glm::vec3(0.f), 0.f).OnComplete([attackObject] { attackObject->SetActive(false); });
    return;
  }
  attackObject->SetActive(true);
  t.SetLocalScale(glm::vec3(1.f));
  const glm::vec3 offset = concreteHero_ ? concreteHero_->attackObjectOffset : glm::vec3(0.f);
  if (_isRight) {
    // The offset is written for the left hand and mirrored in x for the right: (0.2, 0, 0.5)
    // becomes (-0.2, 0, 0.5).
    tmpPosition = glm::vec3(-offset.x, offset.y, offset.z);
    t.SetLocalPosition(tmpPosition);
  } else {
    t.SetLocalPosition(offset);
  }
}

void PlayerController::ShowHeroSuperAttackEffect(bool _needStop) {
  // Only a hero that could move stands still for the super and gets its movement back after it; one
  // stopped during the wind-up (dead, the level over, the mutagen box) stays stopped.
  int hold = 0;
  if (_needStop && canMove) {
    // Each stand-still gets its own number, so a late callback can tell whether it is still the
    // current one. If stand-still 1 is cancelled by SetMoving(false) and a later super starts
    // number 2, the end of 1 finds 2 in superHold_ and leaves the movement alone. A hold of 0
    // means that none was started.
    hold = superHold_ = ++superHolds_;
    canMove = false;
  }
  const float duration = concreteHero_ ? concreteHero_->superAttackDuration : 0.f;
  auto end = [this, hold] {
    const bool stillHolding = hold != 0 && hold == superHold_;
    if (stillHolding) superHold_ = 0;
    DisableSuperEffect(stillHolding);
  };
  ParticleSystem* p = currencySuperAttackParticle.Get();
  if (!p) {
    // No effect to show, but the stand-still still has to end.
    Tween::Delay(duration, this).OnComplete(end);
    return;
  }
  Transform& pt = p->transform();
  if (Transform* body = playerBody.Get()) pt.SetLocalRotation(body->localRotation());
  pt.SetPosition(transform().position() +
                 (concreteHero_ ? concreteHero_->superAttackParticleOffset : glm::vec3(0.f)));
  p->gameObject().SetActive(true);
  p->Play();
  // The scaling doubles as the clock: when superAttackDuration is over, end hides the effect and,
  // if its hold still counts, frees the hero.
  Tween::Scale(pt, 1.f, duration).OnComplete(end);
}

void PlayerController::DisableSuperEffect(bool _needMove) {
  if (ParticleSystem* p = currencySuperAttackParticle.Get()) p->gameObject().SetActive(false);
  if (_needMove) canMove = true;
}

void PlayerController::GetDamage(int _damage) {
  if (!concreteHero_) return;
  // Feedback needs a hero that was alive before this hit and damage above zero, so hits on a dead
  // hero show nothing.
  if (playerHP > 0 && _damage > 0 && HitFeedback::ShowHitAction.HasHandlers())
    HitFeedback::ShowHitAction.Raise(&transform(), playerModel.Get(), _damage, true);
  // Overkill stops at zero, so 25 damage to 10 health leaves 0, the value the death test below
  // looks for.
  playerHP = std::max(playerHP - _damage, 0);
  TweenSlider(playerHPSlider, Share(playerHP, concreteHero_->heroHP), kBarTime);
  // canMove stays false until the next level starts (Halt), so the death is raised once per level.
  if (playerHP != 0 || !canMove) return;
  SetActive(playerUI, false);
  Halt();
  if (Animator* a = animatorController_.Get()) {
    // A restore trigger that the animator hasn't used up yet could otherwise bring the figure back
    // out of its death pose.
    a->ResetTrigger(restoreKey);
    a->SetTrigger(dieKey);
  }
  // Raised last, so handlers find the hero already halted and its bars hidden.
  if (GameManager::PlayerDieAction.HasHandlers()) GameManager::PlayerDieAction.Raise();
}

// Ends a left strike at once, in the wind-up or in flight, and does the work of EndStrike with no
// shrink or grow time. attackCounter and attackTimer are left alone, so the broken-off strike
// still counts.
void PlayerController::RestoreLeftAttackTrigger() {
  Tween::Kill(leftTrigger.Get());
  if (Collider* c = leftTriggerCollider.Get()) c->SetEnabled(false);
  SetHeroAttackObject(currencyAttackObjectLeft.Get(), false, false, false);
  if (concreteHero_ && concreteHero_->hasObbjectInHand)
    if (GameObject* held = currencyHeroSkin ? currencyHeroSkin->GetObjectInHand() : nullptr)
      Tween::Scale(held->transform(), glm::vec3(1.f), 0.f);
}

// The right-hand twin of RestoreLeftAttackTrigger; a change to one belongs in the other.
void PlayerController::RestoreRightAttackTrigger() {
  Tween::Kill(rightTrigger.Get());
  if (Collider* c = rightTriggerCollider.Get()) c->SetEnabled(false);
  SetHeroAttackObject(currencyAttackObjectRight.Get(), false, true, false);
  if (concreteHero_ && concreteHero_->hasObbjectInHand)
    if (GameObject* held = currencyHeroSkin ? currencyHeroSkin->GetObjectInHand() : nullptr)
      Tween::Scale(held->transform(), glm::vec3(1.f), 0.f);
}

// ---------------------------------------------------------------------------------------------------------
// Level reactions and hero appearance

void PlayerController::LoadModel(const Hero* hero) {
  DestroyChildren(playerModel.Get());
  // Dropped before the prefab is checked, so a hero without a model leaves both references empty
  // and not pointing into the destroyed figure. The users of both test for null.
  currencyHeroSkin.Reset();
  animatorController_.Reset();
  GameObject* prefab = hero ? hero->HeroPrefab() : nullptr;
  if (!prefab) {
    Log::Write("PLAYER: hero %d has no model template (heroPrefab); set one in the hero catalogue",
               hero ? int(hero->heroType) : -1);
    return;
  }
  GameObject* model = Instantiate(*prefab, playerModel.Get());
  currencyHeroSkin.Set(model->GetComponent<HeroSkinObject>());
  animatorController_.Set(model->GetComponent<Animator>());
}

void PlayerController::GoToMutatorPlayerReaction() {
  SetActive(playerUI, false);
  if (DependencyContainer* dc = dependencyContainerSO.Get())
    if (MutatorController* m = dc->GetMutatorController.Get())
      if (Transform* spot = m->PlayerMutatorPosition()) transform().SetPosition(spot->position());
  if (SkinsStorage* skins = skinsStorageSO.Get()) {
    // Only the address is kept, so the catalogue must hold its heroes in place as long as one of
    // them is in use here.
    concreteHero_ = &skins->GetZeroHero();
    LoadModel(concreteHero_);
  }
  transform().SetEulerAngles(glm::vec3(0.f, -180.f, 0.f));
  // The body turns separately from the root; without this reset its last battle facing would be
  // added to the half turn above.
  if (Transform* body = playerBody.Get()) body->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  SetActive(leftTriggerContainer, false);
  SetActive(rightTriggerContainer, false);
  SetActive(superTrigger, false);
  SetActive(targeter, false);
}

void PlayerController::StartMutatorReaction() {
  // One full turn takes 0.3 s and repeats without end, until FinishMutatorReaction kills it.
  // FastBeyond360 is needed because a plain rotation to 360 degrees ends where it starts and
  // wouldn't turn at all.
  if (Transform* body = playerBody.Get())
    Tween::LocalRotate(*body, glm::vec3(0.f, 360.f, 0.f), 0.3f, RotateMode::FastBeyond360)
        .SetEase(Ease::InQuad)
        .SetLoops(-1, LoopType::Restart);
}

void PlayerController::FinishMutatorReaction() {
  if (Transform* body = playerBody.Get()) {
    // The spin never ends by itself and would overwrite the rotation set next.
    Tween::Kill(*body);
    body->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  }
  // Has to come before the trigger below, which must reach the new model's animator and not that
  // of the figure being replaced.
  LoadPlayerSkin();
  if (!concreteHero_) return;
  if (Animator* a = animatorController_.Get()) a->SetTrigger(superAttackKey);
  if (Transform* s = superTrigger.Get())
    Tween::Scale(*s, 0.f, concreteHero_->dellayToStartSuper).OnComplete([this] { FinishMutationBurst(); });
}

void PlayerController::FinishMutationBurst() {
  Transform* s = superTrigger.Get();
  if (!s) return;
  s->gameObject().SetActive(true);
  // False, because the hero isn't moving at this point and must not be given movement when the
  // effect ends.
  ShowHeroSuperAttackEffect(false);
  // Growth takes 0.3 s and the wait 3 s, so LevelPrepareAction is raised about 3.3 s after the
  // burst begins.
  Tween::Scale(*s, concreteHero_->superRadius, kSuperGrowTime).OnComplete([this] {
    Transform* st = superTrigger.Get();
    if (!st) return;
    st->gameObject().SetActive(false);
    // Already at that scale: a plain wait before the level is asked for.
    Tween::Scale(*st, concreteHero_->superRadius, kBurstWait).OnComplete([] {
      if (GameManager::LevelPrepareAction.HasHandlers()) GameManager::LevelPrepareAction.Raise();
    });
  });
}

void PlayerController::LoadPlayerSkin() {
  PlayerStorage* storage = playerStorageSO.Get();
  SkinsStorage* skins = skinsStorageSO.Get();
  if (!storage || !skins) {
    Log::Write("PLAYER: cannot load the hero model, playerStorageSO or skinsStorageSO is not set on %s",
               gameObject().name.c_str());
    return;
  }
  Player& profile = storage->ConcretePlayer();
  profile.StartLevel();
  // Looked up only after StartLevel, so the choice reflects whatever that call does to the
  // profile.
  const Hero* hero = skins->GetHeroByType(profile.GetCurrentHero());
  if (!hero) {
    // Keeping the current figure is the only safe choice: every other path needs a definition.
    Log::Write("PLAYER: no hero of type %d in the hero catalogue; add an entry for it", int(profile.GetCurrentHero()));
  } else {
    concreteHero_ = hero;
    LoadModel(hero);
    LoadPlayerSupperAttackParticle();
  }
  // Runs for a missing hero as well, so no strike volume stays visible from before.
  SetActive(leftTriggerContainer, false);
  SetActive(rightTriggerContainer, false);
  SetActive(superTrigger, false);
}

void PlayerController::LoadPlayerSupperAttackParticle() {
  GameObject* prefab = concreteHero_ ? concreteHero_->SuperAttackParticle() : nullptr;
  // Made without a parent, so the effect doesn't follow the hero: ShowHeroSuperAttackEffect places
  // it each time, and OnDestroy has to remove it separately.
  GameObject* made = prefab ? Instantiate(*prefab, nullptr) : nullptr;
  if (ParticleSystem* old = currencySuperAttackParticle.Get()) Destroy(&old->gameObject());
  currencySuperAttackParticle.Reset();
  // With no effect the reference stays empty, and ShowHeroSuperAttackEffect times the stand-still
  // with a plain delay.
  if (!made) return;
  ParticleSystem* p = made->GetComponent<ParticleSystem>();
  // The particle system may sit on a child, even an inactive one, when the root has none.
  if (!p) p = made->GetComponentInChildren<ParticleSystem>(true);
  currencySuperAttackParticle.Set(p);
  made->transform().SetPositionAndRotation(transform().position() + concreteHero_->superAttackParticleOffset,
                                           transform().rotation());
}

void PlayerController::PlayerPrepareLevelReaction() {
  LoadPlayerAttackParticles();
  transform().SetPositionAndRotation(glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
  Halt();
  // Stays off until PlayerStartLevelReaction has placed the hero in the new level.
  if (CharacterController* cc = characterController.Get()) cc->SetEnabled(false);
  moveVector = glm::vec3(0.f);
  // The old rooms, and the target that one of them held, are about to go.
  currentTarget = nullptr;
  if (Transform* body = playerBody.Get()) body->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  if (Animator* a = animatorController_.Get()) a->SetTrigger(restoreKey);
  attackCounter = 0;
  SetActive(playerUI, true);
  // Without a hero there is no maximum to fill the bars from; the steps above don't need one.
  if (!concreteHero_) return;
  playerHP = concreteHero_->heroHP;
  TweenSlider(playerHPSlider, Share(playerHP, concreteHero_->heroHP), kBarTime);
  TweenSlider(playerSpecialSlider, Share(attackCounter, concreteHero_->normalAttackCount), kBarTime);
}

void PlayerController::LoadPlayerAttackParticles() {
  // The previous pair goes first, so preparing level after level doesn't pile up objects on the
  // hands.
  DestroyCurrencyAttackComponents();
  GameObject* prefab = concreteHero_ ? concreteHero_->AttackObject() : nullptr;
  if (!prefab) return;
  // As children of the hand triggers the two objects fly along with the strikes without any code
  // of their own.
  GameObject* left = Instantiate(*prefab, leftTrigger.Get());
  GameObject* right = Instantiate(*prefab, rightTrigger.Get());
  left->transform().SetLocalPosition(glm::vec3(0.f));
  right->transform().SetLocalPosition(glm::vec3(0.f));
  currencyAttackObjectLeft.Set(left);
  currencyAttackObjectRight.Set(right);
}

void PlayerController::DestroyCurrencyAttackComponents() {
  if (GameObject* o = currencyAttackObjectLeft.Get()) Destroy(o);
  if (GameObject* o = currencyAttackObjectRight.Get()) Destroy(o);
  currencyAttackObjectLeft.Reset();
  currencyAttackObjectRight.Reset();
}

void PlayerController::PlayerStartLevelReaction() {
  if (Transform* c = cameraPosition.Get()) Tween::LocalMove(*c, cameraNormalPosition, kAnchorTime);
  transform().SetPositionAndRotation(glm::vec3(0.f, 2.f, 0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
  if (Transform* body = playerBody.Get()) body->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  CharacterController* cc = characterController.Get();
  if (cc) {
    // Switched on only after the root has been moved, so the controller starts from the new place.
    cc->SetEnabled(true);
    cc->SetVerticalSpeed(0.f);  // a teleport: no fall speed carried over
  }
  // The one place that lifts Halt; from here on SetMoving(true) works again.
  halted_ = false;
  canMove = true;
  moveVector = glm::vec3(0.f);
  if (cc) cc->SimpleMove(moveVector);
}

void PlayerController::PlayerLevelFinishReaction(LevelResult _levelResult) {
  (void)_levelResult;
  // Winning and losing are treated alike: the hero stops where it is until the next level starts.
  Halt();
  if (CharacterController* cc = characterController.Get()) cc->SetEnabled(false);
  moveVector = glm::vec3(0.f);
  if (Animator* a = animatorController_.Get()) {
    // Both run values are set outright, since Update no longer runs to ease them out.
    a->SetFloat(speedKey, 0.f);
    a->SetFloat(sideKey, 0.f);
  }
}
