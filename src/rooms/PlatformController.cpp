// Room stages: waiting, active, open, battle, won, left, shut behind.
#include "rooms/PlatformController.h"

#include "game/DependencyContainer.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

// The enemy component lives in another folder and may not be built yet; until it is, rooms are woken and
// checked through IPlatformEnemy and ComplitPlatform() is called by whoever reports a death.
#include "enemies/EnemyController.h"
#include "presentation/ParticleController.h"

GAME_REGISTER_COMPONENT(PlatformController)

namespace {
void Show(const Ref<Transform>& t, bool shown) {
  if (Transform* tr = t.Get()) tr->gameObject().SetActive(shown);
}

// Enemies on the objects under root that are active in the scene, in hierarchy order. The activation walk
// settles activeInHierarchy for a whole new copy before any Awake runs, so the room's own Awake can read it;
// it must, since an inactive group above the container hides the enemies as surely as one below it.
void CollectEnemies(Transform& root, std::vector<PlatformController::EnemyEntry>& out) {
  GameObject& go = root.gameObject();
  if (!go.activeInHierarchy()) return;
  for (const auto& c : go.components())
    if (auto* e = dynamic_cast<IPlatformEnemy*>(c.get())) out.push_back({Ref<Component>(c.get()), e});
  for (Transform* child : root.children()) CollectEnemies(*child, out);
}
}  // namespace

void PlatformController::Reflect(FieldVisitor& v) {
  Visit(v, "dependencyContainer", dependencyContainer);
  Visit(v, "platformType", platformType);
  Visit(v, "forwardTransition", forwardTransition);
  Visit(v, "leftTransition", leftTransition);
  Visit(v, "rightTransition", rightTransition);
  Visit(v, "forwardExit", forwardExit);
  Visit(v, "leftExit", leftExit);
  Visit(v, "rightExit", rightExit);
  Visit(v, "forwardWalls", forwardWalls);
  Visit(v, "leftWalls", leftWalls);
  Visit(v, "rightWalls", rightWalls);
  Visit(v, "dorIn", dorIn);
  Visit(v, "dorForward", dorForward);
  Visit(v, "dorLeft", dorLeft);
  Visit(v, "dorRight", dorRight);
  Visit(v, "platformCloser", platformCloser);
  Visit(v, "activatorArea", activatorArea);
  Visit(v, "angleOfRotation", angleOfRotation, Range(-90, 90));
  Visit(v, "verticalStep", verticalStep, Range(-100, 100));
  Visit(v, "enemiesContainer", enemiesContainer);
}

void PlatformController::Awake() {
  if (platformType != PlatformType::Regular) return;
  if (Transform* c = enemiesContainer.Get()) CollectEnemies(*c, enemies);
  // Sized once so the nearest-enemy search never allocates during play.
  liveEnemies.reserve(enemies.size());
  // The room wakes all its enemies in one frame and may lose them all to one super attack.
  const int n = static_cast<int>(enemies.size());
  if (n > 0 && ParticleController::PrepareParticlesAction.HasHandlers()) {
    ParticleController::PrepareParticlesAction.Raise(ParticleType::EnemySpown, n);
    ParticleController::PrepareParticlesAction.Raise(ParticleType::EnemyDie, n);
  }
}

void PlatformController::OnEnable() {
  if (platformType == PlatformType::Regular) SubscribeEnemyDeath(true);
  Show(platformCloser, false);
  Show(activatorArea, false);
}

void PlatformController::OnDisable() {
  if (platformType == PlatformType::Regular) SubscribeEnemyDeath(false);
}

void PlatformController::SubscribeEnemyDeath(bool subscribe) {
  if (subscribe) EnemyController::EnemyDeathAction.Add(this, &PlatformController::ComplitPlatform);
  else EnemyController::EnemyDeathAction.Remove(this, &PlatformController::ComplitPlatform);
}

void PlatformController::ConfigPlatform(Direction _direction) {
  platformDirection = _direction;
  switch (_direction) {
    case Direction::Forward:
      for (auto* r : {&leftTransition, &rightTransition, &leftWalls, &rightWalls, &dorLeft, &dorRight}) Show(*r, false);
      break;
    case Direction::Left:
      for (auto* r : {&forwardTransition, &rightTransition, &forwardWalls, &rightWalls, &dorRight, &dorForward})
        Show(*r, false);
      break;
    case Direction::Right:
      for (auto* r : {&forwardTransition, &leftTransition, &forwardWalls, &leftWalls, &dorLeft, &dorForward})
        Show(*r, false);
      break;
    case Direction::None:
      break;
  }
}

