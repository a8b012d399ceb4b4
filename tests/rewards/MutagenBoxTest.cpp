// Mutagen boxes: the hero's contact owns the carried hero at once, stops the hero, asks for the overlay,
// and opens the box once.
#include "RewardsFixture.h"
#include "rewards/MutagenBoxController.h"

namespace {

class MutagenBoxTest : public RewardsTest {
 protected:
  MutagenBoxController* SpawnMutagenBox(glm::vec3 at) {
    GameObject* g = scene().CreateGameObject("MutagenBox");
    g->SetActive(false);
    g->transform().SetPosition(at);
    auto* trigger = g->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {1.5f, 2.f, 1.5f};
    GameObject* model = scene().CreateGameObject("BoxModel", &g->transform());
    auto* box = g->AddComponent<MutagenBoxController>();
    box->playerStorageSO.Set(&storage);
    box->skinsStorageSO.Set(&skins);
    box->boxTransform.Set(&model->transform());
    box->triggerCollider.Set(trigger);
    g->SetActive(true);
    return box;
  }
  // A capsule walked through the box along +z.
  GameObject* Walker(const char* name, const char* tag, glm::vec3 at, glm::vec3 velocity) {
    GameObject* g = scene().CreateGameObject(name);
    g->tag = tag;
    g->transform().SetPosition(at);
    g->AddComponent<CharacterController>();
    g->AddComponent<FixtureWalker>()->velocity = velocity;
    return g;
  }
};

// A box is made as its level is built; the two effects it plays when it opens are put in the pool then, so
// opening it in play makes none.
TEST_F(MutagenBoxTest, EveryBoxHasItsOpeningEffectsPreparedWhenMade) {
  using Prepared = std::vector<std::pair<ParticleType, int>>;
  const Prepared both = {{ParticleType::BoxDestroy, 1}, {ParticleType::PickUpDiamond, 1}};
  SpawnMutagenBox({0, 1, 0});
  EXPECT_EQ(rec.preparedParticles, both);
  rec.preparedParticles.clear();
  SpawnBox({3, 0.5f, 0});
  EXPECT_EQ(rec.preparedParticles, both);
  rec.preparedParticles.clear();
  SpawnBox({6, 0.5f, 0}, RewardType::Mutagen);
  EXPECT_EQ(rec.preparedParticles, both);
}

// Carrying a hero not yet owned: in one contact the hero becomes owned and next, the player is stopped,
// the overlay is asked for, and then sound, effects and the mutagen pickup follow, in that order.
TEST_F(MutagenBoxTest, TheHerosContactOwnsTheCarriedHeroAndStopsTheHero) {
  Floor();
  RewardCoinsController* pool = Pool();
  rec.storage = &storage;
  MutagenBoxController* box = SpawnMutagenBox({0, 1, 0});
  const HeroType carried = box->nextHero;
  ASSERT_TRUE(carried == HeroType::Thor || carried == HeroType::Vinom) << int(carried);
  ASSERT_EQ(storage.ConcretePlayer().FindHero(carried), nullptr);

  GameObject* hero = Walker("Hero", Tags::Player, {0, 1.1f, -4}, {0, 0, 5});
  container.PlayerController.Base().SetObject(hero->GetComponent<FixtureWalker>());
  ASSERT_TRUE(w.AdvanceUntil([&] { return !rec.moving.empty(); }, 2.f));

  const std::vector<std::string> order = {
      "moving false",
      "along " + std::to_string(int(UIPanelType::MutatorBox)),
      "sound " + std::to_string(int(SoundType::FindMutator)),
      "particle " + std::to_string(int(ParticleType::BoxDestroy)),
      "particle " + std::to_string(int(ParticleType::PickUpDiamond)),
      "reward " + std::to_string(int(RewardType::Mutagen)),
  };
  EXPECT_EQ(rec.log, order);
  ASSERT_EQ(rec.nextHeroWhenStopped.size(), 1u);
  EXPECT_EQ(rec.nextHeroWhenStopped[0], carried) << "owned and next before the hero is stopped";
  EXPECT_EQ(rec.newHeroes, std::vector<HeroType>{carried});
  EXPECT_EQ(storage.ConcretePlayer().PlayerExp(), 0);
  EXPECT_LT(glm::distance(rec.particles[0].first, box->transform().position()), 1e-4f);
  EXPECT_EQ(std::get<2>(rec.rewards[0]), carried);
  EXPECT_FALSE(box->boxTransform->gameObject().activeSelf());
  EXPECT_FALSE(box->triggerCollider->enabled());

  // The mutagen pickup flies to the hero and sets the same next hero again: still one entry.
  auto out = Active(*pool);
  ASSERT_EQ(out.size(), 1u);
  hero->GetComponent<FixtureWalker>()->velocity = {};
  ASSERT_TRUE(w.AdvanceUntil([&] { return !out[0]->gameObject().activeSelf(); }, 4.f));
  EXPECT_EQ(storage.ConcretePlayer().GetNextHero(), carried);
  EXPECT_EQ(rec.newHeroes.size(), 1u);
  EXPECT_EQ(storage.ConcretePlayer().GetPlayerHeroes().size(), 2u);

  // Losing the level afterwards keeps the hero.
  storage.ConcretePlayer().EndLevel(LevelResult::Defeat);
  EXPECT_NE(storage.ConcretePlayer().FindHero(carried), nullptr);
  EXPECT_EQ(storage.ConcretePlayer().GetNextHero(), carried);
}

// Walking back out and in again, or being touched by anything not tagged Player, does nothing more.
TEST_F(MutagenBoxTest, TheBoxOpensOnceAndOnlyForThePlayer) {
  Floor();
  Pool();
  MutagenBoxController* box = SpawnMutagenBox({0, 1, 0});
  GameObject* enemy = Walker("Enemy", Tags::Enemy, {0, 1.1f, -4}, {0, 0, 5});
  w.Advance(2.f);
  ASSERT_GT(enemy->transform().position().z, 4.f) << "it walked through";
  EXPECT_TRUE(rec.log.empty());
  EXPECT_TRUE(box->boxTransform->gameObject().activeSelf());
  EXPECT_TRUE(box->triggerCollider->enabled());
  EXPECT_EQ(storage.ConcretePlayer().GetNextHero(), HeroType::Nulk);

  GameObject* hero = Walker("Hero", Tags::Player, {0, 1.1f, -4}, {0, 0, 5});
  w.Advance(2.f);
  hero->GetComponent<FixtureWalker>()->velocity = {0, 0, -5};  // back through the box
  w.Advance(2.f);
  EXPECT_EQ(rec.moving, std::vector<bool>{false});
  EXPECT_EQ(rec.along.size(), 1u);
  EXPECT_EQ(rec.rewards.size(), 1u);

  // Even two contacts delivered in one step open it once.
  box->OnTriggerEnter(*hero->GetComponent<CharacterController>());
  EXPECT_EQ(rec.moving.size(), 1u);
}

// A mutagen that carries a hero already owned only changes the next hero.
TEST_F(MutagenBoxTest, CarryingAnOwnedHeroOnlyChangesTheNextHero) {
  Player& player = storage.ConcretePlayer();
  player.SetNextHero(HeroType::Thor);
  player.SetNextHero(HeroType::Vinom);
  player.SetNextHero(HeroType::Nulk);
  rec.newHeroes.clear();
  MutagenBoxController* box = SpawnMutagenBox({0, 1, 0});
  GameObject* hero = Walker("Hero", Tags::Player, {5, 1.1f, 0}, {});
  box->OnTriggerEnter(*hero->GetComponent<CharacterController>());
  EXPECT_EQ(player.GetNextHero(), box->nextHero);
  EXPECT_NE(box->nextHero, HeroType::Nulk) << "never the current hero";
  EXPECT_TRUE(rec.newHeroes.empty());
  EXPECT_EQ(player.GetPlayerHeroes().size(), 3u);
  EXPECT_EQ(rec.moving, std::vector<bool>{false});
}

}  // namespace
