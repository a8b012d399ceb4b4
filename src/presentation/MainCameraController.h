// The camera rig: stands at the mutation room's camera point between levels, holds still while a level
// is prepared, copies the player's camera anchor every frame during a level, and shakes on request. In a
// battle the camera under the rig steps back from the anchor as far as it takes to keep the hero and every
// awake enemy on screen, and an enemy that a wall hides from the camera shows no health bar.
#pragma once
#include <vector>

#include <glm/glm.hpp>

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
  // Battle framing: the share of each half-screen kept free at the sides, the top and the bottom, the
  // furthest step back, how quickly the camera reaches the fit (seconds to close most of the way) and how
  // slowly it drifts back to the anchor when nothing pushes it (so the picture does not breathe with every
  // step of an enemy).
  float framingMarginSide = 0.1f;
  float framingMarginTop = 0.16f;
  float framingMarginBottom = 0.1f;
  float framingMaxPullBack = 30.f;
  float framingSmoothTime = 0.06f;
  float framingRelaxTime = 1.2f;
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

  // Where the camera stands under the rig now (rig space): zero outside battle.
  glm::vec3 FramingOffset() const { return framing_; }

 private:
  // The framing the battle asks for this frame, and each awake enemy's bar shown only when it is seen.
  glm::vec3 BattleFraming(glm::vec3 from);
  void ResetFraming();
  glm::vec3 framing_{0.f};
  std::vector<glm::vec3> points_;  // reused every frame
  TweenHandle shake_;
  TweenHandle settle_;
};
