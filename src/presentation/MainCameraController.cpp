// The camera's three modes (mutation view, held, following) and its shake.
#include "presentation/MainCameraController.h"

#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/tween/Tween.h"
#include "player/PlayerController.h"
#include "rewards/MutatorController.h"

GAME_REGISTER_COMPONENT(MainCameraController)

void MainCameraController::Reflect(FieldVisitor& v) {
  Visit(v, "dependencyContainerSO", dependencyContainerSO);
  Visit(v, "cameraTransform", cameraTransform);
  Visit(v, "shakeDuration", shakeDuration, AtLeast(0));
}

void MainCameraController::OnEnable() {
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
}

void MainCameraController::CameraStartLevelReaction() { followPlayer = true; }

void MainCameraController::CameraFinishLevelReaction() { followPlayer = false; }

void MainCameraController::CameraShowMutation() {
  followPlayer = false;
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
