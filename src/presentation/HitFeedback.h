// Feedback on every blow that lands: a number of the damage rising over the hit character and a brief
// white flash of its model. Both come from fixed pools made when the component is created, so a fight
// never touches the heap for them.
#pragma once
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

class Material;
class MeshRenderer;
class Text;

class HitFeedback : public Component {
  GAME_COMPONENT(HitFeedback)

 public:
  // A blow of `damage` points landed on the character at `at`, whose visible model is under `model` (the
  // character itself when empty); onPlayer picks the player's colour.
  static inline Event<Transform*, Transform*, int, bool> ShowHitAction{"HitFeedback.ShowHitAction"};

  PrefabRef numberPrefab;            // a world-space canvas with a Text on its root or below it
  AssetRef<Material> flashMaterial;  // what the hit model is drawn with during its flash
  int numberCount = 12;              // numbers on screen at once; a further blow reuses the oldest
  float numberSeconds = 0.8f;
  float numberRise = 1.4f;           // world units the number climbs over its life
  float numberHeight = 2.3f;         // above the hit character's origin, where the number starts
  float flashSeconds = 0.09f;
  Color enemyDamageColor{1.f, 0.93f, 0.55f, 1.f};
  Color playerDamageColor{1.f, 0.36f, 0.36f, 1.f};

  static constexpr int kFlashSlots = 8;         // characters flashing at once; a further one waits for none
  static constexpr size_t kFlashRenderers = 48;  // renderers of one model that flash; the rest stay as they are

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void ShowHit(Transform* at, Transform* model, int damage, bool onPlayer);

  // How many numbers are up now and how many models flash (for tests and tools).
  int NumbersShown() const;
  int FlashesRunning() const;

  struct Number {
    Ref<Transform> root;
    Ref<Text> text;
    glm::vec3 origin{0.f};
    float age = 0.f;
    bool busy = false;
    Color color;
  };
  const std::vector<Number>& numbers() const { return numbers_; }

 private:
  struct Flash {
    Ref<Transform> model;
    std::vector<MeshRenderer*> renderers;  // capacity kept; only read while `model` is alive
    std::vector<Ref<MeshRenderer>> held;
    std::vector<Material*> original;
    float left = 0.f;
  };
  void StartFlash(Transform& model);
  void EndFlash(Flash& f);

  std::vector<Number> numbers_;
  std::array<Flash, kFlashSlots> flashes_;
  int next_ = 0;  // the number to reuse when all are busy: the oldest
};
