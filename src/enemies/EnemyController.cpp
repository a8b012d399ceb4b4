// The enemy's life: asleep, awake and fighting, dead or stopped by the player's death.
#include "enemies/EnemyController.h"

#include <cmath>
#include <limits>

#include "enemies/EnemyAttackTrigger.h"
#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ControllerHit.h"
#include "presentation/HitFeedback.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Slider.h"
#include "player/PlayerController.h"
#include "presentation/ParticleController.h"
#include "presentation/SoundManager.h"
#include "presentation/VibrationController.h"
#include "profile/Hero.h"

GAME_REGISTER_COMPONENT(EnemyController)

namespace {
constexpr float kHPSliderTime = 0.3f;
constexpr float kCloseGrowTime = 0.3f;
constexpr float kDeathShrinkTime = 0.3f;
constexpr float kPushTime = 0.2f;
constexpr float kPushSweepRadius = 0.5f;  // an enemy without a controller of its own
constexpr float kDampTime = 0.1f;
constexpr int64_t kDeathVibrationMs = 30;
// "Side" plays only for a turn that is neither small nor nearly all the way round.
constexpr float kSideMinAngle = 20.f;
constexpr float kSideMaxAngle = 150.f;
// Walking into a box shoves it unless the enemy is coming down onto it.
constexpr float kShoveMinMoveY = -0.3f;

void SetActive(const Ref<Transform>& t, bool active) {
  if (Transform* tr = t.Get()) tr->gameObject().SetActive(active);
}

void PlayParticle(const glm::vec3& at, ParticleType type) {
  if (ParticleController::PlayParticleAction.HasHandlers()) ParticleController::PlayParticleAction.Raise(at, type);
}

void PlaySound(SoundType type, const glm::vec3& at) {
  if (SoundManager::PlaySomeSoundOnceAtPosition.HasHandlers()) SoundManager::PlaySomeSoundOnceAtPosition.Raise(type, at);
}
}  // namespace

void EnemyController::Reflect(FieldVisitor& v) {
  Visit(v, "enemiesStorageSO", enemiesStorageSO);
  Visit(v, "dependencyContainerSO", dependencyContainerSO);
  Visit(v, "enemyType", enemyType);
  Visit(v, "isDistanceAttacker", isDistanceAttacker);
  Visit(v, "admissibleAngleOfAttack", admissibleAngleOfAttack, Range(0, 180));
  Visit(v, "enemyBody", enemyBody);
  Visit(v, "characterController", characterController);
  Visit(v, "currentState", currentState);
  Visit(v, "remainState", remainState);
  Visit(v, "triggersContainer", triggersContainer);
  Visit(v, "distanceTriggerContainer", distanceTriggerContainer);
  Visit(v, "distanceTrigger", distanceTrigger);
  Visit(v, "closeTrigger", closeTrigger);
  Visit(v, "pushPower", pushPower, AtLeast(0));
  Visit(v, "enemyUI", enemyUI);
  Visit(v, "enemyHPSlider", enemyHPSlider);
}

Animator* EnemyController::EnemyAnimatorController() const { return animator_.Get(); }

// ---- creation and activity ----

