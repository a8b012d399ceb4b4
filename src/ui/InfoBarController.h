// The bar at the top of the screen: the coin counter, the settings window (music, sound, vibration,
// save) and the coin-fly animation from a point to the counter with its pulse and the icon's jiggle.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/GameTypes.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/routine/Cancellation.h"
#include "platform/routine/Routine.h"
#include "platform/routine/RoutineRunner.h"

class PlayerStorage;
class GameStorage;
struct GameBaseParameters;
class Text;
class Button;
class Toggle;
class Image;
class RectTransform;

// Not a registered panel: it follows the "alone" panel requests itself and decides per panel type.
class InfoBarController : public Component {
  GAME_COMPONENT(InfoBarController)

 public:
  static inline Event<> ShowMoneyAnimationAction{"InfoBarController.ShowMoneyAnimationAction"};
  static inline Event<> FillUserInfoPanelAction{"InfoBarController.FillUserInfoPanelAction"};

  AssetRef<PlayerStorage> playerStorageSO;
  AssetRef<GameStorage> gameStorageSO;  // TimeToInteractUI, FormatingMoneyString
  Ref<Transform> container;             // the bar's visible content
  Ref<Text> currencySoft;               // the coin counter
  Ref<Button> settingsButton;
  Ref<Button> closeSettingsButton;
  Ref<Toggle> musicButton;
  Ref<Toggle> soundButton;
  Ref<Toggle> vibrationButton;
  Ref<Button> saveButton;
  Ref<RectTransform> settingsPanel;
  Ref<RectTransform> settingsContainer;  // scaled open and closed
  Ref<Image> backgroundImage;
  // Pending settings: follow the toggles, reach the profile only on save.
  bool isSoundOn = true;
  bool isMusicOn = true;
  bool isVibrationOn = true;
  int animCount = 5;
  PrefabRef animPrefab;  // one flying coin image
  Ref<Transform> animContainer;
  Ref<RectTransform> animTarget;
  Ref<RectTransform> animSource;
  glm::vec3 movingScale{0.75f};
  float deltaPosition = 150.f;  // half-width of the random start square around animSource
  glm::vec3 coinScaler{1.2f};   // the counter's pulse peak
  Ref<RectTransform> coinShakeRect;
  glm::vec2 targetShakePosition{0.f};
  glm::vec3 targetShakeRotation{0.f};  // Euler degrees; only z is drawn
  // The coin pool, made once in Awake and never resized; not saved.
  std::vector<Ref<RectTransform>> animsList;
  // Shared by every animation routine; made with the component and never replaced, so once cancelled
  // (the bar went inactive or away) every later animation finishes at once.
  CancellationSource cancellationToken;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Show();
  void Hide();
  void FillUserInfoPanel();
  void SetCurrencyCounter();
  void GetSettings();
  void SetSettings();
  void SettingsDisplayStatus(bool active);
  void PrepareButtons();
  void PrepareAnims();
  void ShowAnimation();

  // Whether the bar shows itself for an "alone" request of this panel type.
  static bool ShowsFor(UIPanelType type);
  // Pulses started so far, and whether one runs now (for the debug overlay and the bot).
  int PulseCount() const { return pulseCount_; }
  bool IsPulsing() const { return pulsing_; }

 private:
  void ReactPanel(UIPanelType type);
  void OnSettingsButton();
  void OnCloseSettingsButton();
  void OnSaveButton();
  void OnMusicChanged(bool on);
  void OnSoundChanged(bool on);
  void OnVibrationChanged(bool on);
  static void Feedback();
  const GameBaseParameters& Parameters() const;

  Routine MoveCoin(Ref<RectTransform> coin, float time, CancellationToken token);
  Routine PingPong(CancellationToken token);
  Routine Shake(CancellationToken token);

  // The flight now driving each pooled coin: a new request stops it first, so a restarted coin has
  // exactly one flight and makes exactly one arrival.
  std::vector<RoutineHandle> flights_;
  // The counter's text is formatted here and copied into the label: both keep their storage, so a coin
  // change touches no heap (sized in Awake for any 64-bit amount in the game's pattern).
  std::string moneyText_;
  bool pulsing_ = false;  // a pulse started and has not ended: arrivals in the same frame see it at once
  int pulseCount_ = 0;
};
