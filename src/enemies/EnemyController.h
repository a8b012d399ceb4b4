// One enemy: sleeps hidden until its room wakes it, then runs its state machine to turn toward, walk to
// and attack the player; takes the hero's strikes, is pushed back by them and dies at zero health.
#pragma once
#include <glm/glm.hpp>

#include "enemies/EnemiesStorage.h"
#include "enemies/EnemyState.h"
#include "enemies/IEnemyBrain.h"
#include "platform/anim/AnimatorHash.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenHandle.h"
#include "rooms/IPlatformEnemy.h"

class Animator;
class CharacterController;
class DependencyContainer;
class Slider;
struct Hero;

class EnemyController : public Component, public IPlatformEnemy, public IEnemyBrain {
  GAME_COMPONENT(EnemyController)

 public:
  // Raised when any enemy's health reaches 0, after it stopped counting as active; rooms end their
  // battle here when none of theirs is left.
  static inline Event<> EnemyDeathAction{"EnemyController.EnemyDeathAction"};

  // ---- editor fields, in declared order ----
  AssetRef<EnemiesStorage> enemiesStorageSO;
  AssetRef<DependencyContainer> dependencyContainerSO;
  EnemyType enemyType = EnemyType::None;
  bool isDistanceAttacker = false;
  float admissibleAngleOfAttack = 5.f;  // degrees
  Ref<Transform> enemyBody;             // turns toward the player; hidden while asleep
  Ref<CharacterController> characterController;
  AssetRef<EnemyState> currentState;  // the starting state, then the state being run
  AssetRef<EnemyState> remainState;   // named by a transition: stay where you are
  Ref<Transform> triggersContainer;   // holds the attack volumes; the projectile's launch pose
  Ref<Transform> distanceTriggerContainer;
  Ref<Transform> distanceTrigger;
  Ref<Transform> closeTrigger;
  float pushPower = 10.f;  // speed given to a coin box the enemy walks into
  Ref<Transform> enemyUI;
  Ref<Slider> enemyHPSlider;

  // ---- run time ----
  // Animator parameter ids, fixed at construction.
  int speedKey = AnimatorHash("Speed");
  int sideKey = AnimatorHash("Side");
  int moveKey = AnimatorHash("CanMove");
  int firstCloseAttackKey = AnimatorHash("CloseAttackFirst");
  int secondCloseAttackKey = AnimatorHash("CloseAttackSecond");
  int distanceAttackKey = AnimatorHash("DistanceAttack");

  Ref<Transform> playerTransform;  // the player's root, taken once when created
  glm::vec3 targetPosition{0.f};   // the player's position at the enemy's height
  float attackTimer = 0.f;         // seconds until the enemy may act again
  int enemyHP = 0;
  int attackCounter = 0;  // close attacks so far; its parity picks the animation
  bool iPushed = false;   // a push-back is moving the enemy

  // ---- properties ----
  // This enemy's record in the catalogue; null when its type has none (the enemy then never wakes).
  const EnemyUnit* ConcreteEnemy() const { return concreteEnemy_; }
  // From ActivateEnemy() until death or the player's death.
  bool IsActive() const override { return isActive_; }
  // The first animator on the enemy's object or below it; null when there is none.
  Animator* EnemyAnimatorController() const;

  // ---- what the state machine reads ----
  float ToPlayerDistance() const override;
  float ToPlayerAngle() const override;
  float AdmissibleAngleOfAttack() const override { return admissibleAngleOfAttack; }
  float SwitchToAttackDistance() const override;
  float DetectDistance() const override;
  bool CanAttack() const override { return attackTimer <= 0.f; }

  // ---- operations ----
  // The room, when its battle starts: spawn effect, body and health bar shown, free to act.
  void ActivateEnemy() override;
  void TransitionToState(EnemyState* _nextState) override;
  void RotateToPlayer() override;
  void MoveToPlayer() override;
  void Attack() override;
  // An attack volume touched a wall or a door: a projectile in flight vanishes at once.
  void RestoreAttackTrigger();

  // ---- lifecycle ----
  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnControllerColliderHit(const ControllerHit& hit) override;

 private:
  void CloseAttack();
  void DistanceAttack();
  void ReleaseCloseAttack();
  void ReleaseDistanceAttack();
  void EndDistanceAttack();
  void GetDamage(int _damage);
  // Slides the enemy _pushPower units straight away from the player over 0.2 s, through its character
  // controller, so a wall on the way stops it.
  void PushEnemy(float _pushPower);
  void PushStep(float t);
  void PlayerDeathReaction();
  bool IsDead() const { return enemyHP <= 0; }
  void TweenHPSlider();
  // The hero being played, read at the moment of a hit; null without a player.
  const Hero* CurrentHero() const;

  const EnemyUnit* concreteEnemy_ = nullptr;
  bool isActive_ = false;
  bool playerDead_ = false;  // no way back from Stopped, as none from Dead
  Ref<Animator> animator_;
  TweenHandle pushTween_;
  glm::vec3 pushSlide_{0.f};  // the whole slide of the push under way
  float pushDone_ = 0.f;      // the share of it already moved
  bool pushByController_ = false;  // false: the controller was off and one sweep shortened the slide
};
