// A sprite or a plain colour over a rectangle: stretched, nine-sliced, or filled part-way for bars and timers.
#pragma once
#include "platform/core/FieldVisitor.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: Left, Right; Vertical: Bottom, Top; Radial360: Bottom, Right, Top, Left (where the sweep starts).
enum class FillOrigin { Left = 0, Right = 1, Bottom = 2, Top = 3 };
GAME_ENUM_NAMES(ImageType, Simple, Sliced, Filled);
GAME_ENUM_NAMES(FillMethod, Horizontal, Vertical, Radial360);
GAME_ENUM_NAMES(FillOrigin, Left, Right, Bottom, Top);

class Image : public Graphic {
  GAME_COMPONENT(Image)

 public:
  AssetRef<Sprite> sprite;  // empty: a plain colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Left;
  float fillAmount = 1.f;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Canvas units per sprite pixel for nine-slice borders (0.5 halves the corners).
  float pixelsPerUnitMultiplier = 1.f;

  void Reflect(FieldVisitor& v) override {
    Graphic::Reflect(v);
    Visit(v, "sprite", sprite);
    // Not "type": in data that key names the component's class.
    Visit(v, "imageType", type);
    Visit(v, "fillMethod", fillMethod);
    Visit(v, "fillOrigin", fillOrigin);
    Visit(v, "fillAmount", fillAmount, Range(0, 1));
    Visit(v, "fillClockwise", fillClockwise);
    Visit(v, "preserveAspect", preserveAspect);
    Visit(v, "pixelsPerUnitMultiplier", pixelsPerUnitMultiplier, AtLeast(0.01));
  }

  void SetSprite(Sprite* s) { sprite.Set(s); }
  void Populate(UiMesh& mesh, float alpha) override;
};
