// The camera's three modes (mutation view, held, following) and its shake.
#include "presentation/MainCameraController.h"

#include <cmath>

#include "enemies/EnemyController.h"
#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "player/PlayerController.h"
#include "presentation/CameraFraming.h"
#include "rewards/MutatorController.h"
#include "rooms/PlatformController.h"
#include "world/WorldGenerator.h"

GAME_REGISTER_COMPONENT(MainCameraController)

void MainCameraController::Reflect(FieldVisitor& v) {
  Visit(v, "dependencyContainerSO", dependencyContainerSO);
  Visit(v, "cameraTransform", cameraTransform);
  Visit(v, "shakeDuration", shakeDuration, AtLeast(0));
  Visit(v, "framingMarginSide", framingMarginSide, Range(0, 0.9));
  Visit(v, "framingMarginTop", framingMarginTop, Range(0, 0.9));
  Visit(v, "framingMarginBottom", framingMarginBottom, Range(0, 0.9));
  Visit(v, "framingMaxPullBack", framingMaxPullBack, AtLeast(0));
  Visit(v, "framingSmoothTime", framingSmoothTime, AtLeast(0));
  Visit(v, "framingRelaxTime", framingRelaxTime, AtLeast(0));
}

void MainCameraController::OnEnable() {
  points_.reserve(64);
  ShakeCameraAction.Add(this, &MainCameraController::ShakeCamera);
  GameManager::LevelStartAction.Add(this, &MainCameraController::CameraStartLevelReaction);
  GameManager::LevelPrepareAction.Add(this, &MainCameraController::CameraFinishLevelReaction);
  GameManager::GoToMutationRoomAction.Add(this, &MainCameraController::CameraShowMutation);
}

void MainCameraController::OnDisable() {
  ShakeCameraAction.Remove(this, &MainCameraController::ShakeCamera);
  GameManager::LevelStartAction.Remove(this, &MainCameraController::CameraStartLevelReaction);
  GameManager::LevelPrepareAction.Remove(this, &MainCameraController::CameraFinishLevelReaction);
  GameManager::GoToMutationRoomAction.Remove(this, &MainCameraController::CameraShowMutation);
}

void MainCameraController::LateUpdate() {
  if (!playerCameraPosition)
    if (DependencyContainer* dc = dependencyContainerSO.Get())
      if (PlayerController* player = dc->PlayerController.Get()) playerCameraPosition.Set(player->CameraPosition());
  if (!followPlayer) return;
  // Exactly the anchor's pose, no smoothing: the framing is the anchor's business.
  if (Transform* anchor = playerCameraPosition.Get())
    transform().SetPositionAndRotation(anchor->position(), anchor->rotation());
  Transform* cam = cameraTransform.Get();
  if (!cam) return;
  // The fit starts from where the camera stood, eased back toward the anchor, so it only moves when a point
  // pushes it and drifts home slowly once the crowd draws together again.
  const float dt = Time::deltaTime;
  auto ease = [dt](float tau) { return tau > 0.f ? 1.f - std::exp(-dt / tau) : 1.f; };
  const glm::vec3 from = framing_ * (1.f - ease(framingRelaxTime));
  const glm::vec3 want = BattleFraming(from);
  framing_ += (want - framing_) * ease(framingSmoothTime);
  cam->SetLocalPosition(framing_);
}

glm::vec3 MainCameraController::BattleFraming(glm::vec3 from) {
  DependencyContainer* dc = dependencyContainerSO.Get();
  PlayerController* player = dc ? dc->PlayerController.Get() : nullptr;
  WorldGenerator* gen = dc ? dc->Generator.Get() : nullptr;
  if (!player || !gen) return from;
  const int active = gen->activePlatformNumber;
  if (active < 0 || active >= int(gen->platforms.size())) return from;
  PlatformController* room = gen->platforms[size_t(active)].Get();
  if (!room || !room->isClosed) return from;

  Transform& rig = transform();
  const glm::vec3 eye = rig.TransformPoint(framing_);
  // Feet and the bar over the head of everyone who matters, in the rig's space.
  points_.clear();
  auto add = [&](const glm::vec3& root, float top) {
    points_.push_back(rig.InverseTransformPoint(root - glm::vec3(0.f, 1.f, 0.f)));
    points_.push_back(rig.InverseTransformPoint(root + glm::vec3(0.f, top, 0.f)));
  };
  add(player->transform().position(), 2.f);
  for (const PlatformController::EnemyEntry& e : room->enemies) {
    if (!e.controller || !e.controller->IsActive()) continue;
    auto* enemy = dynamic_cast<EnemyController*>(e.enemy.Get());
    if (!enemy) continue;
    const glm::vec3 at = enemy->transform().position();
    add(at, 2.f);
    // A wall between the camera and the enemy's middle: its bar would float over the wall, so it goes
    // until the enemy steps out again.
    const glm::vec3 to = at - eye;
    const float dist = glm::length(to);
    QueryFilter walls;
    walls.tag = "Wall";
    const bool hidden = dist > 1e-3f && Physics::Raycast(eye, to / dist, dist - 0.3f, nullptr, walls);
    if (Transform* bar = enemy->enemyUI.Get())
      if (bar->gameObject().activeSelf() == hidden) bar->gameObject().SetActive(!hidden);
  }
  FramingView view;
  if (const Camera* lens = cameraTransform.Get()->gameObject().GetComponent<Camera>()) view.fovY = lens->fieldOfView;
  const glm::vec2 screen = Canvas::ScreenSize();
  if (screen.x > 0.f && screen.y > 0.f) view.aspect = screen.x / screen.y;
  view.marginSide = framingMarginSide;
  view.marginTop = framingMarginTop;
  view.marginBottom = framingMarginBottom;
  view.maxPullBack = framingMaxPullBack;
  return ::FramingOffset(points_, view, from);
}

void MainCameraController::CameraStartLevelReaction() {
  followPlayer = true;
  ResetFraming();
}

void MainCameraController::ResetFraming() {
  framing_ = glm::vec3(0.f);
  if (Transform* cam = cameraTransform.Get()) cam->SetLocalPosition(framing_);
}

void MainCameraController::CameraFinishLevelReaction() { followPlayer = false; }

void MainCameraController::CameraShowMutation() {
  followPlayer = false;
  ResetFraming();
  DependencyContainer* dc = dependencyContainerSO.Get();
  MutatorController* room = dc ? dc->GetMutatorController.Get() : nullptr;
  if (Transform* spot = room ? room->MutatorCameraPosition() : nullptr)
    transform().SetPositionAndRotation(spot->position(), spot->rotation());
}

// A shake asked for while one runs replaces it: two shakes on one rotation would each return to a pose
// the other had moved, and the camera could end tilted. Whatever was interrupted, the settle back to
// zero follows the last shake.
void MainCameraController::ShakeCamera(float _strength) {
  Transform* cam = cameraTransform.Get();
  if (!cam) return;
  shake_.Kill();
  settle_.Kill();
  Ref<MainCameraController> self(this);
  shake_ = Tween::ShakeRotation(*cam, shakeDuration, glm::vec3(_strength), kShakeVibrato, kShakeRandomness, true)
               .OnComplete([self] {
                 if (!self) return;
                 if (Transform* c = self->cameraTransform.Get())
                   self->settle_ = Tween::LocalRotate(*c, glm::vec3(0.f), kShakeSettleSeconds, RotateMode::Fast);
               });
}
