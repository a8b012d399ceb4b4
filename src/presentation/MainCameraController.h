// The camera rig: stands at the mutation room's camera point between levels, holds still while a level
// is prepared, copies the player's camera anchor every frame during a level, and shakes on request.
#pragma once
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenHandle.h"

class DependencyContainer;

class MainCameraController : public Component {
  GAME_COMPONENT(MainCameraController)

 public:
  // A rotation shake of the camera, strength in degrees on every axis.
  static inline Event<float> ShakeCameraAction{"MainCameraController.ShakeCameraAction"};

  AssetRef<DependencyContainer> dependencyContainerSO;
  Ref<Transform> cameraTransform;  // the camera, a child of the rig; the shake turns it
  float shakeDuration = 0.5f;
  // Run time: the player's anchor, fetched on first use, and whether the rig copies it.
  Ref<Transform> playerCameraPosition;
  bool followPlayer = false;

  static constexpr int kShakeVibrato = 10;
  static constexpr float kShakeRandomness = 90.f;
  static constexpr float kShakeSettleSeconds = 0.1f;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  // After every other update: the anchor has been moved (by code or a tween) for this frame.
  void LateUpdate() override;

  void ShakeCamera(float _strength);
  void CameraStartLevelReaction();
  void CameraFinishLevelReaction();
  void CameraShowMutation();

 private:
  TweenHandle shake_;
  TweenHandle settle_;
};
