// The panel switcher: panels register themselves, "alone" shows one and hides the rest (the shown one
// first), "along" shows one and touches nothing else; requests for types without a panel are harmless.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/EngineWorld.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "ui/IInterfacePanel.h"
#include "ui/UIController.h"

namespace {

std::vector<std::string>* gLog = nullptr;

const char* Name(UIPanelType t) { return EnumNames<UIPanelType>::Get()->NameOf(int(t)); }

// A bare implementation of the interface: the switcher must need nothing more than it.
class FakePanel : public Component, public IInterfacePanel {
  GAME_COMPONENT(FakePanel)

 public:
  ::UIPanelType type = ::UIPanelType::None;
  bool visible = false;
  int index = 0;  // tells apart two panels of one type in the log

  ::UIPanelType UIPanelType() const override { return type; }
  void Show() override {
    visible = true;
    Note("show");
  }
  void Hide() override {
    visible = false;
    Note("hide");
  }
  void Init() override { UIController::Register(*this, *this); }
  void Awake() override { Init(); }

 private:
  void Note(const char* what) {
    if (gLog) gLog->push_back(std::string(what) + " " + Name(type) + (index ? std::to_string(index) : ""));
  }
};

// One world per case: the panels, the switcher and the log of Show / Hide calls.
struct PanelWorld {
  PanelWorld() { gLog = &log; }
  ~PanelWorld() {
    w.TearDown();
    gLog = nullptr;
  }

  FakePanel* Add(UIPanelType t, bool visible = false, int index = 0) {
    GameObject* g = w.scene().CreateGameObject(std::string("Panel") + Name(t));
    g->SetActive(false);
    auto* p = g->AddComponent<FakePanel>();
    p->type = t;
    p->visible = visible;
    p->index = index;
    g->SetActive(true);
    panels.push_back(p);
    return p;
  }
  UIController* Switcher() { return w.scene().CreateGameObject("UI")->AddComponent<UIController>(); }
  std::vector<bool> Visible() const {
    std::vector<bool> v;
    for (const FakePanel* p : panels) v.push_back(p->visible);
    return v;
  }

  EngineWorld w;
  std::vector<std::string> log;
  std::vector<FakePanel*> panels;
};

using T = UIPanelType;

struct RequestCase {
  const char* what;
  std::vector<T> registered;    // in registration order
  std::vector<bool> visibleBefore;
  bool alone;
  T request;
  std::vector<std::string> calls;  // Show / Hide calls in order
  std::vector<bool> visibleAfter;
};

TEST(PanelRegistryTest, RequestsShowAndHideTheRegisteredPanels) {
  const std::vector<RequestCase> cases = {
      {"alone shows the panel first, then hides the others in registration order",
       {T::Promo, T::Main, T::Game},
       {true, false, false},
       true,
       T::Main,
       {"show Main", "hide Promo", "hide Game"},
       {false, true, false}},
      {"alone for a type without a panel hides every panel",
       {T::Promo, T::Main, T::Game, T::LevelResult, T::MutatorBox, T::HeroesPanel, T::HeroInfo},
       {false, true, false, false, false, false, false},
       true,
       T::Shop,
       {"hide Promo", "hide Main", "hide Game", "hide LevelResult", "hide MutatorBox", "hide HeroesPanel",
        "hide HeroInfo"},
       {false, false, false, false, false, false, false}},
      {"alone for the visible panel shows it again and hides the others again",
       {T::Main, T::Game},
       {true, false},
       true,
       T::Main,
       {"show Main", "hide Game"},
       {true, false}},
      {"along over the heroes panel keeps it",
       {T::Main, T::HeroesPanel, T::HeroInfo},
       {false, true, false},
       false,
       T::HeroInfo,
       {"show HeroInfo"},
       {false, true, true}},
      {"along over the game panel keeps it",
       {T::Game, T::MutatorBox, T::LevelResult},
       {true, false, false},
       false,
       T::MutatorBox,
       {"show MutatorBox"},
       {true, true, false}},
      {"along for a type without a panel does nothing",
       {T::Game, T::Main},
       {true, false},
       false,
       T::RateUs,
       {},
       {true, false}},
      {"None is a valid request like any other",
       {T::Game},
       {true},
       true,
       T::None,
       {"hide Game"},
       {false}},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.what);
    PanelWorld pw;
    pw.Switcher();
    for (size_t i = 0; i < c.registered.size(); ++i) pw.Add(c.registered[i], c.visibleBefore[i]);
    if (c.alone) UIController::ShowUIPanelAloneAction.Raise(c.request);
    else UIController::ShowUIPanelAlongAction.Raise(c.request);
    EXPECT_EQ(pw.log, c.calls);
    EXPECT_EQ(pw.Visible(), c.visibleAfter);
  }
}

}  // namespace

