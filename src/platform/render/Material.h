// Shared materials: one instance per name for the whole run, so a colour set at run time is seen by
// every renderer that uses the material from the next frame on.
#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"

class Material : public DataAsset {
  GAME_DATA_ASSET(Material)

 public:
  Color color{1.f, 1.f, 1.f, 1.f};      // sRGB-encoded, as picked by eye; alpha matters when transparent
  Color emission{0.f, 0.f, 0.f, 1.f};   // added light, sRGB-encoded; black means none
  bool unlit = false;                   // shows its colour as is (screen-facing decals, glowing parts)
  bool transparent = false;             // drawn after opaque geometry, back to front, blended by alpha

  Material();
  ~Material() override;

  void SetColor(const Color& c) { color = c; }
  const Color& GetColor() const { return color; }

  // The material of that name ("materials/Floor.json", or any name for one made at run time): found if
  // it was loaded or made before, loaded from the asset database when the name is a .json file there,
  // otherwise made now (white, lit, opaque) and kept for the run.
  static Material* Get(std::string_view name);
  // Null when none has that name; never creates.
  static Material* Find(std::string_view name);
  // The grey material drawn for a renderer whose material is missing.
  static Material* Fallback();
  static const std::vector<Material*>& All();

  void Reflect(FieldVisitor& v) override {
    Visit(v, "color", color);
    Visit(v, "emission", emission);
    Visit(v, "unlit", unlit);
    Visit(v, "transparent", transparent);
  }
};
