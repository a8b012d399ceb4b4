// A small rewards scene built in code: floor and walls, a hero capsule, the pickup pool, the shared assets
// (profile, parameters, a three-hero catalogue with mutagen models, service container), and a recorder of
// every request the boxes and the machine send to other subsystems.
#pragma once
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "support/EngineWorld.h"
#include "game/DependencyContainer.h"
#include "game/GameManager.h"
#include "game/GameStorage.h"
#include "platform/app/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/device/RecordingVibrator.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ControllerHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/PlayerController.h"
#include "presentation/ParticleController.h"
#include "presentation/SoundManager.h"
#include "presentation/VibrationController.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"
#include "rewards/CoinBoxController.h"
#include "rewards/MutatorController.h"
#include "rewards/RewardCoinObject.h"
#include "rewards/RewardCoinsController.h"
#include "ui/UIController.h"

// Every request the rewards code makes of others, in one ordered log plus typed lists.
struct RewardsRecorder {
  // One sequence across the different kinds of request, for tests about order. An entry is a word
  // plus the enum's number, such as "sound 3", or a plain phrase such as "moving true". The typed
  // lists keep the arguments that the text leaves out.
  std::vector<std::string> log;
  std::vector<std::pair<glm::vec3, ParticleType>> particles;
  std::vector<std::pair<ParticleType, int>> preparedParticles;
  std::vector<SoundType> soundsOnce;
  // The condition is stored with its sound, so a test can still use it after the raise has
  // returned.
  std::vector<std::pair<SoundType, SoundCondition>> soundsContinuous;
  std::vector<std::tuple<glm::vec3, RewardType, HeroType>> rewards;
  std::vector<bool> moving;
  std::vector<UIPanelType> along;
  std::vector<float> finishTimes;
  int coinChanges = 0;
  std::vector<HeroType> newHeroes;
  // Read when the hero is told to stop: what the profile said at that moment.
  PlayerStorage* storage = nullptr;
  // Gets an entry for each moving signal, true as well as false, as long as storage is set. Its
  // indices match those of moving only if storage was set before the first signal.
  std::vector<HeroType> nextHeroWhenStopped;

  void OnParticle(glm::vec3 p, ParticleType t) {
    particles.emplace_back(p, t);
    log.push_back("particle " + std::to_string(int(t)));
  }
  // Preparation goes to its own list and not into log, so it does not shift the order a test reads
  // there. Coin changes and new heroes are kept out of log in the same way.
  void OnPrepareParticles(ParticleType t, int n) { preparedParticles.emplace_back(t, n); }
  void OnSound(SoundType t) {
    soundsOnce.push_back(t);
    log.push_back("sound " + std::to_string(int(t)));
  }
  void OnContinuous(SoundType t, const SoundCondition& c) {
    soundsContinuous.emplace_back(t, c);
    log.push_back("continuous " + std::to_string(int(t)));
  }
  void OnReward(glm::vec3 p, RewardType r, HeroType h) {
    rewards.emplace_back(p, r, h);
    log.push_back("reward " + std::to_string(int(r)));
  }
  // The profile is read inside the handler because its next hero may have changed by the time the
  // test looks. With storage null, just the signal itself is recorded.
  void OnMoving(bool m) {
    moving.push_back(m);
    if (storage) nextHeroWhenStopped.push_back(storage->ConcretePlayer().GetNextHero());
    log.push_back(m ? "moving true" : "moving false");
  }
  void OnAlong(UIPanelType t) {
    along.push_back(t);
    log.push_back("along " + std::to_string(int(t)));
  }
  // Stores the game time of the finish, so a test can measure how long a mutation took.
  void OnFinish() {
    finishTimes.push_back(Time::time);
    log.push_back("finish");
  }
  void OnCoins() { ++coinChanges; }
  void OnNewHero(HeroType h) { newHeroes.push_back(h); }