void EnemyController::Awake() {
  // Inactive parts count: the body may be hidden in the template already.
  animator_.Set(gameObject().GetComponentInChildren<Animator>(true));
  // The body stays hidden until the enemy wakes in the middle of a fight; binding it now, while the level
  // is prepared, keeps that frame free of the animator's setup.
  if (Animator* anim = animator_.Get()) anim->Prepare();

  if (const DependencyContainer* dc = dependencyContainerSO.Get()) {
    // Through the weak reference's object, so only the player's transform is needed here.
    if (auto* player = dynamic_cast<Component*>(dc->PlayerController.Base().GetObject()))
      playerTransform.Set(&player->transform());
  }
  if (!playerTransform)
    Log::Write("ENEMIES: enemy '%s' found no player in dependencyContainerSO when created; it will stand still. "
               "Publish the PlayerController before rooms are built.",
               gameObject().name.c_str());

  if (const EnemiesStorage* storage = enemiesStorageSO.Get()) concreteEnemy_ = storage->GetConcreteEnemy(enemyType);
  if (concreteEnemy_) {
    enemyHP = concreteEnemy_->enemyHP;
  } else {
    const EnumInfo* names = EnumNames<EnemyType>::Get();
    const char* typeName = names->NameOf(static_cast<int>(enemyType));
    Log::Write("ENEMIES: enemy '%s' has no EnemyUnit of type %s in enemiesStorageSO; it will never wake. Add a "
               "record of that type to the catalogue.",
               gameObject().name.c_str(), typeName ? typeName : "?");
  }
  if (!currentState)
    Log::Write("ENEMIES: enemy '%s' has no currentState; it will not act once awake. Set its starting state.",
               gameObject().name.c_str());

  transform().SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));

  // The volumes are hidden from now on and a projectile leaves the enemy's tree in flight, so a volume
  // could not find its enemy by itself when it first wakes up.
  std::vector<EnemyAttackTrigger*> triggers;
  gameObject().GetComponentsInChildren<EnemyAttackTrigger>(triggers, true);
  if (Transform* c = distanceTriggerContainer.Get()) c->gameObject().GetComponentsInChildren(triggers, true);
  for (EnemyAttackTrigger* t : triggers) t->enemyController.Set(this);
}

void EnemyController::OnEnable() {
  SetActive(enemyBody, false);
  SetActive(enemyUI, false);
  SetActive(distanceTriggerContainer, false);
  SetActive(closeTrigger, false);
  TweenHPSlider();
  GameManager::PlayerDieAction.Add(this, &EnemyController::PlayerDeathReaction);
}

void EnemyController::OnDisable() {
  if (Slider* s = enemyHPSlider.Get()) Tween::Kill(s);
  if (Transform* b = enemyBody.Get()) Tween::Kill(*b);
  GameManager::PlayerDieAction.Remove(this, &EnemyController::PlayerDeathReaction);
}

void EnemyController::OnDestroy() {
  // The attack and push tweens call back into this component; none may outlive it.
  Tween::Kill(transform());
  if (Transform* t = closeTrigger.Get()) Tween::Kill(*t);
  if (Transform* t = distanceTrigger.Get()) Tween::Kill(*t);
  // A projectile in flight is outside the enemy's tree and would stay behind in the scene.
  if (Transform* c = distanceTriggerContainer.Get())
    if (!c->IsChildOf(&transform())) c->gameObject().scene()->Destroy(&c->gameObject());
}

void EnemyController::ActivateEnemy() {
  // No way back from Dead or Stopped; and an enemy without its record cannot fight, so it must not hold
  // its room's battle open.
  if (enemyHP <= 0 || playerDead_ || !concreteEnemy_) return;
  PlayParticle(transform().position() - glm::vec3(0.f, 1.f, 0.f), ParticleType::EnemySpown);
  SetActive(enemyBody, true);
  SetActive(enemyUI, true);
  isActive_ = true;
}

void EnemyController::PlayerDeathReaction() {
  isActive_ = false;
  playerDead_ = true;
}

// ---- the frame ----

void EnemyController::Update() {
  if (isActive_ && attackTimer <= 0.f && !iPushed) {
    if (const EnemyState* s = currentState.Get()) s->UpdateState(*this);
    return;
  }
  // Counts also while asleep, so a freshly woken enemy may act at once.
  attackTimer -= Time::deltaTime;
}

void EnemyController::TransitionToState(EnemyState* _nextState) {
  // A transition without a state is a data fault; staying put is the safe reading of it.
  if (!_nextState || _nextState == remainState.Get() || _nextState == currentState.Get()) return;
  // In place, so a change of state reuses the path's buffer instead of allocating a new one.
  AssetRefBase& ref = currentState.Base();
  ref.ref.SetObject(_nextState);
  ref.path.assign(_nextState->assetPath);
}

