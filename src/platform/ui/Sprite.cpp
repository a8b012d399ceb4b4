// Sprite lookup, atlas descriptions and the built-in shapes.
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"

namespace {
// Owns the sprites handed out as raw pointers by Find, Builtin and FromTexture, so a pointer lasts
// as long as its entry. A null entry records a lookup that failed. Being a function-local static,
// the map is built on first use, whatever the order of static initialisation.
std::map<std::string, std::unique_ptr<Sprite>>& Cache() {
  static std::map<std::string, std::unique_ptr<Sprite>> c;
  return c;
}
// Keyed by the path as requested, so sprites cut from one atlas share a single loaded texture.
std::map<std::string, std::shared_ptr<UiTexture>>& Textures() {
  static std::map<std::string, std::shared_ptr<UiTexture>> t;
  return t;
}

std::string Resolve(const std::string& path) {
  // Looked up without opening: opening a FIFO planted there would wait for a writer.
  if (RegularFile::Exists(path)) return path;
#ifdef GAME_SOURCE_DIR
  std::string p = std::string(GAME_SOURCE_DIR) + "/assets/" + path;
  if (RegularFile::Exists(p)) return p;
#endif
  // Nothing matched: the path goes back unchanged, and the failure shows up where the file is
  // read.
  return path;
}

std::shared_ptr<UiTexture> TextureFor(const std::string& file) {
  // The reference is to the map's own slot, so assigning it below also stores the texture for the
  // next request.
  auto& t = Textures()[file];
  if (!t) t = UiTexture::LoadFile(Resolve(file));
  return t;
}

// Anti-aliased coverage of a signed distance (negative inside) over one pixel.
float Cover(float d) { return std::clamp(0.5f - d, 0.f, 1.f); }

// Colour stays white and the shape lives in alpha alone, rounded to the nearest step: 0.5 becomes
// 128. The caller keeps x and y inside the texture.
void Put(UiTexture& t, int x, int y, float a) {
  uint8_t* p = &t.pixels[(static_cast<size_t>(y) * t.width + x) * 4];
  p[0] = p[1] = p[2] = 255;
  p[3] = static_cast<uint8_t>(std::clamp(a, 0.f, 1.f) * 255.f + 0.5f);
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  // Clamping to the segment makes points past an end measure to that end, which gives strokes
  // round caps. The ends must differ, or this divides by zero.
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
  return glm::length(p - (a + ab * t));
}

// Built-in atlas layout: 256 x 256, four cells of 128 x 128.
constexpr int kAtlas = 256;
constexpr int kCell = 128;

// Draws the four shapes in one pass: each cell-local point is measured against every shape and
// written to that shape's cell. The cell order must match the BuiltinSprite values, because
// Builtin works out the rectangle from the index.
std::shared_ptr<UiTexture> MakeBuiltinAtlas() {
  auto t = std::make_shared<UiTexture>();
  t->name = "builtin-ui-atlas";
  t->width = t->height = kAtlas;
  t->pixels.assign(static_cast<size_t>(kAtlas) * kAtlas * 4, 0);
  // Fully transparent pixels are white too, so blending across a shape's edge cannot pull in
  // black.
  for (size_t i = 0; i < t->pixels.size(); i += 4) t->pixels[i] = t->pixels[i + 1] = t->pixels[i + 2] = 255;
  const float r = kCell * 0.5f;
  for (int y = 0; y < kCell; ++y) {
    for (int x = 0; x < kCell; ++x) {
      const glm::vec2 p(x + 0.5f, y + 0.5f);
      // Rounded rectangle: radius 40 inside a 128 cell, so 48-pixel nine-slice borders hold the corner.
      const float rr = 40.f, inset = 4.f;
      // q is the offset from the centre of the nearest corner arc, which lies 64 - 4 - 40 = 20
      // from the middle. At (124, 64) q is (40, -20), so the distance is 40 + 0 - 40 = 0: exactly
      // on the edge, with half coverage.
      const glm::vec2 q = glm::abs(p - glm::vec2(r)) - glm::vec2(r - inset - rr);
      const float dRect = glm::length(glm::max(q, glm::vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - rr;
      Put(*t, x, y, Cover(dRect));
      const float dc = glm::length(p - glm::vec2(r)) - (r - 2.f);
      Put(*t, kCell + x, y, Cover(dc));
      // A band 7 pixels either side of radius 55, so the ring covers radii 48 to 62.
      const float ring = std::abs(glm::length(p - glm::vec2(r)) - (r - 9.f)) - 7.f;
      Put(*t, x, kCell + y, Cover(ring));
      // The smaller of the two distances joins both strokes into one shape, 11 pixels either side
      // of the line.
      const float dCheck = std::min(SegmentDistance(p, {24.f, 66.f}, {54.f, 96.f}), SegmentDistance(p, {54.f, 96.f}, {106.f, 32.f})) - 11.f;
      Put(*t, kCell + x, kCell + y, Cover(dCheck));
    }
  }
  return t;
}
}  // namespace

// Maps a fraction of the sprite, y up, to texture coordinates whose rows count from the top, hence
// the flip. For rect (128, 0, 128, 128) in a 256 atlas, (0, 0) gives (0.5, 0.5) and (1, 1) gives
// (1, 0). Without a usable texture the fraction is returned as it is.
glm::vec2 Sprite::Uv(glm::vec2 f) const {
  if (!texture || texture->width == 0) return f;
  const float u = (rect.x + f.x * rect.z) / static_cast<float>(texture->width);
  const float v = (rect.y + (1.f - f.y) * rect.w) / static_cast<float>(texture->height);
  return {u, v};
}

// The texture must not be null, as its size is read here. The cache takes ownership under this
// name, so Find returns the same sprite; registering a name again destroys the sprite held before.
Sprite* Sprite::FromTexture(const std::string& name, std::shared_ptr<UiTexture> texture, glm::vec4 border) {
  auto s = std::make_unique<Sprite>();
  s->assetPath = name;
  s->rect = glm::vec4(0.f, 0.f, static_cast<float>(texture->width), static_cast<float>(texture->height));
  s->border = border;
  s->texture = std::move(texture);
  Sprite* raw = s.get();
  Cache()[name] = std::move(s);
  return raw;
}

Sprite* Sprite::Builtin(BuiltinSprite which) {
  static Sprite* sprites[static_cast<int>(BuiltinSprite::Count)] = {};
  Sprite*& s = sprites[static_cast<int>(which)];
  if (s) return s;
  static std::shared_ptr<UiTexture> atlas = MakeBuiltinAtlas();
  auto sp = std::make_unique<Sprite>();
  const int i = static_cast<int>(which);
  sp->texture = atlas;
  // Index 3 lands at (128, 128), the bottom-right cell.
  sp->rect = glm::vec4((i % 2) * kCell, (i / 2) * kCell, kCell, kCell);
  if (which == BuiltinSprite::RoundedRect) sp->border = glm::vec4(48.f);
  // Listed in enum order, as is the shorter list in Find; a new shape needs an entry in both and a
  // cell in the atlas.
  static const char* names[] = {"builtin:RoundedRect", "builtin:Circle", "builtin:Ring", "builtin:Checkmark"};
  sp->assetPath = names[i];
  s = sp.get();
  Cache()[names[i]] = std::move(sp);
  return s;
}

// Answers from the cache first, remembered failures included, then tries the built-in names, and
// last treats the path as an image file with an optional entry name after '#'.
Sprite* Sprite::Find(const std::string& path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second.get();
  if (path.rfind("builtin:", 0) == 0) {
    static const char* names[] = {"RoundedRect", "Circle", "Ring", "Checkmark"};
    for (int i = 0; i < static_cast<int>(BuiltinSprite::Count); ++i)
      if (path.substr(8) == names[i]) return Builtin(static_cast<BuiltinSprite>(i));
    Log::Write("UI: no built-in sprite '%s'; use RoundedRect, Circle, Ring or Checkmark", path.c_str());
    return nullptr;
  }
  const size_t hash = path.find('#');
  // "ui/atlas.png#coin" gives the file "ui/atlas.png", and its description is read from
  // "ui/atlas.json". Without a '#', substr takes the whole path.
  const std::string file = path.substr(0, hash);
  std::shared_ptr<UiTexture> tex = TextureFor(file);
  // A failed lookup is remembered as null, so a missing file is reported once, not every frame.
  if (tex->width == 0) {
    cache[path] = nullptr;
    return nullptr;
  }
  auto s = std::make_unique<Sprite>();
  s->assetPath = path;
  s->texture = tex;
  s->rect = glm::vec4(0.f, 0.f, tex->width, tex->height);
  if (hash != std::string::npos) {
    const std::string entry = path.substr(hash + 1);
    const std::string desc = Resolve(file.substr(0, file.rfind('.')) + ".json");
    std::string text, why;
    // Parsing with exceptions off yields a discarded value for bad JSON, the same value used when
    // the file cannot be read, so both end in the not-found report below.
    nlohmann::json j = RegularFile::ReadAll(desc, size_t(4) << 20, text, why) ? nlohmann::json::parse(text, nullptr, false)
                                                                              : nlohmann::json(nlohmann::json::value_t::discarded);
    bool found = false;
    if (!j.is_discarded() && j.contains("sprites") && j["sprites"].is_array()) {
      for (const auto& e : j["sprites"]) {
        if (!e.is_object() || e.value("name", std::string()) != entry) continue;
        auto vec4 = [](const nlohmann::json& a, glm::vec4 def) {
          if (!a.is_array() || a.size() != 4) return def;
          for (const auto& x : a)
            if (!x.is_number()) return def;
          return glm::vec4(a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>());
        };
        // A missing or malformed rect falls back to the whole image and a malformed border to
        // none; the entry still counts as found.
        s->rect = vec4(e.value("rect", nlohmann::json()), s->rect);
        s->border = vec4(e.value("border", nlohmann::json()), glm::vec4(0.f));
        found = true;
        break;
      }
    }
    if (!found) {
      Log::Write("UI: sprite '%s' not found in atlas description '%s'; add an entry {\"name\":\"%s\",\"rect\":[x,y,w,h]}",
                 path.c_str(), desc.c_str(), entry.c_str());
      cache[path] = nullptr;
      return nullptr;
    }
  }
  Sprite* raw = s.get();
  cache[path] = std::move(s);
  return raw;
}

namespace {
// Reads [a, b, c, d] numbers; false when the member is there but malformed.
bool Vec4Member(const nlohmann::json& j, const char* name, glm::vec4& out, LoadContext& ctx) {
  auto it = j.find(name);
  // An absent member leaves the output alone, so the caller's default stands.
  if (it == j.end()) return true;
  if (!it->is_array() || it->size() != 4 || !std::all_of(it->begin(), it->end(), [](const auto& x) { return x.is_number(); })) {
    ctx.Error("", name, "must be four numbers, e.g. [0, 0, 64, 64]");
    return false;
  }
  out = glm::vec4((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>());
  return true;
}

// A PNG referenced as an asset is a sprite over the whole image.
std::unique_ptr<Asset> LoadPng(const std::string& path, LoadContext& ctx) {
  std::shared_ptr<UiTexture> tex = TextureFor(ctx.fullPath);
  if (tex->width == 0) {
    ctx.Error("", "", "is not a readable PNG");
    return nullptr;
  }
  auto s = std::make_unique<Sprite>();
  s->texture = tex;
  s->rect = glm::vec4(0.f, 0.f, tex->width, tex->height);
  // Ownership passes to the caller; unlike in Find, the sprite is not put in this file's cache.
  return s;
}

// {"type": "Sprite", "texture": "ui/atlas.png", "rect": [x, y, w, h], "border": [l, b, r, t]}: one
// entry of an atlas; rect counts from the image's top-left, and defaults to the whole image.
std::unique_ptr<Asset> LoadSpriteJson(const std::string& path, LoadContext& ctx) {
  const nlohmann::json& j = *ctx.json;
  auto t = j.find("texture");
  if (t == j.end() || !t->is_string()) {
    ctx.Error("", "texture", "missing; name the atlas image, e.g. \"texture\": \"ui/atlas.png\"");
    return nullptr;
  }
  std::shared_ptr<UiTexture> tex = TextureFor(ctx.database.FullPath(t->get<std::string>()));
  if (tex->width == 0) {
    ctx.Error("", "texture", "\"" + t->get<std::string>() + "\" is not a readable PNG");
    return nullptr;
  }
  auto s = std::make_unique<Sprite>();
  s->texture = tex;
  s->rect = glm::vec4(0.f, 0.f, tex->width, tex->height);
  // The default rect is set before this, since an absent member keeps it. A malformed rect stops
  // the load before the border is looked at.
  if (!Vec4Member(j, "rect", s->rect, ctx) || !Vec4Member(j, "border", s->border, ctx)) return nullptr;
  // Touching the edge is allowed: in a 256-wide image x 192 with width 64 passes, while x 200 with
  // width 64 reaches 264 and is refused.
  if (s->rect.x < 0 || s->rect.y < 0 || s->rect.z <= 0 || s->rect.w <= 0 || s->rect.x + s->rect.z > tex->width ||
      s->rect.y + s->rect.w > tex->height) {
    ctx.Error("", "rect", "lies outside the " + std::to_string(tex->width) + "x" + std::to_string(tex->height) + " image");
    return nullptr;
  }
  return s;
}

// The constant exists for its initialiser, which registers both loaders during static
// initialisation: one under the .png extension, the other under the asset type name.
const bool registeredLoaders = [] {
  AssetDatabase::RegisterLoader(Sprite::kAssetTypeName, ".png", LoadPng);
  AssetDatabase::RegisterLoader(Sprite::kAssetTypeName, Sprite::kAssetTypeName, LoadSpriteJson);
  return true;
}();
}  // namespace