  // The actions are static and shared by the whole program, so the recorder hears requests from
  // any object, not just those a test holds. Each Add here needs its matching Remove in the
  // destructor.
  RewardsRecorder() {
    ParticleController::PlayParticleAction.Add(this, &RewardsRecorder::OnParticle);
    ParticleController::PrepareParticlesAction.Add(this, &RewardsRecorder::OnPrepareParticles);
    SoundManager::PlaySomeSoundOnce.Add(this, &RewardsRecorder::OnSound);
    SoundManager::PlaySomeSoundContinuous.Add(this, &RewardsRecorder::OnContinuous);
    RewardCoinsController::PlayRewardAction.Add(this, &RewardsRecorder::OnReward);
    PlayerController::SetPlayerMoving.Add(this, &RewardsRecorder::OnMoving);
    UIController::ShowUIPanelAlongAction.Add(this, &RewardsRecorder::OnAlong);
    GameManager::FinishMutationAction.Add(this, &RewardsRecorder::OnFinish);
    Player::PlayerChangeCoinAction.Add(this, &RewardsRecorder::OnCoins);
    Player::GetNewHeroAction.Add(this, &RewardsRecorder::OnNewHero);
  }
  // The static actions outlive the recorder. A handler left registered would be called on a
  // destroyed object by the next test that raises the action.
  ~RewardsRecorder() {
    ParticleController::PlayParticleAction.Remove(this, &RewardsRecorder::OnParticle);
    ParticleController::PrepareParticlesAction.Remove(this, &RewardsRecorder::OnPrepareParticles);
    SoundManager::PlaySomeSoundOnce.Remove(this, &RewardsRecorder::OnSound);
    SoundManager::PlaySomeSoundContinuous.Remove(this, &RewardsRecorder::OnContinuous);
    RewardCoinsController::PlayRewardAction.Remove(this, &RewardsRecorder::OnReward);
    PlayerController::SetPlayerMoving.Remove(this, &RewardsRecorder::OnMoving);
    UIController::ShowUIPanelAlongAction.Remove(this, &RewardsRecorder::OnAlong);
    GameManager::FinishMutationAction.Remove(this, &RewardsRecorder::OnFinish);
    Player::PlayerChangeCoinAction.Remove(this, &RewardsRecorder::OnCoins);
    Player::GetNewHeroAction.Remove(this, &RewardsRecorder::OnNewHero);
  }
  // Counts whole entries, not prefixes: "sound 1" does not count "sound 12". Each comparison adds
  // 0 or 1.
  int Count(const std::string& entry) const {
    int n = 0;
    for (const std::string& l : log) n += l == entry;
    return n;
  }
};

// Stands in for the player character in the container: only its place is read by the pickups.
class FixtureHero : public Component {
  GAME_COMPONENT(FixtureHero)
};

// Walks its controller at a fixed velocity and shoves the boxes it runs into, as the hero does.
class FixtureWalker : public Component {
  GAME_COMPONENT(FixtureWalker)

 public:
  // In units per second. Update scales it by the frame time, so 3 along x moves the controller
  // 0.05 in a frame of 1/60 s.
  glm::vec3 velocity{0.f};
  float pushPower = 10.f;
  void Update() override {
    if (auto* cc = gameObject().GetComponent<CharacterController>()) cc->Move(velocity * Time::deltaTime);
  }
  void OnControllerColliderHit(const ControllerHit& hit) override {
    if (!hit.gameObject->CompareTag(Tags::CoinBox)) return;
    const glm::vec3 d = hit.moveDirection;
    // A contact made while moving mostly downward, as when standing or landing on a box, must not
    // shove it. The limit itself, -0.3, counts as downward.
    if (d.y <= -0.3f) return;
    // The vertical part is dropped, so the push is horizontal: moving along (0, 0, 1) with
    // pushPower 10 passes (0, 0, 10).
    if (auto* box = hit.gameObject->GetComponent<CoinBoxController>()) box->ActivateBox({d.x * pushPower, 0, d.z * pushPower});
  }
};

// Each test gets a fresh world, profile and catalogue, while the actions and flags it touches are
// static. The helpers build objects in code and hand them references to the shared members below.
class RewardsTest : public ::testing::Test {
 protected:
  RewardsTest() {
    Log::SetQuiet(true);
    // A static flag keeps its value from one test to the next, so it is set here for tests that
    // run after one that turned it off.
    VibrationController::CanVibration = true;
    // Shared assets, referenced as the editor would.
    skins.playerStorageSO.Set(&storage);
    // The order of this list is the catalogue's order. Each hero gets a mutagen template named
    // after its enum number, which lets a test tell from a child's name whose model is shown.
    for (HeroType t : {HeroType::Nulk, HeroType::Thor, HeroType::Vinom}) {
      ::Hero h;
      h.heroType = t;
      h.heroName = "Hero" + std::to_string(int(t));
      h.mutagenPrefab = PrefabRef{Template("Mutagen" + std::to_string(int(t))), ""};
      skins.heroes.push_back(h);
    }
  }
  // The order is needed. The recorder goes first, so nothing raised during teardown reaches it.
  // The world must then be torn down by hand: w is the first member declared and would be
  // destroyed last, after the storages, the container and the templates its objects refer to.
  // After the reset, rec refers to nothing and must not be used.
  ~RewardsTest() override {
    recorder.reset();
    w.TearDown();  // the scene goes while the assets it references still live
    Log::SetQuiet(false);
  }

