// The sound pool: growth, one-shot release, the continuous requests and their switches, stops and faults.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/routine/RoutineRunner.h"
#include "presentation/AudioSourceObject.h"
#include "presentation/SoundManager.h"
#include "presentation/SoundsStorage.h"

namespace {

// Drives the sound pool in a real world whose clock moves in fixed steps. The fixture adds the
// routine runner, fills a catalogue with generated clips and builds a manager around a source
// template. Tests then raise static events, step frames and count which sources are busy and with
// which type. Requests and stops act inside the raise, while loops and one-shot releases wait for
// a poll, so the number of frames stepped decides what a test may expect. Events and switches are
// static: they are shared by all managers alive and outlast a test unless put back.
constexpr float kFrame = 0.05f;  // the 250 ms polls are exactly five frames

// Length is what counts here: 0.5 s at 8000 Hz gives 4000 mono samples, all of the same value
// because no test looks at the signal.
std::unique_ptr<AudioClip> Tone(const char* name, float seconds) {
  const int rate = 8000;
  return AudioClip::FromSamples(name, std::vector<int16_t>(static_cast<size_t>(seconds * rate), 1000), 1, rate);
}

class SoundManagerTest : public ::testing::Test {
 protected:
  SoundManagerTest() {
    // Static switches keep the value the last user left, so they are set before the manager
    // exists.
    SoundManager::CanPlayMusic = SoundManager::CanPlaySounds = true;
    // The polls run as routines, so the runner has to be in the world before a request starts one.
    world.AddService(std::make_unique<RoutineRunner>());
    melody = Tone("melody", 4.f);
    shortClip = Tone("short", 0.5f);
    work = Tone("work", 1.f);
    Add(SoundType::MainMelody, {melody.get()});
    Add(SoundType::Win, {shortClip.get()});
    Add(SoundType::MutatorWork, {work.get()});
    // Shares its clip with Win, so the two can be told apart by sound type but not by clip.
    Add(SoundType::EnemyDeath, {shortClip.get()});
    Add(SoundType::CoinBox, {nullptr});  // an empty clip slot
    Add(SoundType::Upgrade, {});         // an entry without clips

    // A detached object stays outside the scene and is owned by the fixture. The manager gets a
    // raw pointer to it as prefab root, so it has to live for as long as sources may be made from
    // it.
    sourceTemplate = GameObject::CreateDetached("Source");
    sourceTemplate->AddComponent<AudioSource>();
    sourceTemplate->AddComponent<AudioSourceObject>();

    parent = world.scene().CreateGameObject("Sounds");
    managerObject = world.scene().CreateGameObject("SoundManager");
    // Away from the origin, so that a source placed at the manager differs from one that was never
    // placed.
    managerObject->transform().SetPosition({3, 0, 4});
    managerObject->SetActive(false);  // fields first, then Awake builds the pool
    manager = managerObject->AddComponent<SoundManager>();
    manager->soundStorageSO.Set(&storage);
    manager->audioSourcePrefab.root = sourceTemplate.get();
    manager->audioSourcePrefab.path = "prefabs/AudioSource.json";
    manager->audioParent.Set(&parent->transform());
    managerObject->SetActive(true);
  }
  // Runs after a failed test too, so switches turned off, or a log made quiet, do not leak into
  // the next test.
  ~SoundManagerTest() override {
    SoundManager::CanPlayMusic = SoundManager::CanPlaySounds = true;
    Log::SetQuiet(false);
  }
  // Destroys the manager while the world is still alive and steps once so that the destruction is
  // carried out. A handler left on the static event would be called in the next test on an object
  // that is gone.
  void TearDown() override {
    world.scene().Destroy(managerObject);
    world.Step(kFrame);
    EXPECT_FALSE(SoundManager::PlaySomeSoundOnce.HasHandlers());
  }

