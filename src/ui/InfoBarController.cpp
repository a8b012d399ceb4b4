// The info bar: visibility per panel request, the coin counter, the settings window and the coin flight.
#include "ui/InfoBarController.h"

#include "game/GameStorage.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/routine/Wait.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "presentation/SoundManager.h"
#include "profile/Player.h"
#include "profile/PlayerStorage.h"
#include "ui/InterfacePanel.h"
#include "ui/MoneyFormat.h"
#include "ui/UIController.h"

// Runs the info bar: panel requests show or hide it, and its coin counter is read from the profile
// again on each show, fill request or coin change. The settings toggles write pending flags, which
// SetSettings copies to the profile. A coin animation runs as a chain of routines: ShowAnimation
// launches one MoveCoin per pooled coin, each landing starts PingPong for the counter, and an
// accepted pulse starts Shake for the icon. The routines share one cancellation token and fetch
// their objects again after each frame wait, since these may be gone by then.
GAME_REGISTER_COMPONENT(InfoBarController)

namespace {

constexpr float kArrivalDistance = 0.1f;
constexpr float kJiggleOffset = 20.f;   // canvas units either way
constexpr float kJiggleDegrees = 15.f;  // at most, about z
// Seconds. Lower bound of the random flight time and the fallback for a time of zero or less, so
// the speed in MoveCoin never divides by zero.
constexpr float kShortestFlight = 0.1f;

void SetActive(Component* c, bool active) {
  if (c) c->gameObject().SetActive(active);
}
void SetActive(Transform* t, bool active) {
  if (t) t->gameObject().SetActive(active);
}

// The engine's approximate vector equality: closer than 1e-5.
bool Approximately(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

// Elapsed share of a phase, from 0 to 1: 0.05 s of 0.2 s gives 0.25. A phase without length counts
// as finished, which also avoids dividing by zero.
float Fraction(float elapsed, float length) { return length > 0.f ? Math::Clamp01(elapsed / length) : 1.f; }

// Earlier listeners are dropped first, so wiring a toggle twice does not run its handler twice.
// The listener holds a Ref, not a raw pointer, so a toggle that outlives its owner calls nothing.
template <class C>
void WireToggle(Toggle* toggle, C* owner, void (C::*handler)(bool)) {
  if (!toggle) return;
  Ref<C> self(owner);
  toggle->onValueChanged.RemoveAllListeners();
  toggle->onValueChanged.AddListener([self, handler](bool on) {
    if (C* c = self.Get()) (c->*handler)(on);
  });
}

}  // namespace

void InfoBarController::Reflect(FieldVisitor& v) {
  Visit(v, "playerStorageSO", playerStorageSO);
  Visit(v, "gameStorageSO", gameStorageSO);
  Visit(v, "container", container);
  Visit(v, "currencySoft", currencySoft);
  Visit(v, "settingsButton", settingsButton);
  Visit(v, "closeSettingsButton", closeSettingsButton);
  Visit(v, "musicButton", musicButton);
  Visit(v, "soundButton", soundButton);
  Visit(v, "vibrationButton", vibrationButton);
  Visit(v, "saveButton", saveButton);
  Visit(v, "settingsPanel", settingsPanel);
  Visit(v, "settingsContainer", settingsContainer);
  Visit(v, "backgroundImage", backgroundImage);
  Visit(v, "isSoundOn", isSoundOn);
  Visit(v, "isMusicOn", isMusicOn);
  Visit(v, "isVibrationOn", isVibrationOn);
  Visit(v, "animCount", animCount, Range(0, 100));
  Visit(v, "animPrefab", animPrefab);
  Visit(v, "animContainer", animContainer);
  Visit(v, "animTarget", animTarget);
  Visit(v, "animSource", animSource);
  Visit(v, "movingScale", movingScale);
  Visit(v, "deltaPosition", deltaPosition, AtLeast(0));
  Visit(v, "coinScaler", coinScaler);
  Visit(v, "coinShakeRect", coinShakeRect);
  Visit(v, "targetShakePosition", targetShakePosition);
  Visit(v, "targetShakeRotation", targetShakeRotation);
}

// ---- Lifecycle ----

void InfoBarController::Awake() {
  moneyText_.reserve(48);  // "-$9,223,372,036,854,775,808" and a pattern's literals
  // Takes the normal closing path, so the content ends at scale zero and the first opening has
  // something to grow from.
  SettingsDisplayStatus(false);
  PrepareButtons();
  PrepareAnims();
}

// The bar stays hidden until a panel request that ShowsFor accepts arrives.
void InfoBarController::OnEnable() {
  Hide();
  FillUserInfoPanelAction.Add(this, &InfoBarController::FillUserInfoPanel);
  UIController::ShowUIPanelAloneAction.Add(this, &InfoBarController::ReactPanel);
  ShowMoneyAnimationAction.Add(this, &InfoBarController::ShowAnimation);
  Player::PlayerChangeCoinAction.Add(this, &InfoBarController::SetCurrencyCounter);
}

void InfoBarController::OnDisable() {
  FillUserInfoPanelAction.Remove(this, &InfoBarController::FillUserInfoPanel);
  UIController::ShowUIPanelAloneAction.Remove(this, &InfoBarController::ReactPanel);
  ShowMoneyAnimationAction.Remove(this, &InfoBarController::ShowAnimation);
  cancellationToken.Cancel();
  Player::PlayerChangeCoinAction.Remove(this, &InfoBarController::SetCurrencyCounter);
}

void InfoBarController::OnDestroy() { cancellationToken.Cancel(); }

// ---- The bar and its counter ----

bool InfoBarController::ShowsFor(UIPanelType type) {
  // A type not listed here hides the bar, so a new panel that needs the coin counter must be added
  // to the first group.
  switch (type) {
    case UIPanelType::LevelResult:
    case UIPanelType::Shop:
    case UIPanelType::Main:
    case UIPanelType::Game:
    case UIPanelType::HeroesPanel: return true;
    default: return false;
  }
}

void InfoBarController::ReactPanel(UIPanelType type) {
  if (ShowsFor(type)) Show();
  else Hide();
}

void InfoBarController::Show() {
  SetActive(container.Get(), true);
  SetCurrencyCounter();
}

void InfoBarController::Hide() { SetActive(container.Get(), false); }

void InfoBarController::FillUserInfoPanel() { SetCurrencyCounter(); }

// Without a label or a profile the old text stays.
void InfoBarController::SetCurrencyCounter() {
  Text* counter = currencySoft.Get();
  const PlayerStorage* storage = playerStorageSO.Get();
  if (!counter || !storage) return;
  FormatMoneyInto(moneyText_, storage->ConcretePlayer().PlayerCoins(), Parameters().FormatingMoneyString());
  counter->SetText(moneyText_);
}

// Returns a reference, so the fallback has to be static to outlive the call. It lets timing and
// money format work with no game storage set.
const GameBaseParameters& InfoBarController::Parameters() const {
  static const GameBaseParameters defaults;
  const GameStorage* game = gameStorageSO.Get();
  return game ? game->GameBaseParameters() : defaults;
}

// ---- Settings window ----

void InfoBarController::GetSettings() {
  const PlayerStorage* storage = playerStorageSO.Get();
  if (!storage) return;
  const Player& player = storage->ConcretePlayer();
  // Each change reports to its handler, so the pending flags follow (click feedback included).
  if (Toggle* t = musicButton.Get()) t->SetIsOn(player.IsMusicOn());
  if (Toggle* t = soundButton.Get()) t->SetIsOn(player.IsSoundOn());
  if (Toggle* t = vibrationButton.Get()) t->SetIsOn(player.IsVibrationOn());
}

void InfoBarController::SetSettings() {
  PlayerStorage* storage = playerStorageSO.Get();
  if (!storage) return;
  Player& player = storage->ConcretePlayer();
  // All three values go into the player before ApplyPlayerSettings, so that call finds the
  // complete new set.
  player.SetSoundStatus(isSoundOn);
  player.SetVibrationtatus(isVibrationOn);
  player.SetMusicStatus(isMusicOn);
  storage->ApplyPlayerSettings();
  // A melody that still plays makes this a no-op; one stopped by an earlier "off" starts again.
  if (isMusicOn && SoundManager::PlaySomeSoundContinuous.HasHandlers()) {
    static const SoundCondition always = [] { return true; };
    SoundManager::PlaySomeSoundContinuous.Raise(SoundType::MainMelody, always);
  }
  // Reads back from the profile, so the toggles show what it now holds.
  GetSettings();
}

void InfoBarController::SettingsDisplayStatus(bool active) {
  const float t = Parameters().TimeToInteractUI();
  RectTransform* content = settingsContainer.Get();
  // A close still scaling down must not hide a window opened again meanwhile.
  if (content) Tween::Kill(content->transform());
  if (active) {
    if (content) Tween::Scale(content->transform(), glm::vec3(1.f), t);
    SetActive(settingsPanel.Get(), true);
    SetActive(backgroundImage.Get(), true);
    // Loads the toggles from the profile on every opening. This is what discards changes left
    // behind when the window was closed without saving.
    GetSettings();
    return;
  }
  // The closing tween finishes up to t seconds later, when the bar may no longer exist, hence the
  // Ref in the callback.
  Ref<InfoBarController> self(this);
  auto hide = [self] {
    if (InfoBarController* bar = self.Get()) {
      SetActive(bar->backgroundImage.Get(), false);
      SetActive(bar->settingsPanel.Get(), false);
    }
  };
  // With no content to scale there is no tween to wait for, so the window is hidden at once.
  if (content) Tween::Scale(content->transform(), glm::vec3(0.f), t).OnComplete(hide);
  else hide();
}

// ---- Buttons and toggles ----

void InfoBarController::PrepareButtons() {
  InterfacePanel::WireButton(settingsButton.Get(), this, &InfoBarController::OnSettingsButton);
  InterfacePanel::WireButton(closeSettingsButton.Get(), this, &InfoBarController::OnCloseSettingsButton);
  // GetSettings sets only the toggles and relies on these handlers to bring the pending flags
  // along.
  WireToggle(musicButton.Get(), this, &InfoBarController::OnMusicChanged);
  WireToggle(soundButton.Get(), this, &InfoBarController::OnSoundChanged);
  WireToggle(vibrationButton.Get(), this, &InfoBarController::OnVibrationChanged);
  InterfacePanel::WireButton(saveButton.Get(), this, &InfoBarController::OnSaveButton);
}

void InfoBarController::Feedback() {
  InterfacePanel::PlaySound(SoundType::ButtonClick);
  InterfacePanel::VibrateClick();
}

void InfoBarController::OnSettingsButton() {
  Feedback();
  SettingsDisplayStatus(true);
}

void InfoBarController::OnCloseSettingsButton() {
  Feedback();
  SettingsDisplayStatus(false);
}

void InfoBarController::OnSaveButton() {
  Feedback();
  SetSettings();
  SettingsDisplayStatus(false);
}

void InfoBarController::OnMusicChanged(bool on) {
  Feedback();
  isMusicOn = on;
}

void InfoBarController::OnSoundChanged(bool on) {
  Feedback();
  isSoundOn = on;
}

void InfoBarController::OnVibrationChanged(bool on) {
  Feedback();
  isVibrationOn = on;
}

// ---- Coin flight ----

void InfoBarController::PrepareAnims() {
  GameObject* prefab = animPrefab.Get();
  if (!prefab) return;
  // Coins are created once and wait inactive; ShowAnimation reuses them. An entry whose prefab has
  // no RectTransform at its root is skipped there.
  for (int i = 0; i < animCount; ++i) {
    GameObject* coin = Instantiate(*prefab, animContainer.Get());
    animsList.emplace_back(coin->GetComponent<RectTransform>());
    coin->SetActive(false);
  }
  // One flight slot per coin under the same index; ShowAnimation indexes both lists together.
  flights_.resize(animsList.size());
}

void InfoBarController::ShowAnimation() {
  const float t = Parameters().TimeToInteractUI();
  RoutineRunner* runner = RoutineRunner::Current();
  if (!runner) return;
  for (size_t i = 0; i < animsList.size(); ++i) {
    RectTransform* coin = animsList[i].Get();
    if (!coin) continue;
    // Each coin draws its own time, so they land spread out: with t = 0.5 a flight takes between
    // 0.1 and 1.5 s.
    const float time = Random::Range(kShortestFlight, 3.f * t);
    // The previous flight left the coin scaled towards movingScale.
    coin->transform().SetLocalScale(glm::vec3(1.f));
    const glm::vec3 source = animSource ? animSource->transform().position() : glm::vec3(0.f);
    // With deltaPosition 150 and a source at (400, 900), a coin starts with x from 250 to 550 and
    // y from 750 to 1050.
    const float dx = Random::Range(-deltaPosition, deltaPosition);
    const float dy = Random::Range(-deltaPosition, deltaPosition);
    coin->transform().SetPosition(glm::vec3(source.x + dx, source.y + dy, 0.f));
    coin->gameObject().SetActive(true);
    // Has to come before the assignment below, which overwrites the only handle to the old flight.
    if (runner->IsRunning(flights_[i])) runner->Stop(flights_[i]);
    flights_[i] = runner->Start(MoveCoin(animsList[i], time, cancellationToken.Token()), this);
  }
}

// Not bound to the token in the runner: a cancelled flight still lands (sound, hidden coin), it only
// stops moving.
Routine InfoBarController::MoveCoin(Ref<RectTransform> coin, float time, CancellationToken token) {
  // A missing target counts as distance zero, so the flight loop is not entered and the coin lands
  // at once.
  auto distance = [this](RectTransform* c) {
    RectTransform* target = animTarget.Get();
    return target ? Math::Distance(c->transform().position(), target->transform().position()) : 0.f;
  };
  if (RectTransform* c = coin.Get()) {
    const float flight = time > 0.f ? time : kShortestFlight;
    // Fixed at the start: 600 units in 1.5 s gives 400 units per second. If the target moves
    // meanwhile, the coin still heads for it but arrives earlier or later than planned.
    const float speed = distance(c) / flight;
    const float start = Time::time;
    while (!token.IsCancellationRequested() && distance(c) > kArrivalDistance) {
      co_await NextFrame();
      c = coin.Get();
      RectTransform* target = animTarget.Get();
      if (!c || !target) break;
      Transform& t = c->transform();
      t.SetPosition(Math::MoveTowards(t.position(), target->transform().position(), speed * Time::deltaTime));
      // The share applies to the current scale, not the initial one, so the change speeds up:
      // halfway through the flight one frame covers half of what is left.
      t.SetLocalScale(Math::Slerp(t.localScale(), movingScale, Fraction(Time::time - start, flight)));
    }
  }
  // Reached however the loop ended, whether by arrival, cancellation or a lost coin or target, so
  // each flight not stopped from outside makes one sound and one pulse request.
  InterfacePanel::PlaySound(SoundType::CoinDrop);
  SetActive(coin.Get(), false);
  // PingPong turns down requests while a pulse runs, so several coins landing close together share
  // one pulse.
  if (RoutineRunner* runner = RoutineRunner::Current()) runner->Start(PingPong(token), this);
}

Routine InfoBarController::PingPong(CancellationToken token) {
  Text* counter = currencySoft.Get();
  // The flag covers arrivals in the frame the pulse starts, before its first step moves the scale.
  if (!counter || pulsing_ || !Approximately(counter->transform().localScale(), glm::vec3(1.f))) co_return;
  // Set before the first wait, so the next PingPong to start sees it.
  pulsing_ = true;
  ++pulseCount_;
  if (RoutineRunner* runner = RoutineRunner::Current()) runner->Start(Shake(token), this);
  // Each of the two phases takes a third of the interaction time: 0.6 s gives 0.2 s up and 0.2 s
  // back.
  const float phase = Parameters().TimeToInteractUI() / 3.f;
  const glm::vec3 goals[2] = {coinScaler, glm::vec3(1.f)};  // up, then back
  for (const glm::vec3& goal : goals) {
    const float start = Time::time;
    while (!token.IsCancellationRequested() && Time::time - start < phase) {
      co_await NextFrame();
      counter = currencySoft.Get();
      if (!counter) break;
      Transform& t = counter->transform();
      // The loop tests the time before waiting for a frame, so its last step runs at or past the
      // end of the phase, where the share is 1 and the scale reaches the goal. The check at the
      // top depends on this: a counter not back at scale 1 would refuse the next pulse.
      t.SetLocalScale(Math::Slerp(t.localScale(), goal, Fraction(Time::time - start, phase)));
    }
  }
  // Also reached after a cancellation or when the counter is gone, so the flag does not stay set.
  pulsing_ = false;
}

Routine InfoBarController::Shake(CancellationToken token) {
  RectTransform* icon = coinShakeRect.Get();
  if (!icon) co_return;
  // Taken as the rest position and restored at the end. A jiggle that started on an already
  // displaced icon would make that offset permanent.
  const glm::vec2 startPosition = icon->anchoredPosition();
  // Two legs of a sixth each make the jiggle half as long as the pulse: at 0.6 s it lasts 0.2 s,
  // about as long as the counter takes to swell.
  const float phase = Parameters().TimeToInteractUI() / 6.f;
  // The position moves by a fixed share of the way each frame; the rotation by the elapsed share.
  const float step = Math::Clamp01(phase);
  targetShakePosition.x = Random::Range(-kJiggleOffset, kJiggleOffset);
  targetShakePosition.y = Random::Range(-kJiggleOffset, kJiggleOffset);
  targetShakeRotation.z = Random::Range(0.f, kJiggleDegrees);
  for (int leg = 0; leg < 2; ++leg) {
    const float start = Time::time;
    while (!token.IsCancellationRequested() && Time::time - start < phase) {
      co_await NextFrame();
      icon = coinShakeRect.Get();
      if (!icon) co_return;
      const glm::vec2 p = icon->anchoredPosition();
      // On the first leg the goal moves along with the icon, so each frame adds a fixed step: with
      // a phase of 0.1 and an offset of 20, that is 2 units per frame, and the total depends on
      // the number of frames. The second leg covers the same share of the remaining way back.
      const glm::vec2 goal = leg == 0 ? p + targetShakePosition : startPosition;
      icon->SetAnchoredPosition(p + (goal - p) * step);
      Transform& t = icon->transform();
      const glm::vec3 euler = leg == 0 ? targetShakeRotation : glm::vec3(0.f);
      t.SetLocalEulerAngles(Math::Slerp(t.localEulerAngles(), euler, Fraction(Time::time - start, phase)));
    }
  }
  // The second leg only approaches the start position, so the rest is closed here; otherwise small
  // offsets would add up over many jiggles.
  icon->SetAnchoredPosition(startPosition);
  // A jiggle cut short by cancellation must not leave the icon tilted either.
  icon->transform().SetLocalEulerAngles(glm::vec3(0.f));
}
