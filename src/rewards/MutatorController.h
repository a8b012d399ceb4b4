// The mutation machine of the room between levels: shows the next hero's mutagen, marks where the hero
// and the camera stand, and runs the three-second mutation that ends in FinishMutationAction.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class DependencyContainer;
class SkinsStorage;
class PlayerStorage;
class ParticleSystem;

class MutatorController : public Component {
  GAME_COMPONENT(MutatorController)

 public:
  // Base
  AssetRef<DependencyContainer> dependencyContainerSO;  // the machine publishes itself there
  AssetRef<SkinsStorage> skinsStorageSO;
  AssetRef<PlayerStorage> playerStorageSO;
  // Mutator Components
  Ref<GameObject> newObject;         // shown each time the room is prepared; nothing hides it again
  Ref<Transform> elementContainer;   // holds the displayed mutagen; bobs and spins without end
  // Other Components
  Ref<Transform> playerPosition;     // where the hero stands in the room
  Ref<Transform> cameraPosition;     // where the camera stands (position and rotation)
  Ref<Transform> mutatorModel;       // the machine's model; no behaviour reads it
  Ref<Transform> mutaRotator;        // shakes and spins during a mutation
  // Particles
  Ref<ParticleSystem> workParticleFirst;
  Ref<ParticleSystem> workParticleSecond;
  Ref<ParticleSystem> endWorkParticleFirst;

  // Fixed, not editable.
  glm::vec3 jumpVector{0.f, 0.5f, -0.2f};  // local end point of the element's bob
  glm::vec3 rotateVector{0.f, 360.f, 0.f};  // one full turn of the element about the vertical
  // True from the start of a mutation until the machine finishes; the work sound lasts as long.
  bool inWork = false;

  static constexpr float kMutationSeconds = 3.f;

  Transform* MutatorCameraPosition() const { return cameraPosition.Get(); }
  Transform* PlayerMutatorPosition() const { return playerPosition.Get(); }

  // Handler of GoToMutationRoomAction.
  void PrepareMutationRoom();
  // The idle display: exactly one model, the profile's next hero's mutagen, in the element holder.
  void MutatorRestore();
  // Handler of StartMutationAction: three seconds of work, then FinishMutationAction.
  void StartMutation();

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void FinishMutation();
};