  // Passing {nullptr} makes one slot without a clip, passing {} makes an entry with no slots at
  // all. The manager treats these two differently, so both are in the catalogue.
  void Add(SoundType type, std::vector<AudioClip*> clips) {
    SomeSound s;
    s.soundType = type;
    s.soundVolume = 0.5f;
    for (AudioClip* c : clips) {
      s.audioClip.emplace_back();
      s.audioClip.back().Set(c, c ? c->name() : "");
    }
    storage.someSounds.push_back(s);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  // Counts the pool's own busy flag, not playback: a source whose clip has ended still counts
  // until its next check frees it.
  int Busy() const {
    int n = 0;
    for (auto& r : manager->audioSourceObjects) n += r->IsBusy ? 1 : 0;
    return n;
  }
  int Holding(SoundType t) const {
    int n = 0;
    for (auto& r : manager->audioSourceObjects) n += (r->IsBusy && r->SourceSoundType() == t) ? 1 : 0;
    return n;
  }
  // Index is the order of creation. With the whole pool free, the next request takes index 0,
  // which lets tests name the source beforehand.
  AudioSourceObject* Source(size_t i) const { return manager->audioSourceObjects[i].Get(); }
  static void Once(SoundType t) { SoundManager::PlaySomeSoundOnce.Raise(t); }
  static void Loop(SoundType t, const SoundCondition& c) { SoundManager::PlaySomeSoundContinuous.Raise(t, c); }

  World world;
  std::unique_ptr<AudioClip> melody, shortClip, work;
  SoundsStorage storage;
  std::unique_ptr<GameObject> sourceTemplate;
  GameObject* parent = nullptr;
  GameObject* managerObject = nullptr;
  SoundManager* manager = nullptr;
  // A loop given this condition can end through a switch, a stop request, a lost transform or the
  // end of the manager, but not by itself.
  const SoundCondition always = [] { return true; };
};

TEST_F(SoundManagerTest, PoolGrowsByOneWhenAllTenAreBusyAndKeepsTheNewSource) {
  ASSERT_EQ(manager->audioSourceObjects.size(), 10u);
  for (auto& r : manager->audioSourceObjects) EXPECT_EQ(&r->transform().parent()->gameObject(), parent);
  Loop(SoundType::MainMelody, always);
  // One loop and nine one-shots fill the ten sources exactly, so the next request is the first
  // that finds none free.
  for (int i = 0; i < 9; ++i) Once(SoundType::Win);
  EXPECT_EQ(Busy(), 10);
  EXPECT_EQ(manager->audioSourceObjects.size(), 10u);
  Once(SoundType::Win);
  ASSERT_EQ(manager->audioSourceObjects.size(), 11u);
  EXPECT_EQ(manager->freeSource, Source(10));
  EXPECT_EQ(Busy(), 11);
  // Twenty frames are 1 s, past the latest release at 0.5 + 0.25 + 0.05 = 0.8 s. The melody loops
  // and stays.
  Frames(20);  // one-shots of 0.5 s end, their checks free them
  EXPECT_EQ(Busy(), 1);
  EXPECT_EQ(Holding(SoundType::MainMelody), 1);
  EXPECT_EQ(manager->audioSourceObjects.size(), 11u);
  Once(SoundType::Win);
  EXPECT_EQ(manager->audioSourceObjects.size(), 11u) << "a free source is reused, not made";
}

TEST_F(SoundManagerTest, OneShotPlaysAtTheManagerOrAtAPositionAndFreesAfterItsClip) {
  Once(SoundType::Win);
  // Holds the source handed out last, so it has to be read before the next request replaces it.
  AudioSourceObject* a = manager->freeSource;
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->transform().position(), glm::vec3(3, 0, 4));
  EXPECT_TRUE(a->audioSource->isPlaying());
  EXPECT_FLOAT_EQ(a->audioSource->volume, 0.5f);
  EXPECT_FALSE(a->audioSource->loop);
  EXPECT_EQ(a->SourceSoundType(), SoundType::Win);

  SoundManager::PlaySomeSoundOnceAtPosition.Raise(SoundType::EnemyDeath, glm::vec3(-7, 1, 2));
  AudioSourceObject* b = manager->freeSource;
  EXPECT_NE(a, b) << "a busy source is never handed out";
  EXPECT_EQ(b->transform().position(), glm::vec3(-7, 1, 2));

