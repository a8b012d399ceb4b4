// The one player character: joystick movement, facing and targeting, the attack cycle, health, the camera
// anchor, the reactions to level and mutation events and the loading of the hero's visuals.
#pragma once
#include <glm/glm.hpp>

#include "game/GameTypes.h"
#include "platform/anim/AnimatorHash.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

class DependencyContainer;
class PlayerStorage;
class SkinsStorage;
class CharacterController;
class Collider;
class Slider;
class Animator;
class ParticleSystem;
class HeroSkinObject;
class Target;
struct Hero;

class PlayerController : public Component {
  GAME_COMPONENT(PlayerController)

 public:
  // ---- static events ----
  // An enemy's attack volume touched the player (argument: damage).
  static inline Event<int> DamageToPlayer{"PlayerController.DamageToPlayer"};
  // Cancel a running strike of one hand; nothing in the game raises them.
  static inline Event<> RestoreLeftTriggerAction{"PlayerController.RestoreLeftTriggerAction"};
  static inline Event<> RestoreRightTriggerAction{"PlayerController.RestoreRightTriggerAction"};
  // The movement switch: false from an opened mutagen box, true from the mutator-box panel's button.
  static inline Event<bool> SetPlayerMoving{"PlayerController.SetPlayerMoving"};

  // ---- editor fields, in declared order ----
  AssetRef<DependencyContainer> dependencyContainerSO;
  AssetRef<PlayerStorage> playerStorageSO;
  AssetRef<SkinsStorage> skinsStorageSO;
  Ref<CharacterController> characterController;
  Ref<Transform> cameraPosition;  // the camera anchor, a child of the player
  glm::vec3 cameraNormalPosition{0.f};
  glm::vec3 cameraBattlePosition{0.f};
  Ref<Transform> playerBody;   // turns toward the target
  Ref<Transform> playerModel;  // parent of the current hero model
  Ref<Transform> triggersContainer;  // pose every hand strike starts from
  Ref<Transform> rightTriggerContainer, rightTrigger;
  Ref<Collider> rightTriggerCollider;
  Ref<Transform> leftTriggerContainer, leftTrigger;
  Ref<Collider> leftTriggerCollider;
  Ref<Transform> superTrigger;
  float pushPower = 10.f;
  Ref<Transform> playerUI;
  Ref<Slider> playerHPSlider;
  Ref<Slider> playerSpecialSlider;
  Ref<Transform> targeter;  // the direction marker

  // ---- run time ----
  // Animator parameter ids, fixed at construction.
  int speedKey = AnimatorHash("Speed");
  int sideKey = AnimatorHash("Side");
  int firstAttackKey = AnimatorHash("Attack_First");
  int secondAttackKey = AnimatorHash("Attack_Second");
  int superAttackKey = AnimatorHash("Attack_Super");
  int dieKey = AnimatorHash("Die");
  int restoreKey = AnimatorHash("Restore");

  bool canMove = false;
  // Movement writes only x and z; every level reaction zeroes it, so y is 0 whenever movement runs.
  glm::vec3 moveVector{0.f, 9.f, 0.f};
  // The target fetched this frame. It belongs to a room and is only compared with null after the frame
  // it was fetched in (rooms are destroyed only while the player cannot move, and the pointer is
  // cleared then).
  Target* currentTarget = nullptr;
  float attackTimer = 0.f;
  int attackCounter = 0;
  int playerHP = 0;
  Ref<ParticleSystem> currencySuperAttackParticle;
  Ref<GameObject> currencyAttackObjectLeft, currencyAttackObjectRight;
  Ref<HeroSkinObject> currencyHeroSkin;
  glm::vec3 tmpPosition{0.f};

  // ---- properties ----
  // The hero being played; it lives in the hero catalogue for the whole run.
  const Hero* ConcreteHero() const { return concreteHero_; }
  void SetConcreteHero(const Hero* h) { concreteHero_ = h; }
  // The current hero model's animator, or null.
  Animator* AnimatorController() const;
  void SetAnimatorController(Animator* a);
  Transform* CameraPosition() const { return cameraPosition.Get(); }

  // ---- lifecycle ----
  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnControllerColliderHit(const ControllerHit& hit) override;

  // ---- movement, targeting, camera anchor ----
  void MovePlayer();
  void RotatePlayer();
  void SetRunAnimator();
  void SetTargeter();
  void SetMoving(bool _canMove);
  void CatchUpCamera();
  void CompplitePlatformReaction();
  void OnPointerUp();

  // ---- combat ----
  void Attack();
  void GetDamage(int _damage);
  void RestoreLeftAttackTrigger();
  void RestoreRightAttackTrigger();
  void SetHandHeroAttacEffect(Transform* triggerContainer, Transform* trigger);
  void SetHeroAttackObject(GameObject* attackObject, bool show, bool _isRight, bool _immediatly);
  void ShowHeroSuperAttackEffect(bool _needStop);
  void DisableSuperEffect(bool _needMove);

  // ---- level reactions and hero appearance ----
  void GoToMutatorPlayerReaction();
  void StartMutatorReaction();
  void FinishMutatorReaction();
  void PlayerPrepareLevelReaction();
  void PlayerStartLevelReaction();
  void PlayerLevelFinishReaction(LevelResult _levelResult);
  void LoadPlayerSkin();
  void LoadPlayerAttackParticles();
  void DestroyCurrencyAttackComponents();
  void LoadPlayerSupperAttackParticle();

 private:
  void ReleaseStrike(bool right);
  void EndStrike(bool right);
  void ReleaseSuper();
  void FinishMutationBurst();
  // A stop that holds until the next level starts (death, the level's end or its preparation): it wins
  // over a super attack's stand-still that began before it and over SetPlayerMoving(true).
  void Halt();
  void Subscribe(bool on);
  // Replaces the model under playerModel with an instance of hero's template.
  void LoadModel(const Hero* hero);

  const Hero* concreteHero_ = nullptr;
  Ref<Animator> animatorController_;
  // Between a Halt and the next level start. True before the first level: there is nothing to walk in.
  bool halted_ = true;
  // The super stand-still that currently holds the hero (0: none). Each one takes a new number, so the end
  // of a stand-still that a stop has already overruled, or one from an earlier level, gives nothing back.
  int superHold_ = 0;
  int superHolds_ = 0;
};
