// Pickup: the rise tween, the per-frame pursuit of the hero, and the credit on contact.
#include "rewards/RewardCoinObject.h"

#include <algorithm>

#include "game/DependencyContainer.h"
#include "game/GameStorage.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"

// Runs one pooled pickup through its cycle: StartReward lifts it by a tween, EndRise turns on
// pursuit and contact, Update closes in on the hero, and Collect credits the reward and
// deactivates the object. The flag isMove separates rise from pursuit, while concreteRewardType
// and concreteHeroType hold what Collect will credit. The mutagen model outlives a single cycle,
// and modelPrefab_ records which prefab it came from so that it can be reused.
GAME_REGISTER_COMPONENT(RewardCoinObject)

namespace {
void Show(const Ref<Transform>& t, bool shown) {
  if (Transform* tr = t.Get()) tr->gameObject().SetActive(shown);
}
}  // namespace

void RewardCoinObject::Reflect(FieldVisitor& v) {
  Visit(v, "playerStorageSO", playerStorageSO);
  Visit(v, "gameStorageSO", gameStorageSO);
  Visit(v, "dependencyContainerSO", dependencyContainerSO);
  Visit(v, "skinsStorageSO", skinsStorageSO);
  Visit(v, "coinDeltaY", coinDeltaY, Range(-100, 100));
  Visit(v, "durationCoinUp", durationCoinUp, Range(0, 60));
  Visit(v, "coinSpeedMove", coinSpeedMove, Range(0, 1000));
  Visit(v, "coinModel", coinModel);
  Visit(v, "mutatorModel", mutatorModel);
}

void RewardCoinObject::Awake() {
  coinCollider.Set(gameObject().GetComponent<Collider>());
  if (!coinCollider)
    Log::Write("REWARDS: pickup '%s' has no collider, so the hero can never collect it; add a trigger collider "
               "to the pickup template's root",
               gameObject().name.c_str());
}

void RewardCoinObject::StartReward(RewardType _rewardType, HeroType _heroType) {
  if (Collider* c = coinCollider.Get()) c->SetEnabled(false);
  // A tween left on this transform would compete with the new one for the height, and its
  // completion would start the pursuit early.
  Tween::Kill(transform());
  isMove = false;
  // The target is an absolute height taken from the current position, so the caller must place the
  // pickup first. Released at y = 1 with the default coinDeltaY of 3, it rises to y = 4.
  const float top = transform().position().y + coinDeltaY;
  Tween::MoveY(transform(), top, durationCoinUp).OnComplete([this] { EndRise(); });
  concreteRewardType = _rewardType;
  concreteHeroType = _heroType;
  switch (_rewardType) {
    case RewardType::Coin:
      Show(coinModel, true);
      Show(mutatorModel, false);
      break;
    case RewardType::Mutagen:
      Show(coinModel, false);
      ShowMutagen();
      break;
    case RewardType::None: break;
  }
}

void RewardCoinObject::EndRise() {
  isMove = true;
  if (Collider* c = coinCollider.Get()) c->SetEnabled(true);
}

const GameObject* RewardCoinObject::MutagenPrefab(HeroType type) const {
  const SkinsStorage* skins = skinsStorageSO.Get();
  const Hero* hero = skins ? skins->GetHeroByType(type) : nullptr;
  return hero ? hero->GetMutagenPrefab() : nullptr;
}

// Compares prefabs, not hero types, so two heroes sharing a mutagen prefab also share the built
// model. A hero without a prefab gives false, even when modelPrefab_ is null too.
bool RewardCoinObject::HasMutagenModel(HeroType hero) const {
  const Transform* holder = mutatorModel.Get();
  const GameObject* model = MutagenPrefab(hero);
  return holder && model && model == modelPrefab_ && !holder->children().empty();
}