namespace {

// Two panels of one type: the first is shown, neither is hidden; the type is read at request time.
TEST(PanelRegistryTest, TheFirstPanelOfATypeIsShownAndTheTypeIsReadAtTheRequest) {
  PanelWorld pw;
  pw.Switcher();
  FakePanel* first = pw.Add(T::HeroesPanel, false, 1);
  FakePanel* second = pw.Add(T::HeroesPanel, true, 2);
  FakePanel* main = pw.Add(T::Main, true);
  UIController::ShowUIPanelAloneAction.Raise(T::HeroesPanel);
  EXPECT_EQ(pw.log, (std::vector<std::string>{"show HeroesPanel1", "hide Main"}));
  EXPECT_TRUE(first->visible);
  EXPECT_TRUE(second->visible) << "a panel of the requested type is never hidden";
  EXPECT_FALSE(main->visible);

  // The editor (or code) changes a panel's type: the next request sees the new value.
  pw.log.clear();
  first->type = T::Shop;
  UIController::ShowUIPanelAloneAction.Raise(T::HeroesPanel);
  EXPECT_EQ(pw.log, (std::vector<std::string>{"show HeroesPanel2", "hide Shop1", "hide Main"}));
}

// Registration is the panels' own doing, in the order they wake; nothing registers twice.
TEST(PanelRegistryTest, PanelsRegisterOnceInTheOrderTheyWake) {
  PanelWorld pw;
  FakePanel* a = pw.Add(T::Game);
  FakePanel* b = pw.Add(T::Main);
  ASSERT_EQ(UIController::InterfacePanels().size(), 2u);
  EXPECT_EQ(UIController::InterfacePanels()[0].Get(), a);
  EXPECT_EQ(UIController::InterfacePanels()[1].Get(), b);
  // Deactivating and activating again does not register again (Awake runs once).
  a->gameObject().SetActive(false);
  a->gameObject().SetActive(true);
  EXPECT_EQ(UIController::InterfacePanels().size(), 2u);
  EXPECT_EQ(UIController::FindPanel(T::Main), b);
  EXPECT_EQ(UIController::FindPanel(T::Shop), nullptr);
}

// The switcher reacts only while active; requests meanwhile are lost and the registry stays as it was.
TEST(PanelRegistryTest, AnInactiveSwitcherLosesRequests) {
  PanelWorld pw;
  UIController* sw = pw.Switcher();
  FakePanel* game = pw.Add(T::Game, true);
  FakePanel* main = pw.Add(T::Main, false);
  sw->gameObject().SetActive(false);
  EXPECT_FALSE(UIController::ShowUIPanelAloneAction.HasHandlers());
  EXPECT_FALSE(UIController::ShowUIPanelAlongAction.HasHandlers());
  // Raised as any raiser would, with no guard: an empty event does nothing, a listener left behind acts.
  UIController::ShowUIPanelAloneAction.Raise(T::Main);
  UIController::ShowUIPanelAlongAction.Raise(T::Main);
  EXPECT_TRUE(pw.log.empty());
  EXPECT_TRUE(game->visible);
  EXPECT_FALSE(main->visible);
  EXPECT_EQ(UIController::InterfacePanels().size(), 2u);
  sw->gameObject().SetActive(true);
  UIController::ShowUIPanelAloneAction.Raise(T::Main);
  EXPECT_EQ(pw.log, (std::vector<std::string>{"show Main", "hide Game"}));
}

// Before any panel registered, both requests do nothing; panels of a world that is gone are not called
// (the registry is static and outlives every test world).
TEST(PanelRegistryTest, RequestsWithoutPanelsAndPanelsOfAGoneWorldAreHarmless) {
  {
    PanelWorld old;
    old.Add(T::Main, true);
    old.Add(T::Game, false);
  }
  PanelWorld pw;
  pw.Switcher();
  UIController::ShowUIPanelAloneAction.Raise(T::Main);
  UIController::ShowUIPanelAlongAction.Raise(T::Game);
  EXPECT_TRUE(pw.log.empty());
  for (const RegisteredPanel& p : UIController::InterfacePanels()) EXPECT_EQ(p.Get(), nullptr);
  FakePanel* main = pw.Add(T::Main);
  EXPECT_EQ(UIController::InterfacePanels().size(), 1u) << "gone panels are dropped when a new one registers";
  UIController::ShowUIPanelAloneAction.Raise(T::Main);
  EXPECT_EQ(pw.log, (std::vector<std::string>{"show Main"}));
  EXPECT_TRUE(main->visible);
}

}  // namespace
