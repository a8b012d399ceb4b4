// Shared assets found by path (data assets, materials, clips, sprites, meshes): one instance each for the run.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Object.h"

class Asset : public Object {
 public:
  std::string assetPath;  // the path it was found by, e.g. "data/GameStorage.json"
  virtual const char* AssetTypeName() const = 0;
};

// Where a data asset or a template's component reports what is wrong with its content once its fields
// are read: the field (relative to the checked type, "heroes[Thor].heroPrefab") and what is wrong, how to
// fix it. The loader turns each into an error line naming the file, so the game refuses to start.
class ContentErrors {
 public:
  // True while the game itself loads. A catalogue must then hold every entry the game can ask for; a test
  // that loads a small catalogue of its own leaves it false, and only the entries present are checked.
  virtual bool wholeGame() const = 0;
  virtual void Add(std::string_view field, std::string_view message) = 0;

 protected:
  ~ContentErrors() = default;
};

// A data asset: a C++ class filled from a JSON file under assets/ through its Reflect().
class DataAsset : public Asset {
 public:
  virtual void Reflect(FieldVisitor& v) {}
  // Called once after loading, to build lookups; bad content is logged here, not asserted.
  virtual void OnLoaded() {}
  // Called after OnLoaded, once every asset and template this load reached is read: faults the game
  // would trip over later are reported here.
  virtual void Validate(ContentErrors& errors) {}
};

// Inside a data asset class: GAME_DATA_ASSET(GameStorage)
#define GAME_DATA_ASSET(T)                                          \
 public:                                                            \
  static constexpr const char* kAssetTypeName = #T;                 \
  const char* AssetTypeName() const override { return kAssetTypeName; } \
                                                                    \
 private:

inline Asset* AssetRefBase::GetAsset() const { return static_cast<Asset*>(ref.GetObject()); }
template <class T>
void AssetRef<T>::Set(T* a, std::string p) {
  base_.ref.SetObject(a);
  // Copy-assigning the asset's own path reuses this reference's buffer; a conditional expression would
  // copy it into a temporary first, one heap allocation for every clip a sound source is handed.
  if (p.empty() && a) base_.path = a->assetPath;
  else base_.path = std::move(p);
}