// False when the hero has no model to show.
bool RewardCoinObject::BuildMutagenModel(Transform& holder, HeroType hero) {
  if (HasMutagenModel(hero)) return true;
  for (Transform* child : holder.children()) Destroy(&child->gameObject());
  // Stored before the null test so that the record matches the holder just cleared. After a hero
  // without a model it is null, and a later request for the previous hero builds again instead of
  // passing HasMutagenModel.
  modelPrefab_ = MutagenPrefab(hero);
  if (!modelPrefab_) return false;
  Instantiate(*modelPrefab_, &holder);
  return true;
}

void RewardCoinObject::PrepareMutagen(HeroType hero) {
  // A failed build is ignored here; ShowMutagen tries again at the release and logs it then.
  if (Transform* holder = mutatorModel.Get()) BuildMutagenModel(*holder, hero);
}

void RewardCoinObject::ShowMutagen() {
  Transform* holder = mutatorModel.Get();
  if (!holder) return;
  if (!BuildMutagenModel(*holder, concreteHeroType)) {
    Log::Write("REWARDS: pickup '%s' has no mutagenPrefab for hero %d in the hero catalogue; the mutagen flies "
               "without a model. Give that hero a mutagenPrefab",
               gameObject().name.c_str(), static_cast<int>(concreteHeroType));
  }
  // Needed even for a model built long ago, because a coin release in between hides the holder.
  holder->gameObject().SetActive(true);
}

// Null when the container is unset or its published object is not a component; Update then leaves
// the pickup where it is, with isMove still set, and looks again next frame.
Transform* RewardCoinObject::HeroTransform() const {
  const DependencyContainer* container = dependencyContainerSO.Get();
  if (!container) return nullptr;
  // Whatever component published itself as the player character: only its place is read.
  auto* player = dynamic_cast<Component*>(container->PlayerController.Base().GetObject());
  return player ? &player->transform() : nullptr;
}

void RewardCoinObject::Update() {
  if (!isMove) return;
  Transform* hero = HeroTransform();
  if (!hero) return;
  // A fixed share of what is left each frame: the pickup slows as it nears the hero and keeps following
  // a moving one.
  const float t = std::clamp(coinSpeedMove * Time::deltaTime, 0.f, 1.f);
  const glm::vec3 p = transform().position();
  // With a speed of 20 and a frame of 0.02 s, t is 0.4: a pickup 10 units away moves 4, then 2.4
  // of the remaining 6. From 0.05 s per frame on, t is clamped to 1 and the pickup lands on the
  // hero instead of overshooting.
  transform().SetPosition(p + (hero->position() - p) * t);
}

void RewardCoinObject::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(Tags::Player)) return;
  Collect();
}

void RewardCoinObject::Collect() {
  // Collected during its rise (the level ended): the rise must not finish and set it flying again.
  Tween::Kill(transform());
  if (PlayerStorage* storage = playerStorageSO.Get()) {
    Player& player = storage->ConcretePlayer();
    switch (concreteRewardType) {
      case RewardType::Mutagen: player.SetNextHero(concreteHeroType); break;
      case RewardType::Coin: player.ChangeCoins(CoinsFromBox()); break;
      case RewardType::None: break;
    }
  } else {
    Log::Write("REWARDS: pickup '%s' has no playerStorageSO, so its reward reached no profile; set it",
               gameObject().name.c_str());
  }
  // Cleared so that the next activation does not resume the chase before StartReward has set up
  // its rise.
  isMove = false;
  // Being inactive is what marks a pickup as free for the pool. This runs even when no profile was
  // reached, so the pickup is not lost to later releases.
  gameObject().SetActive(false);
}

int RewardCoinObject::CoinsFromBox() const {
  // Read when the coin is credited, not when it is released.
  if (const GameStorage* game = gameStorageSO.Get()) return game->GameBaseParameters().CoinsFromBox();
  // The coins are not lost to a missing reference: the parameters' own default is credited.
  Log::Write("REWARDS: pickup '%s' has no gameStorageSO; the default coin value is credited. Set it",
             gameObject().name.c_str());
  return GameBaseParameters{}.CoinsFromBox();
}
