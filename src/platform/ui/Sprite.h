// A sprite: a rectangle of a texture atlas, with nine-slice borders; found by path and kept for the run.
#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Asset.h"
#include "platform/ui/UiTexture.h"

// Shapes drawn at start-up into a built-in atlas, so the UI has rounded panels, dots and rings
// before any art exists (and tests need no files).
enum class BuiltinSprite { RoundedRect, Circle, Ring, Checkmark, Count };

class Sprite : public Asset {
 public:
  static constexpr const char* kAssetTypeName = "Sprite";
  const char* AssetTypeName() const override { return kAssetTypeName; }

  std::shared_ptr<UiTexture> texture;
  glm::vec4 rect{0.f};    // x, y (from the image's top-left), width, height in texture pixels
  glm::vec4 border{0.f};  // nine-slice borders left, bottom, right, top in texture pixels

  glm::vec2 size() const { return glm::vec2(rect.z, rect.w); }
  // Texture coordinates of a point given as a fraction of the sprite (0,0 bottom-left, 1,1 top-right).
  glm::vec2 Uv(glm::vec2 fraction) const;
  bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

  // Through the asset database (AssetRef<Sprite> fields): "ui/icon.png" is the whole image, and a JSON
  // file {"type": "Sprite", "texture": "ui/atlas.png", "rect": [x, y, w, h], "border": [l, b, r, t]} one
  // entry of an atlas.
  // Directly from code: "ui/icons.png" is the whole image; "ui/atlas.png#coin" is the entry "coin" of the atlas
  // description ui/atlas.json beside the PNG ({"sprites":[{"name","rect":[x,y,w,h],"border":[l,b,r,t]}]}).
  // A relative path is tried as given, then under the source tree's assets/. Null (and one log line)
  // when the file or entry is missing.
  static Sprite* Find(const std::string& path);
  static Sprite* Builtin(BuiltinSprite which);
  // A sprite over a whole texture made in code; kept for the run under that name.
  static Sprite* FromTexture(const std::string& name, std::shared_ptr<UiTexture> texture, glm::vec4 border = {});
};