  Scene& scene() { return w.scene(); }
  // Relies on the engine having been given a RecordingVibrator; the result of the cast is used
  // without a check.
  RecordingVibrator& vibrator() { return *dynamic_cast<RecordingVibrator*>(w.engine().vibrator); }

  // The object is created outside the scene and owned by templates. The returned pointer stays
  // valid when that vector grows, because only the owning pointers move, not the objects.
  GameObject* Template(const std::string& name) {
    templates.push_back(GameObject::CreateDetached(name));
    return templates.back().get();
  }

  // A solid static box.
  GameObject* Solid(const std::string& name, glm::vec3 center, glm::vec3 size, const char* tag = "Untagged") {
    GameObject* g = scene().CreateGameObject(name);
    g->tag = tag;
    g->transform().SetPosition(center);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }
  // Centred at y = -0.5 with a height of 1, so the top surface is at y = 0. It reaches 30 units
  // from the origin along x and z.
  void Floor() { Solid("Floor", {0, -0.5f, 0}, {60, 1, 60}); }

  // The pickup template: a trigger sphere, a coin model and a holder for the mutagen model.
  GameObject* PickupTemplate() {
    // The references are set to the template's own children; pickups made from it need theirs to
    // lead to their own copies. The mutagen holder starts inactive, so an unused pickup is set to
    // show its coin. Every call makes a new template, kept until the fixture ends.
    GameObject* root = Template("RewardCoin");
    root->AddComponent<SphereCollider>()->isTrigger = true;
    auto* coin = root->AddComponent<RewardCoinObject>();
    coin->playerStorageSO.Set(&storage);
    coin->gameStorageSO.Set(&game);
    coin->dependencyContainerSO.Set(&container);
    coin->skinsStorageSO.Set(&skins);
    GameObject* coinModel = Template("CoinModel");
    coinModel->transform().SetParent(&root->transform(), false);
    GameObject* mutator = Template("MutatorModel");
    mutator->transform().SetParent(&root->transform(), false);
    mutator->SetActive(false);
    coin->coinModel.Set(&coinModel->transform());
    coin->mutatorModel.Set(&mutator->transform());
    return root;
  }

  // The object stays inactive until its fields are set, because a component added to an active
  // object starts up at once and would find no prefab. Activation at the end builds startCountPool
  // + 1 pickups, 21 by default, so coinsPool is filled when this returns.
  RewardCoinsController* Pool(int startCountPool = 20) {
    GameObject* g = scene().CreateGameObject("Rewards");
    g->SetActive(false);
    GameObject* parent = scene().CreateGameObject("Coins", &g->transform());
    auto* pool = g->AddComponent<RewardCoinsController>();
    pool->startCountPool = startCountPool;
    pool->rewardCoinPrefab = PrefabRef{PickupTemplate(), "prefabs/RewardCoin.json"};
    pool->coinParent.Set(&parent->transform());
    g->SetActive(true);
    return pool;
  }

  // The hero's capsule, published in the container as the player character.
  GameObject* SpawnHero(glm::vec3 at, bool withController = true) {
    // Without a controller the hero has no collider, so a pickup can chase it but never touch it.
    // That suits tests which measure the flight itself.
    GameObject* g = scene().CreateGameObject("Hero");
    g->tag = Tags::Player;
    g->transform().SetPosition(at);
    if (withController) g->AddComponent<CharacterController>();
    // FixtureHero is a plain Component and not a PlayerController, so it is put into the
    // container's reference through Base().
    container.PlayerController.Base().SetObject(g->AddComponent<FixtureHero>());
    return g;
  }

  // Built inactive for the same reason as the pool. The reward type above all has to be set before
  // activation, since a mutagen box chooses and announces its hero when it starts.
  CoinBoxController* SpawnBox(glm::vec3 at, RewardType type = RewardType::Coin) {
    GameObject* g = scene().CreateGameObject("CoinBox");
    g->SetActive(false);
    g->tag = Tags::CoinBox;
    g->transform().SetPosition(at);
    g->AddComponent<BoxCollider>();
    g->AddComponent<Rigidbody>();
    auto* box = g->AddComponent<CoinBoxController>();
    box->playerStorageSO.Set(&storage);
    box->gameStorageSO.Set(&game);
    box->skinsStorageSO.Set(&skins);
    box->rewardType = type;
    g->SetActive(true);
    return box;
  }

