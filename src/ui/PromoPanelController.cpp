// The loading bar and the version line; the profile loads when the bar completes.
#include "ui/PromoPanelController.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Application.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "profile/PlayerStorage.h"

GAME_REGISTER_COMPONENT(PromoPanelController)

void PromoPanelController::Reflect(FieldVisitor& v) {
  InterfacePanel::Reflect(v);
  Visit(v, "playerStorageSO", playerStorageSO);
  Visit(v, "loadingSlider", loadingSlider);
  Visit(v, "fillingTime", fillingTime, AtLeast(0));
  Visit(v, "buildVersionText", buildVersionText);
  Visit(v, "builVersionPrefixString", builVersionPrefixString);
}

void PromoPanelController::Awake() { Init(); }

void PromoPanelController::Show() {
  if (Text* t = buildVersionText.Get()) t->SetText(builVersionPrefixString + Application::version());
  ShowContainer();
  Slider* slider = loadingSlider.Get();
  if (!slider) return;
  // A second Show() restarts the bar; the earlier fill must not load the profile as well.
  Tween::Kill(slider);
  slider->SetValue(0.f);
  Ref<PromoPanelController> self(this);
  Tween::To(
      slider, [slider] { return slider->value(); }, [slider](float x) { slider->SetValue(x); }, 1.f, fillingTime)
      .OnComplete([self] {
        if (self)
          if (PlayerStorage* storage = self->playerStorageSO.Get()) storage->LoadPlayer();
      });
}