void PlatformController::ConfigTransition(VerticalDirection _verticalDirection) {
  float sign = 0.f;
  if (_verticalDirection == VerticalDirection::Up) sign = 1.f;
  else if (_verticalDirection == VerticalDirection::Down) sign = -1.f;
  else return;
  // Hidden bridges move too, so every bridge matches whichever exit the room ends up using.
  const Ref<Transform>* bridges[] = {&forwardTransition, &leftTransition, &rightTransition};
  for (const Ref<Transform>* b : bridges)
    if (Transform* t = b->Get()) t->SetPosition(t->position() + glm::vec3(0.f, sign * verticalStep, 0.f));
  // A positive angle about the right axis tips the bridge's forward axis downward.
  for (const Ref<Transform>* b : bridges)
    if (Transform* t = b->Get()) t->Rotate(Math::kRight, sign * angleOfRotation, Space::Self);
}

void PlatformController::SetActivePlatform() {
  isActive = true;
  Show(activatorArea, true);
  currentTarget.Set(activatorArea.Get(), TargetType::Point);
}

void PlatformController::OpenPlatform() {
  Show(dorIn, false);
  Show(platformCloser, true);
  currentTarget.Set(platformCloser.Get(), TargetType::Point);
}

void PlatformController::ClosePlatform() {
  if (StartBattleAction.HasHandlers()) StartBattleAction.Raise();
  for (EnemyEntry& e : enemies)
    if (e.enemy) e.controller->ActivateEnemy();
  isClosed = true;
  Show(dorIn, true);
}

void PlatformController::ComplitPlatform() {
  if (!isActive || !isClosed) return;
  for (const EnemyEntry& e : enemies)
    if (e.enemy && e.controller->IsActive()) return;
  isActive = false;
  isClosed = false;
  if (CompliteBattleAction.HasHandlers()) CompliteBattleAction.Raise();
  if (platformDirection == Direction::None) return;
  Transform* exit = ExitOf(platformDirection);
  if (exit) exit->gameObject().SetActive(true);
  currentTarget.Set(exit, TargetType::Point);
}

void PlatformController::ExitPlatform() {
  // The next room becomes active before this room's exit door opens.
  if (ComplitePlatformAction.HasHandlers()) ComplitePlatformAction.Raise();
  if (Transform* door = DoorOf(platformDirection)) door->gameObject().SetActive(false);
}

void PlatformController::CloseDoor() {
  if (Transform* door = DoorOf(platformDirection)) door->gameObject().SetActive(true);
}

Target* PlatformController::GetNearTarget() {
  if (isClosed) return GetNearEnemy();
  return &currentTarget;
}

Target* PlatformController::GetNearEnemy() {
  liveEnemies.clear();
  for (const EnemyEntry& e : enemies)
    if (e.enemy && e.controller->IsActive()) liveEnemies.push_back(e);
  if (liveEnemies.empty()) return nullptr;
  nearEnemy = liveEnemies[0];
  glm::vec3 player{0.f};
  if (PlayerPosition(player)) {
    for (size_t i = 1; i < liveEnemies.size(); ++i) {
      const EnemyEntry& e = liveEnemies[i];
      // Strictly smaller: on equal distances the earlier entry stays.
      if (Math::Distance(e.enemy->transform().position(), player) <
          Math::Distance(nearEnemy.enemy->transform().position(), player))
        nearEnemy = e;
    }
  }
  currentTarget.Set(&nearEnemy.enemy->transform(), TargetType::Enemy);
  return &currentTarget;
}

Transform* PlatformController::ExitOf(Direction d) const {
  switch (d) {
    case Direction::Forward: return forwardExit.Get();
    case Direction::Left: return leftExit.Get();
    case Direction::Right: return rightExit.Get();
    case Direction::None: break;
  }
  return nullptr;
}

Transform* PlatformController::DoorOf(Direction d) const {
  switch (d) {
    case Direction::Forward: return dorForward.Get();
    case Direction::Left: return dorLeft.Get();
    case Direction::Right: return dorRight.Get();
    case Direction::None: break;
  }
  return nullptr;
}

bool PlatformController::PlayerPosition(glm::vec3& out) const {
  const DependencyContainer* dc = dependencyContainer.Get();
  if (!dc) return false;
  // Read through the weak reference's object so rooms need only know that the player is a component.
  auto* player = dynamic_cast<Component*>(dc->PlayerController.Base().GetObject());
  if (!player) return false;
  out = player->transform().position();
  return true;
}