float EnemyController::ToPlayerDistance() const {
  const Transform* p = playerTransform.Get();
  if (!p) return std::numeric_limits<float>::infinity();
  return Math::Distance(p->position(), transform().position());
}

float EnemyController::ToPlayerAngle() const {
  const Transform* p = playerTransform.Get();
  const Transform* body = enemyBody.Get();
  if (!p || !body) return 180.f;
  // On the ground plane, as the turn itself is: the body only ever turns about the up axis, so a player
  // standing higher or lower (on a tilted bridge) would otherwise never count as faced.
  glm::vec3 forward = body->forward();
  glm::vec3 toPlayer = p->position() - transform().position();
  forward.y = 0.f;
  toPlayer.y = 0.f;
  // Straight above or below: no direction to face, so any facing counts.
  if (glm::dot(toPlayer, toPlayer) < 1e-8f) return 0.f;
  return Math::Angle(forward, toPlayer);
}

float EnemyController::SwitchToAttackDistance() const {
  return concreteEnemy_ ? concreteEnemy_->switchToAttackDistance : 0.f;
}

float EnemyController::DetectDistance() const { return concreteEnemy_ ? concreteEnemy_->detectDistance : 0.f; }

void EnemyController::RotateToPlayer() {
  Animator* anim = animator_.Get();
  if (anim) anim->SetBool(moveKey, true);
  const Transform* p = playerTransform.Get();
  Transform* body = enemyBody.Get();
  if (!p || !body || !concreteEnemy_) return;
  const glm::vec3 root = transform().position();
  targetPosition = p->position();
  targetPosition.y = root.y;
  const glm::vec3 toTarget = targetPosition - root;
  const glm::vec3 forward = Math::RotateTowards(body->forward(), toTarget, concreteEnemy_->enemyRotateSpeed * Time::deltaTime, 0.f);
  body->SetRotation(Math::LookRotation(forward, Math::kUp));
  const float a = Math::SignedAngle(body->forward(), toTarget, Math::kUp);
  const float absA = std::fabs(a);
  // The player lies counter-clockwise (a < 0): the enemy turns left.
  const float side = (absA > kSideMinAngle && absA < kSideMaxAngle) ? (a < 0.f ? 1.f : -1.f) : 0.f;
  if (anim) anim->SetFloat(sideKey, side, kDampTime, Time::deltaTime);
}

void EnemyController::MoveToPlayer() {
  Animator* anim = animator_.Get();
  if (anim) anim->SetBool(moveKey, true);
  const Transform* body = enemyBody.Get();
  CharacterController* cc = characterController.Get();
  if (body && cc && concreteEnemy_)
    cc->SimpleMove(body->forward() * concreteEnemy_->enemySpeed - body->up() * 9.f);
  if (anim) anim->SetFloat(speedKey, 1.f, kDampTime, Time::deltaTime);
}

void EnemyController::Attack() {
  if (Animator* anim = animator_.Get()) {
    anim->SetBool(moveKey, false);
    anim->SetFloat(speedKey, 0.f);
    anim->SetFloat(sideKey, 0.f);
  }
  if (attackTimer > 0.f || !concreteEnemy_) return;
  if (isDistanceAttacker) DistanceAttack();
  else CloseAttack();
  attackTimer = concreteEnemy_->attackDuration;
}

// ---- attacks ----
// Completions hold a weak reference: a tween may end after the enemy is gone (its room destroyed).

void EnemyController::CloseAttack() {
  if (Animator* anim = animator_.Get()) anim->SetTrigger(attackCounter % 2 != 0 ? secondCloseAttackKey : firstCloseAttackKey);
  ++attackCounter;
  Transform* sphere = closeTrigger.Get();
  if (!sphere) return;
  Tween::Scale(*sphere, 0.f, concreteEnemy_->dellayToStartAttack).OnComplete([self = Ref<EnemyController>(this)] {
    if (EnemyController* e = self.Get()) e->ReleaseCloseAttack();
  });
}