  // The mutation machine 20 units north, with its room spots, rotator and effects.
  ParticleSystem* Effect(const char* name, GameObject* parent, bool looping) {
    // A duration of 1 second makes a non-looping effect end by itself, while a looping one goes on
    // until it is stopped. With playOnAwake off, it plays only when something starts it.
    GameObject* g = scene().CreateGameObject(name, &parent->transform());
    auto* p = g->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->looping = looping;
    p->SetDuration(1.f);
    return p;
  }
  MutatorController* SpawnMutator() {
    GameObject* g = scene().CreateGameObject("Mutator");
    g->SetActive(false);
    // The spots below are local to this place. With the machine unrotated, the player's spot is at
    // (0, 0, 17) in the world and the camera's at (0, 8, 8), pitched by 30 degrees.
    g->transform().SetPosition({0, 0, 20});
    GameObject* extra = scene().CreateGameObject("NewObject", &g->transform());
    // Starts hidden, so a test can see the machine turn it on.
    extra->SetActive(false);
    GameObject* element = scene().CreateGameObject("Element", &g->transform());
    GameObject* playerSpot = scene().CreateGameObject("PlayerSpot", &g->transform());
    playerSpot->transform().SetLocalPosition({0, 0, -3});
    GameObject* cameraSpot = scene().CreateGameObject("CameraSpot", &g->transform());
    cameraSpot->transform().SetLocalPositionAndRotation({0, 8, -12}, Math::Euler(30, 0, 0));
    GameObject* model = scene().CreateGameObject("Model", &g->transform());
    GameObject* rotator = scene().CreateGameObject("Rotator", &model->transform());
    rotator->transform().SetLocalPosition({0, 1, 0});
    auto* m = g->AddComponent<MutatorController>();
    m->dependencyContainerSO.Set(&container);
    m->skinsStorageSO.Set(&skins);
    m->playerStorageSO.Set(&storage);
    m->newObject.Set(extra);
    m->elementContainer.Set(&element->transform());
    m->playerPosition.Set(&playerSpot->transform());
    m->cameraPosition.Set(&cameraSpot->transform());
    m->mutatorModel.Set(&model->transform());
    m->mutaRotator.Set(&rotator->transform());
    m->workParticleFirst.Set(Effect("WorkFirst", g, true));
    m->workParticleSecond.Set(Effect("WorkSecond", g, true));
    m->endWorkParticleFirst.Set(Effect("EndWork", g, false));
    // Activated last, once the references and effects are in place, so the machine starts up with
    // its container already known.
    g->SetActive(true);
    return m;
  }
  // Names of the direct children in their order; grandchildren are not included.
  static std::vector<std::string> Children(const Transform& t) {
    std::vector<std::string> names;
    for (Transform* c : t.children()) names.push_back(c->gameObject().name);
    return names;
  }
  // Yaw of a rotation, from where it turns +z, in degrees (-180, 180].
  static float Yaw(const glm::quat& q) {
    // Turns +z by q and measures its angle in the xz plane: a result still along +z gives 0, along
    // +x gives 90, and a 270 degree turn about y reads as -90. The angle means nothing when +z
    // ends up pointing straight up or down.
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
  }

  // Gives the pickups in use in pool order, passing over references whose object is gone. It looks
  // at a pickup's own flag, so an inactive pool object does not hide them from this list.
  static std::vector<RewardCoinObject*> Active(const RewardCoinsController& pool) {
    std::vector<RewardCoinObject*> out;
    for (const auto& r : pool.coinsPool)
      if (r && r->gameObject().activeSelf()) out.push_back(r.Get());
    return out;
  }
  // An empty reference counts as not enabled, so a test can ask before the collider has been
  // found.
  bool Enabled(const Ref<Collider>& c) { return c && c->enabled(); }

  EngineWorld w;
  PlayerStorage storage;
  GameStorage game;
  SkinsStorage skins;
  DependencyContainer container;
  // Held by pointer so that the destructor can end it before the world is torn down. It must stay
  // declared above rec, which is bound to the object it holds.
  std::unique_ptr<RewardsRecorder> recorder = std::make_unique<RewardsRecorder>();
  RewardsRecorder& rec = *recorder;
  std::vector<std::unique_ptr<GameObject>> templates;
};