  // Freed only once the clip has ended and the next check ran: within (0.5 s, 0.5 s + 250 ms + a frame].
  int frames = 0;
  // The limit of 40 frames, 2 s, ends the wait if the source is never freed; the upper bound below
  // then fails instead of the test hanging.
  while (a->IsBusy && frames < 40) {
    world.Step(kFrame);
    ++frames;
  }
  // In frames the two bounds mean 10 to 16. The small tolerance absorbs rounding in the float
  // product, which might otherwise put frame 10 just below 0.5.
  EXPECT_GT(frames * kFrame, 0.5f - 1e-4f);
  EXPECT_LE(frames * kFrame, 0.5f + 0.25f + kFrame + 1e-4f);
  EXPECT_EQ(a->SourceSoundType(), SoundType::None);
}

TEST_F(SoundManagerTest, SwitchesGateEachTypeAndEmptyEntriesLeaveSourcesFree) {
  struct Case {
    bool music, sounds;
    SoundType type;
    int busyAfter;
  };
  // The melody and Win are each tried with one switch on and the other off, in both directions, so
  // a type tied to the wrong switch fails.
  const Case cases[] = {
      {false, true, SoundType::MainMelody, 0}, {true, false, SoundType::MainMelody, 1},
      {true, false, SoundType::Win, 0},        {false, true, SoundType::Win, 1},
      {true, true, SoundType::Upgrade, 0},     {true, true, SoundType::None, 0},
  };
  for (const Case& c : cases) {
    // Frees what the previous case started, so busyAfter counts this case alone.
    SoundManager::StopAllSoundNow.Raise();
    SoundManager::CanPlayMusic = c.music;
    SoundManager::CanPlaySounds = c.sounds;
    if (c.type == SoundType::MainMelody) Loop(c.type, always);
    else Once(c.type);
    EXPECT_EQ(Busy(), c.busyAfter) << int(c.type) << " music " << c.music << " sounds " << c.sounds;
  }
  // An empty clip slot: busy without sound, freed by the first check, which runs at once.
  SoundManager::StopAllSoundNow.Raise();
  SoundManager::CanPlaySounds = true;
  Once(SoundType::CoinBox);
  // No frame has been stepped since the request, so the source was taken and given back within the
  // raise.
  EXPECT_EQ(Busy(), 0);
}

TEST_F(SoundManagerTest, MelodyRules) {
  // Music off: the request is ignored; switched on and saved, a new request starts it.
  SoundManager::CanPlayMusic = false;
  Loop(SoundType::MainMelody, always);
  // Two poll intervals, enough to show that the refused request is not kept for later.
  Frames(10);
  EXPECT_EQ(Holding(SoundType::MainMelody), 0);
  SoundManager::CanPlayMusic = true;
  Loop(SoundType::MainMelody, always);
  ASSERT_EQ(Holding(SoundType::MainMelody), 1);
  AudioSourceObject* melodySource = manager->audioSourceObjects[0].Get();
  EXPECT_TRUE(melodySource->audioSource->loop);

  // A second request while it plays is dropped.
  Loop(SoundType::MainMelody, always);
  Frames(2);
  EXPECT_EQ(Holding(SoundType::MainMelody), 1);

  // Off and on again between two polls (they run at frames 5, 10, ... after the request): the next poll
  // sees it on, and the same melody goes on.
  Frames(3);  // frame 5: a poll has just run
  SoundManager::CanPlayMusic = false;
  // The switch is off during frames 6 and 7, between the polls at 5 and 10. The ten frames that
  // follow reach frame 17 and cover the polls at 10 and 15.
  Frames(2);
  SoundManager::CanPlayMusic = true;
  Frames(10);
  EXPECT_EQ(Holding(SoundType::MainMelody), 1);
  EXPECT_TRUE(melodySource->audioSource->isPlaying()) << "a looping source outlives its 4 s clip";

  // Off: stopped and freed within 250 ms.
  SoundManager::CanPlayMusic = false;
  // From frame 17 to 22, which takes in the poll at 20.
  Frames(5);
  EXPECT_EQ(Holding(SoundType::MainMelody), 0);
  EXPECT_FALSE(melodySource->IsBusy);
  EXPECT_FALSE(melodySource->audioSource->isPlaying());
  // A flag left set would make the next one-shot on this source repeat.
  EXPECT_FALSE(melodySource->audioSource->loop);
}

TEST_F(SoundManagerTest, ContinuousSoundEndsWithinOneIntervalOfItsCondition) {
  bool working = true;
  // Captured by reference, so changing the local changes what the next poll sees; the local has to
  // outlive the loop.
  const SoundCondition mutatorWorks = [&working] { return working; };
  Loop(SoundType::MainMelody, always);
  Loop(SoundType::MutatorWork, mutatorWorks);
  Once(SoundType::Win);
  EXPECT_EQ(Holding(SoundType::MutatorWork), 1);
  // The condition turns false at frame 7, after the poll at 5, and the five frames that follow
  // include the poll at 10.
  Frames(7);
  working = false;
  Frames(5);
  EXPECT_EQ(Holding(SoundType::MutatorWork), 0);

  // Sounds off: the loop stops within one interval, the melody goes on, a playing one-shot is not cut.
  working = true;
  Loop(SoundType::MutatorWork, mutatorWorks);
  Once(SoundType::Win);
  SoundManager::CanPlaySounds = false;
  Frames(1);
  EXPECT_EQ(Holding(SoundType::Win), 1);
  Frames(4);
  EXPECT_EQ(Holding(SoundType::MutatorWork), 0);
  EXPECT_EQ(Holding(SoundType::MainMelody), 1);
}

TEST_F(SoundManagerTest, SoundFollowsATransformUntilItIsDestroyed) {
  GameObject* machine = world.scene().CreateGameObject("Machine");
  machine->transform().SetPosition({1, 2, 3});
  SoundManager::PlaySomeSoundContinuousAtTransform.Raise(SoundType::MutatorWork, always, &machine->transform());
  ASSERT_EQ(Holding(SoundType::MutatorWork), 1);
  AudioSourceObject* s = Source(0);
  EXPECT_EQ(s->transform().position(), glm::vec3(1, 2, 3));
  machine->transform().SetPosition({5, 5, 5});
  Frames(4);
  EXPECT_EQ(s->transform().position(), glm::vec3(1, 2, 3)) << "moves at the polls only";
  Frames(1);
  EXPECT_EQ(s->transform().position(), glm::vec3(5, 5, 5));
  // No duplicate check for this kind: a second request takes a second source.
  SoundManager::PlaySomeSoundContinuousAtTransform.Raise(SoundType::MutatorWork, always, &machine->transform());
  EXPECT_EQ(Holding(SoundType::MutatorWork), 2);
  Destroy(machine);
  // The condition stays true, so the lost transform is what ends both loops. Six frames are one
  // more than an interval, which leaves a frame for the destruction.
  Frames(6);
  EXPECT_EQ(Holding(SoundType::MutatorWork), 0);
}

TEST_F(SoundManagerTest, StopRequests) {
  Loop(SoundType::MainMelody, always);
  Once(SoundType::Win);
  Once(SoundType::Win);
  Once(SoundType::EnemyDeath);
  // Win and EnemyDeath play the same clip, so the stop has to go by type: of four busy sources two
  // are freed, and the EnemyDeath one stays.
  SoundManager::StopSomeSoundNow.Raise(SoundType::Win);
  EXPECT_EQ(Holding(SoundType::Win), 0);
  EXPECT_EQ(Busy(), 2);
  SoundManager::StopAllSoundWithoutMelodyNow.Raise();
  EXPECT_EQ(Busy(), 1);
  EXPECT_EQ(Holding(SoundType::MainMelody), 1);
  SoundManager::StopAllSoundNow.Raise();
  EXPECT_EQ(Busy(), 0);
}

// A loop ends by stopping its own sound only: a request that started nothing (no catalogue entry, an entry
// without clips), or whose source a stop request freed and another sound then took, leaves that sound alone.
TEST_F(SoundManagerTest, AnEndingLoopStopsOnlyWhatItStarted) {
  struct Case {
    const char* what;
    SoundType loopType;
    bool atTransform;
    bool stopAllBetween;
  };
  const Case cases[] = {
      {"no catalogue entry", SoundType::ButtonClick, false, false},
      {"an entry without clips", SoundType::Upgrade, false, false},
      {"no catalogue entry, at a transform", SoundType::ButtonClick, true, false},
      {"freed by a stop, then taken", SoundType::MutatorWork, false, true},
      {"freed by a stop, then taken, at a transform", SoundType::MutatorWork, true, true},
  };
  GameObject* machine = world.scene().CreateGameObject("Machine");
  machine->transform().SetPosition({1, 2, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundManager::StopAllSoundNow.Raise();
    // Lives for one pass of the loop, and the condition refers to it. The polls stepped at the end
    // of the pass let the routine finish before it goes away.
    bool working = true;
    const SoundCondition condition = [&working] { return working; };
    if (c.atTransform)
      SoundManager::PlaySomeSoundContinuousAtTransform.Raise(c.loopType, condition, &machine->transform());
    else
      Loop(c.loopType, condition);
    if (c.stopAllBetween) {
      ASSERT_EQ(Holding(c.loopType), 1);
      SoundManager::StopAllSoundNow.Raise();
    }
    Frames(1);
    Once(SoundType::Win);  // takes the first free source, the one the loop asked for
    ASSERT_EQ(manager->freeSource, Source(0));
    // Neither the manager's place nor the machine's, so a loop that still wrote to this source
    // would give itself away.
    Source(0)->transform().SetPosition({9, 9, 9});
    working = false;
    Frames(5);  // the loop's next poll ends it; the 0.5 s one-shot still plays
    EXPECT_EQ(Holding(SoundType::Win), 1);
    EXPECT_TRUE(Source(0)->audioSource->isPlaying());
    EXPECT_EQ(Source(0)->transform().position(), glm::vec3(9, 9, 9)) << "a loop moves only its own source";
  }
}

TEST_F(SoundManagerTest, InactiveManagerLosesRequestsButItsRoutinesGoOn) {
  bool working = true;
  Loop(SoundType::MutatorWork, [&working] { return working; });
  managerObject->SetActive(false);
  // Lost, not queued: after the manager is active again, the count of 1 comes from the new request
  // alone.
  Once(SoundType::Win);
  EXPECT_EQ(Holding(SoundType::Win), 0);
  working = false;
  Frames(5);
  EXPECT_EQ(Holding(SoundType::MutatorWork), 0) << "the poll still ran";
  managerObject->SetActive(true);
  Once(SoundType::Win);
  EXPECT_EQ(Holding(SoundType::Win), 1);
}

TEST_F(SoundManagerTest, DestroyedManagerEndsItsLoopsWithoutStoppingTheirSources) {
  bool working = true;
  Loop(SoundType::MutatorWork, [&working] { return working; });
  AudioSourceObject* s = Source(0);
  ASSERT_TRUE(s->IsBusy);
  Destroy(managerObject);
  Frames(1);
  working = false;
  // Two intervals with a false condition: a loop still running would have freed the source by now.
  // The sources hang under a separate parent, so they survive the manager.
  Frames(10);
  EXPECT_TRUE(s->IsBusy) << "after a cancellation the source is not touched";
  EXPECT_EQ(s->SourceSoundType(), SoundType::MutatorWork);
  managerObject = world.scene().CreateGameObject("Spare");  // for TearDown
}

TEST_F(SoundManagerTest, ProblemsAreLoggedAndTheRequestDropped) {
  std::vector<std::string> lines;
  Log::SetQuiet(true);
  // Sinks still get their lines while the log is quiet. The sink writes to a local by reference,
  // so it is removed before the test ends.
  const int sink = Log::AddSink([&](std::string_view l) { lines.emplace_back(l); });
  manager->soundStorageSO.Set(nullptr);
  Once(SoundType::Win);
  Loop(SoundType::MainMelody, always);
  Log::RemoveSink(sink);
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& l : lines) EXPECT_EQ(l.rfind("Problem with SoundManager - ", 0), 0u) << l;
  EXPECT_EQ(Busy(), 0);
}

TEST_F(SoundManagerTest, TemplateWithoutASourceIsLoggedAtStartAndOnPlay) {
  std::vector<std::string> lines;
  Log::SetQuiet(true);
  const int sink = Log::AddSink([&](std::string_view l) { lines.emplace_back(l); });
  auto bare = GameObject::CreateDetached("Bare");
  GameObject* go = world.scene().CreateGameObject("Other");
  go->SetActive(false);
  SoundManager* other = go->AddComponent<SoundManager>();
  other->soundStorageSO.Set(&storage);
  other->audioSourcePrefab.root = bare.get();
  go->SetActive(true);  // subscribes too: the request below reaches both managers
  EXPECT_TRUE(other->audioSourceObjects.empty());
  Once(SoundType::Win);
  Log::RemoveSink(sink);
  // One line when the second manager starts and one when the request reaches it; the fixture's
  // manager adds none.
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& l : lines) EXPECT_EQ(l.rfind("Problem with SoundManager - ", 0), 0u) << l;
  EXPECT_EQ(Holding(SoundType::Win), 1) << "the first manager still played";
  // Done while its prefab root is still alive. The step lets its subscription end, or the handler
  // check in TearDown would find it.
  Destroy(go);
  world.Step(kFrame);
}

}  // namespace