void EnemyController::ReleaseCloseAttack() {
  Transform* sphere = closeTrigger.Get();
  // Killed during the wind-up: a dead enemy releases nothing.
  if (!sphere || !concreteEnemy_ || IsDead()) return;
  sphere->gameObject().SetActive(true);
  PlaySound(concreteEnemy_->enemyAttackSound, transform().position());
  Tween::Scale(*sphere, concreteEnemy_->attackRadius, kCloseGrowTime).OnComplete([self = Ref<EnemyController>(this)] {
    if (EnemyController* e = self.Get()) SetActive(e->closeTrigger, false);
  });
}

void EnemyController::DistanceAttack() {
  if (Animator* anim = animator_.Get()) anim->SetTrigger(distanceAttackKey);
  Transform* projectile = distanceTrigger.Get();
  if (!projectile) return;
  Tween::LocalMoveZ(*projectile, 0.f, concreteEnemy_->dellayToStartAttack).OnComplete([self = Ref<EnemyController>(this)] {
    if (EnemyController* e = self.Get()) e->ReleaseDistanceAttack();
  });
}

void EnemyController::ReleaseDistanceAttack() {
  Transform* container = distanceTriggerContainer.Get();
  Transform* projectile = distanceTrigger.Get();
  Transform* launch = triggersContainer.Get();
  // Killed during the wind-up: a dead enemy releases nothing.
  if (!container || !projectile || !launch || !concreteEnemy_ || IsDead()) return;
  // Under the launch pose first: after a wall stopped the last shot the container is back there, but a
  // shot released while the last one still flies finds it detached.
  container->SetParent(launch, false);
  container->SetLocalPositionAndRotation(glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
  container->gameObject().SetActive(true);
  // From here on the shot keeps the direction it was launched in, whatever the enemy does.
  container->SetParent(nullptr, true);
  projectile->gameObject().SetActive(true);
  PlaySound(concreteEnemy_->enemyAttackSound, transform().position());
  Tween::LocalMoveZ(*projectile, concreteEnemy_->attackDistance, concreteEnemy_->attackSpeed)
      .OnComplete([self = Ref<EnemyController>(this)] {
        if (EnemyController* e = self.Get()) e->EndDistanceAttack();
      });
}

void EnemyController::EndDistanceAttack() {
  if (Transform* container = distanceTriggerContainer.Get()) container->SetParent(triggersContainer.Get(), true);
  SetActive(distanceTrigger, false);
}

void EnemyController::RestoreAttackTrigger() {
  if (!isDistanceAttacker) return;
  if (Transform* projectile = distanceTrigger.Get()) {
    Tween::Kill(*projectile);
    projectile->gameObject().SetActive(false);
  }
  if (Transform* container = distanceTriggerContainer.Get()) container->SetParent(triggersContainer.Get(), true);
}

// ---- hits, damage, death ----

const Hero* EnemyController::CurrentHero() const {
  const DependencyContainer* dc = dependencyContainerSO.Get();
  if (!dc) return nullptr;
  auto* player = dynamic_cast<PlayerController*>(dc->PlayerController.Base().GetObject());
  return player ? player->ConcreteHero() : nullptr;
}

void EnemyController::OnTriggerEnter(Collider& other) {
  if (!isActive_) return;
  const GameObject& go = other.gameObject();
  const bool normal = go.CompareTag(Tags::LeftAttack) || go.CompareTag(Tags::RightAttack);
  const bool super = go.CompareTag(Tags::SuperAttack);
  if (!normal && !super) return;
  const Hero* hero = CurrentHero();
  if (!hero) return;
  const int damage = normal ? hero->attackPower : hero->superPower;
  GetDamage(damage);
  PlayParticle(transform().position(), ParticleType::Hit);
  if (HitFeedback::ShowHitAction.HasHandlers()) HitFeedback::ShowHitAction.Raise(&transform(), enemyBody.Get(), damage, false);
  // Deliberately attackPushPower for both: a hero whose strikes do not push has a super that does not either.
  if (hero->attackPushPower > 0.f) PushEnemy(normal ? hero->attackPushPower : hero->superPushPower);
}

void EnemyController::TweenHPSlider() {
  Slider* s = enemyHPSlider.Get();
  if (!s || !concreteEnemy_ || concreteEnemy_->enemyHP <= 0) return;
  const float fraction = static_cast<float>(enemyHP) / static_cast<float>(concreteEnemy_->enemyHP);
  Tween::To(s, [s] { return s->value(); }, [s](float v) { s->SetValue(v); }, fraction, kHPSliderTime);
}

void EnemyController::GetDamage(int _damage) {
  enemyHP = std::max(enemyHP - _damage, 0);
  TweenHPSlider();
  if (enemyHP > 0) return;
  SetActive(enemyUI, false);
  isActive_ = false;
  // Raised while the enemy already reads as inactive: the room counts it out in this very call.
  if (EnemyDeathAction.HasHandlers()) EnemyDeathAction.Raise();
  if (Transform* body = enemyBody.Get()) Tween::Scale(*body, 0.f, kDeathShrinkTime);
  const glm::vec3 at = transform().position();
  PlayParticle(at, ParticleType::EnemyDie);
  VibrationController::Vibrate(kDeathVibrationMs);
  if (CharacterController* cc = characterController.Get()) cc->SetEnabled(false);
  SetActive(triggersContainer, false);
  // Every volume goes off, the shot in flight too: it has left triggersContainer's tree.
  RestoreAttackTrigger();
  PlaySound(SoundType::EnemyDeath, at);
}

void EnemyController::PushEnemy(float _pushPower) {
  const Transform* p = playerTransform.Get();
  if (!p) return;
  iPushed = true;
  const glm::vec3 root = transform().position();
  const glm::vec3 v = p->position() - root;
  const glm::vec3 n = Math::Normalized(glm::vec3(v.x, -v.y, v.z));
  float length = _pushPower;
  CharacterController* cc = characterController.Get();
  pushByController_ = cc && cc->isActiveAndEnabled();
  if (!pushByController_) {
    // A killing strike has just switched the controller off, and the body still slides: one sweep of
    // its width finds the first wall on the way, so the slide ends there instead of inside it.
    const float radius = cc ? cc->radius : kPushSweepRadius;
    const float skin = cc ? cc->skinWidth : 0.f;
    RaycastHit hit;
    if (Physics::SphereCast(root, radius, -n, _pushPower, &hit)) length = std::max(hit.distance - skin, 0.f);
  }
  pushSlide_ = -n * length;
  pushDone_ = 0.f;
  // One slide at a time: the newest push decides where it ends and when the machine resumes.
  pushTween_.Kill();
  pushTween_ = Tween::Float(0.f, 1.f, kPushTime, [this](float t) { PushStep(t); }, this)
                   .OnComplete([self = Ref<EnemyController>(this)] {
                     if (EnemyController* e = self.Get()) e->iPushed = false;
                   });
}

void EnemyController::PushStep(float t) {
  // The tween gives the eased share of the slide done so far; the controller moves by this frame's part
  // of it, so walls and other enemies stop the body and it slides along them, as a walk would.
  const glm::vec3 motion = pushSlide_ * (t - pushDone_);
  pushDone_ = t;
  if (!pushByController_) {
    transform().SetPosition(transform().position() + motion);  // the sweep already shortened it
    return;
  }
  // A controller switched off mid-slide leaves the body where it is: nothing checked the rest of the way.
  if (CharacterController* cc = characterController.Get(); cc && cc->isActiveAndEnabled()) cc->Move(motion);
}

void EnemyController::OnControllerColliderHit(const ControllerHit& hit) {
  if (!hit.gameObject || !hit.gameObject->CompareTag(Tags::CoinBox)) return;
  const glm::vec3 d = hit.moveDirection;
  if (d.y <= kShoveMinMoveY) return;
  Rigidbody* body = hit.rigidbody();
  if (!body) body = hit.gameObject->GetComponent<Rigidbody>();
  if (body) body->SetVelocity(glm::vec3(d.x * pushPower, 0.f, d.z * pushPower));
}
