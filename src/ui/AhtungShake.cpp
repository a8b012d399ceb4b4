// Start and stop of the attention marker's jiggle.
#include "ui/AhtungShake.h"

#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

// Jiggles a marker around a remembered rest position. Start goes through Stop, which stores that
// position before the first shake moves the marker, then kills the tweens and restores it. For the
// same marker the stored value is kept, since its current position may be mid-shake.
void AhtungShake::Remember(RectTransform* marker) {
  if (restOf_ == marker) return;
  rest_ = marker->anchoredPosition();
  restOf_ = marker;
}

void AhtungShake::Start(RectTransform* marker) {
  if (!marker) return;
  Stop(marker);
  Tween::Shake2D(
      marker, [marker] { return marker->anchoredPosition(); },
      [marker](glm::vec2 p) { marker->SetAnchoredPosition(p); }, kSeconds, kStrength, kVibrato, kRandomness, false,
      true)
      .SetEase(Ease::InOutQuad)
      .SetLoops(-1, LoopType::Restart);
}

void AhtungShake::Stop(RectTransform* marker) {
  if (!marker) return;
  Remember(marker);
  Tween::Kill(marker);
  Tween::Kill(marker->transform());
  marker->SetAnchoredPosition(rest_);
}
