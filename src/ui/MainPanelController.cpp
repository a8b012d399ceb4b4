// Tap to play, the heroes button and the upgrade badge.
#include "ui/MainPanelController.h"

#include "game/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "profile/PlayerStorage.h"
#include "ui/UIController.h"

// Wires both buttons once in Awake(), then lets each Show() restore them and decide from the
// player profile whether the badge is visible and shaking. Clicks leave as events raised on
// GameManager and UIController. Show() and OnDisable() share StopAhtung(), which relies on the
// rest position recorded in Awake().
GAME_REGISTER_COMPONENT(MainPanelController)

namespace {
Transform* TransformOf(Component* c) { return c ? &c->transform() : nullptr; }
}  // namespace

void MainPanelController::Reflect(FieldVisitor& v) {
  InterfacePanel::Reflect(v);
  Visit(v, "playerStorageSO", playerStorageSO);
  Visit(v, "tapToPlayButton", tapToPlayButton);
  Visit(v, "heroesButton", heroesButton);
  Visit(v, "heroAhtung", heroAhtung);
}

void MainPanelController::Awake() {
  Init();
  PrepareButtons();
  if (RectTransform* badge = heroAhtung.Get()) {
    ahtungRest_ = badge->anchoredPosition();
    ahtungRestKnown_ = true;
  }
}

// The shake loops without end, so it has to be stopped here when the panel is disabled.
void MainPanelController::OnDisable() { StopAhtung(); }

void MainPanelController::PrepareButtons() {
  WireButton(tapToPlayButton.Get(), this, &MainPanelController::TapToPlay);
  WireButton(heroesButton.Get(), this, &MainPanelController::OpenHeroes);
}

void MainPanelController::Show() {
  ShowContainer();
  // TapToPlay() switches off both buttons but not the container, so showing the container alone
  // would not bring them back.
  SetObjectActive(TransformOf(heroesButton.Get()), true);
  SetObjectActive(TransformOf(tapToPlayButton.Get()), true);
  RectTransform* badge = heroAhtung.Get();
  if (!badge) return;
  const PlayerStorage* storage = playerStorageSO.Get();
  badge->gameObject().SetActive(storage && storage->ConcretePlayer().CanUpgradeAnyHero());
  // Runs before the visibility check, so a badge that is now hidden also loses its old shake and
  // returns to rest.
  StopAhtung();
  if (!badge->gameObject().activeInHierarchy()) return;
  Tween::Shake2D(
      badge, [badge] { return badge->anchoredPosition(); }, [badge](glm::vec2 p) { badge->SetAnchoredPosition(p); },
      kAhtungShakeSeconds, kAhtungShakeStrength, kAhtungShakeVibrato, 90.f, false, true)
      .SetEase(Ease::InOutQuad)
      .SetLoops(-1, LoopType::Restart);
}

void MainPanelController::TapToPlay() {
  PlaySound(SoundType::Start);
  VibrateClick();
  if (GameManager::StartMutationAction.HasHandlers()) GameManager::StartMutationAction.Raise();
  SetObjectActive(TransformOf(tapToPlayButton.Get()), false);
  SetObjectActive(TransformOf(heroesButton.Get()), false);
}

void MainPanelController::OpenHeroes() {
  PlaySound(SoundType::ButtonClick);
  VibrateClick();
  if (UIController::ShowUIPanelAloneAction.HasHandlers())
    UIController::ShowUIPanelAloneAction.Raise(UIPanelType::HeroesPanel);
}

void MainPanelController::StopAhtung() {
  RectTransform* badge = heroAhtung.Get();
  if (!badge) return;
  Tween::Kill(badge);
  Tween::Kill(badge->transform());
  // Without the flag, a call before Awake() had recorded the position would move the badge to (0,
  // 0).
  if (ahtungRestKnown_) badge->SetAnchoredPosition(ahtungRest_);
}
