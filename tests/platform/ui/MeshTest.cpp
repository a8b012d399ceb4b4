// What the canvas hands to the GPU: image geometry (simple, nine-slice, fills), SDF text layout and batching.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "UiTestWorld.h"
#include "platform/app/Screenshot.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiMesh.h"

namespace {
// Turns UI elements into a UiMesh through Canvas::BuildMesh and checks its vertices, indices,
// shade values and batches without a GPU. The small measuring helpers reduce a mesh to its bounds
// or covered area, so the tests can compare shapes with simple numbers. A typical test sets up
// elements, runs Layout, builds the mesh, then changes a property, clears the mesh and builds
// again. The text tests also ask Text for its line count and ink bounds directly, and the sprite
// tests write small PNG and JSON files to the temp directory before loading them.
struct Box {
  // Starts inside out, so the first vertex sets both corners. Bounds of an empty mesh stay
  // inverted, with lo above hi.
  glm::vec2 lo{1e30f}, hi{-1e30f};
};
Box Bounds(const UiMesh& m, size_t firstVertex = 0) {
  Box b;
  for (size_t i = firstVertex; i < m.vertices().size(); ++i) {
    b.lo = glm::min(b.lo, m.vertices()[i].pos);
    b.hi = glm::max(b.hi, m.vertices()[i].pos);
  }
  return b;
}
// Area covered by the triangles, in screen pixels.
float Area(const UiMesh& m) {
  float a = 0.f;
  const auto& v = m.vertices();
  const auto& idx = m.indices();
  // The i + 2 test stops before an incomplete last triangle, and on an empty index list.
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const glm::vec2 p = v[idx[i]].pos, q = v[idx[i + 1]].pos, r = v[idx[i + 2]].pos;
    // Half the absolute cross product, so winding does not matter: (0,0), (10,0), (0,10) gives |10
    // * 10 - 0 * 0| / 2 = 50. Overlapping triangles are counted twice.
    a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}
// Centres the label on the canvas and leaves layout to the caller, which has to call Layout or
// UpdateLayout before it measures anything.
Text* Label(UiTestWorld& w, const char* s, glm::vec2 size, int fontSize) {
  RectTransform* r = w.Rect("Label", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, size);
  auto* t = r->gameObject().AddComponent<Text>();
  t->text = s;
  t->fontSize = fontSize;
  return t;
}
}  // namespace

TEST(ImageMesh, SimpleSlicedAndFilledShapes) {
  UiTestWorld w;
  Image* img = w.Panel("Bar", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {600.f, 100.f});
  img->SetSprite(Sprite::Builtin(BuiltinSprite::RoundedRect));
  w.Layout();
  UiMesh mesh;
  w.canvas->BuildMesh(mesh);
  // Two triangles make one quad, hence six indices for a simple image.
  EXPECT_EQ(mesh.indices().size(), 6u);
  Box b = Bounds(mesh);
  // The 600 x 100 bar is centred on (540, 960), so it spans 540 - 300 = 240 to 840 across and 910
  // to 1010 up.
  EXPECT_EQ(b.lo, glm::vec2(240.f, 910.f));
  EXPECT_EQ(b.hi, glm::vec2(840.f, 1010.f));

  // Nine-slice: nine quads; corners keep their size (48-unit borders shrink to fit the 100 height).
  img->type = ImageType::Sliced;
  // Clearing before a rebuild makes the counts and bounds below describe the new build alone. No
  // Layout is needed here, as the image type and the fill settings are picked up when the mesh is
  // built.
  mesh.Clear();
  w.canvas->BuildMesh(mesh);
  EXPECT_EQ(mesh.indices().size(), 9u * 6u);
  // Vertices 0 and 2 differ in x by the width of the first corner quad. Two 48-pixel corners take
  // 96 of the 100 height, which leaves 4 for the middle row.
  EXPECT_NEAR(mesh.vertices()[2].pos.x - mesh.vertices()[0].pos.x, 48.f, 1e-3f);

  // A horizontal fill at 0.3 covers the left 30 %, with the sprite's left 30 % on it.
  img->type = ImageType::Filled;
  img->fillAmount = 0.3f;
  mesh.Clear();
  w.canvas->BuildMesh(mesh);
  b = Bounds(mesh);
  // 0.3 * 600 = 180 pixels, measured from the left edge at 240 by default and, further down, from
  // the right edge, which puts the low side at 840 - 180 = 660.
  EXPECT_NEAR(b.hi.x - b.lo.x, 180.f, 1e-3f);
  EXPECT_EQ(b.lo.x, 240.f);
  img->fillOrigin = FillOrigin::Right;
  mesh.Clear();
  w.canvas->BuildMesh(mesh);
  EXPECT_NEAR(Bounds(mesh).lo.x, 840.f - 180.f, 1e-3f);

  // Radial fills cover their share of the rectangle.
  img->fillMethod = FillMethod::Radial360;
  img->fillOrigin = FillOrigin::Top;
  for (float f : {0.125f, 0.25f, 0.6f, 0.999f}) {
    img->fillAmount = f;
    mesh.Clear();
    w.canvas->BuildMesh(mesh);
    // The tolerance is a fifth of the whole bar, 12000 square pixels, because on a 600 x 100 shape
    // a share of the turn need not be the same share of the area. The exact check comes below, on
    // a square.
    EXPECT_NEAR(Area(mesh), 600.f * 100.f * f, 600.f * 100.f * 0.2f) << f;
  }
  img->fillAmount = 0.25f;  // clockwise from the top: the top-right quarter of the square below
  img->rectTransform()->sizeDelta = {200.f, 200.f};
  // Unlike the fill settings, a new size needs a Layout before the mesh is built.
  w.Layout();
  mesh.Clear();
  w.canvas->BuildMesh(mesh);
  // A quarter of 200 x 200 is 10000 square pixels. Area alone would accept any quarter, so the
  // bounds also check that its low corner is the centre, (540, 960).
  EXPECT_NEAR(Area(mesh), 200.f * 200.f * 0.25f, 1.f);
  b = Bounds(mesh);
  EXPECT_NEAR(b.lo.x, 540.f, 1e-3f);
  EXPECT_NEAR(b.lo.y, 960.f, 1e-3f);

  // A zero fill must give no triangles at all, not a set of empty ones.
  img->fillAmount = 0.f;
  mesh.Clear();
  w.canvas->BuildMesh(mesh);
  EXPECT_TRUE(mesh.indices().empty());
  img->fillAmount = 1.f;
  img->color.a = 0.f;  // invisible, yet still a raycast target
  mesh.Clear();
  w.canvas->BuildMesh(mesh);
  EXPECT_TRUE(mesh.indices().empty());
  // Hit testing does not depend on the mesh, so a fully transparent image can serve as a touch
  // area.
  EXPECT_EQ(w.input.Raycast({540.f, 960.f}), img);
}

TEST(ImageMesh, SpritesAndLabelsShareBatchesUntilATextureChanges) {
  UiTestWorld w;
  for (int i = 0; i < 5; ++i) {
    // Built-in sprites, glyphs and plain quads are interleaved, so a change of texture or state
    // between these kinds would show up as extra batches.
    Image* a = w.Panel("Panel", nullptr, {0.5f, 0.5f}, {0.f, i * 100.f}, {200.f, 80.f});
    a->SetSprite(Sprite::Builtin(i % 2 ? BuiltinSprite::Circle : BuiltinSprite::RoundedRect));
    Label(w, "Play", {200.f, 80.f}, 40);
    w.Panel("Plain", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
  }
  w.Layout();
  UiMesh mesh;
  w.canvas->BuildMesh(mesh);
  EXPECT_EQ(mesh.batches().size(), 1u) << "built-in shapes, one font and plain colours need one draw";
  auto other = std::make_shared<UiTexture>();
  other->width = other->height = 4;
  // 4 x 4 pixels with four bytes each make 64 bytes.
  other->pixels.assign(64, 255);
  Image* icon = w.Panel("Icon", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {64.f, 64.f});
  icon->SetSprite(Sprite::FromTexture("test:other", other));
  w.Panel("After", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {64.f, 64.f})->SetSprite(Sprite::Builtin(BuiltinSprite::Ring));
  w.Layout();
  mesh.Clear();
  w.canvas->BuildMesh(mesh);
  // Built-in shapes, the icon, then built-in shapes again. The last batch cannot join the first,
  // because the icon has to be drawn between them.
  EXPECT_EQ(mesh.batches().size(), 3u);
  uint32_t covered = 0;
  for (const UiBatch& b : mesh.batches()) covered += b.indexCount;
  // Index counts that add up to the full list guard against triangles dropped, or drawn twice,
  // where one batch ends and the next begins.
  EXPECT_EQ(covered, mesh.indices().size());
}

TEST(TextLayout, AlignsWrapsAndFitsInItsRectangle) {
  // Stops here if no font loads, as the measurements below would mean nothing.
  ASSERT_TRUE(Font::Get("")->valid()) << "the default font must exist: " << Font::DefaultPath();
  UiTestWorld w;
  Text* t = Label(w, "Tap to play", {800.f, 200.f}, 60);
  t->alignment = TextAnchor::MiddleLeft;
  t->UpdateLayout();
  EXPECT_EQ(t->lineCount(), 1);
  UiRect left = t->textBounds();
  // Text bounds are local, with the origin at the centre of the rectangle, so an 800-wide label
  // runs from -400 to 400.
  EXPECT_NEAR(left.min.x, -400.f, 8.f);  // ink starts at the rectangle's left edge (less a bearing)
  EXPECT_NEAR(left.center().y, 0.f, 15.f);
  // Also ensures that the 200-wide rectangle used below really is too narrow for one line.
  EXPECT_GT(left.size.x, 200.f);
  t->alignment = TextAnchor::UpperRight;
  t->UpdateLayout();
  EXPECT_NEAR(t->textBounds().max().x, 400.f, 8.f);
  EXPECT_GT(t->textBounds().max().y, 40.f);
  // Alignment may move the ink but must not change its width.
  EXPECT_NEAR(t->textBounds().size.x, left.size.x, 0.01f);

  // Too wide for one line: it wraps at the spaces, one word per line here.
  t->rectTransform()->sizeDelta = {200.f, 400.f};
  t->UpdateLayout();
  EXPECT_EQ(t->lineCount(), 3);
  EXPECT_LE(t->textBounds().size.x, 200.f);
  t->text = "line one\nline two";
  // Wide enough for both parts on one line, so the two lines counted come from the newline and not
  // from wrapping.
  t->rectTransform()->sizeDelta = {800.f, 400.f};
  t->UpdateLayout();
  EXPECT_EQ(t->lineCount(), 2);

  // Best fit shrinks until the text fits, and grows back up to maxSize.
  t->text = "Victory!";
  t->bestFit = true;
  t->minSize = 10;
  t->maxSize = 200;
  t->rectTransform()->sizeDelta = {300.f, 200.f};
  t->UpdateLayout();
  // Read after UpdateLayout, which works out the size; fontSize itself stays at the 60 that was
  // asked for.
  const int fitted = t->resolvedFontSize();
  EXPECT_LT(fitted, 200);
  EXPECT_GT(fitted, 40);
  EXPECT_LE(t->textBounds().size.x, 300.f);
  // Far more room than the text needs, so maxSize is the limit. This also shows that the search
  // does not get stuck at the smaller size found before.
  t->rectTransform()->sizeDelta = {3000.f, 2000.f};
  t->UpdateLayout();
  EXPECT_EQ(t->resolvedFontSize(), 200);
}

TEST(TextLayout, ScalesWithTheTransformAndReadsUtf8) {
  UiTestWorld w;
  Text* t = Label(w, "$1,250", {600.f, 200.f}, 50);
  w.Layout();
  UiMesh mesh;
  w.canvas->BuildMesh(mesh);
  EXPECT_EQ(mesh.indices().size(), 6u * 6u) << "a quad per visible glyph";
  const Box small = Bounds(mesh);
  t->transform().SetLocalScale({2.f, 2.f, 1.f});
  mesh.Clear();
  w.canvas->BuildMesh(mesh);
  const Box big = Bounds(mesh);
  // The ratio is tight because scaling must stretch the same layout. Choosing a new font size or
  // wrapping again would change the proportions slightly.
  EXPECT_NEAR((big.hi.x - big.lo.x) / (small.hi.x - small.lo.x), 2.f, 1e-3f);
  for (const UiVertex& v : mesh.vertices()) EXPECT_EQ(v.shade, static_cast<float>(UiShade::Text));

  // Accents, a euro sign and a malformed byte: every one becomes a glyph, nothing breaks.
  t->transform().SetLocalScale({1.f, 1.f, 1.f});
  // The literal is split before the 5 because a hex escape takes every hex digit that follows, and
  // the 5 would become part of it. Spaces draw nothing, which leaves eight quads: C, a, f, the
  // accented e, the euro sign, 5, the malformed byte's glyph and the exclamation mark.
  t->text = "Caf\xC3\xA9 \xE2\x82\xAC" "5 \xFF!";
  mesh.Clear();
  w.canvas->BuildMesh(mesh);
  EXPECT_EQ(mesh.indices().size(), 8u * 6u);
  t->text.clear();
  mesh.Clear();
  w.canvas->BuildMesh(mesh);
  EXPECT_TRUE(mesh.indices().empty());
}

TEST(TextLayout, AMissingFontLogsOnceAndDrawsNothing) {
  std::vector<std::string> lines;
  // The sink keeps a reference to lines, so it has to be removed before lines goes out of scope.
  // Quiet mode does not stop sinks from receiving messages.
  const int sink = Log::AddSink([&](std::string_view l) { lines.emplace_back(l); });
  Log::SetQuiet(true);
  UiTestWorld w;
  Text* t = Label(w, "Hello", {400.f, 100.f}, 40);
  t->font = "/nonexistent/NoSuchFont.ttf";
  w.Layout();
  UiMesh mesh;
  w.canvas->BuildMesh(mesh);
  // The second build is there to show that the failed font is not reported again.
  w.canvas->BuildMesh(mesh);
  Log::SetQuiet(false);
  // Removed ahead of the ASSERT, which returns early on failure and would otherwise leave the sink
  // registered.
  Log::RemoveSink(sink);
  EXPECT_TRUE(mesh.indices().empty());
  ASSERT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("NoSuchFont") != std::string::npos; }), 1);
  // rfind with position 0 tests for a prefix: the first message logged must start with "UI:".
  EXPECT_EQ(lines[0].rfind("UI:", 0), 0u);
}

TEST(UiScene, TearDownLeavesNoEventHandlers) {
  {
    // The inner scope destroys the world before the checks. The handler registry and the canvas
    // list are shared by the whole process, so leftovers would reach later tests.
    UiTestWorld w;
    w.Panel("Panel", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {100.f, 100.f});
    w.Layout();
  }
  EXPECT_TRUE(EventRegistry::NonEmpty().empty());
  EXPECT_TRUE(Canvas::All().empty());
}

TEST(Sprite, FindsWholeImagesAndAtlasEntriesAndReportsMissingOnesOnce) {
  const std::string dir = ::testing::TempDir();
  const std::string png = dir + "ui_test_atlas.png";
  std::vector<uint8_t> rgba(64 * 32 * 4, 255);
  ASSERT_TRUE(Screenshot::WritePng(png, 64, 32, rgba.data()));
  {
    // Scoped so that the stream is flushed and closed before Find reads the JSON beside the image.
    std::ofstream json(dir + "ui_test_atlas.json");
    json << R"({"sprites":[{"name":"coin","rect":[32,0,32,32]},{"name":"panel","rect":[0,0,32,32],"border":[8,8,8,8]}]})";
  }
  Sprite* whole = Sprite::Find(png);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->size(), glm::vec2(64.f, 32.f));
  Sprite* coin = Sprite::Find(png + "#coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->texture, whole->texture) << "entries of one atlas share its texture";
  // Rects count pixels from the top left of the image, and v grows downwards. The coin starts at x
  // = 32 of 64, so its top-left corner maps to (0.5, 0) and its bottom-right to (1, 1).
  EXPECT_EQ(coin->Uv({0.f, 1.f}), glm::vec2(0.5f, 0.f));  // top-left of the right half
  EXPECT_EQ(coin->Uv({1.f, 0.f}), glm::vec2(1.f, 1.f));
  EXPECT_TRUE(Sprite::Find(png + "#panel")->hasBorder());
  // The same key gives back the same pointer, so sprites can be compared by address.
  EXPECT_EQ(Sprite::Find(png + "#coin"), coin);

  std::vector<std::string> lines;
  const int sink = Log::AddSink([&](std::string_view l) { lines.emplace_back(l); });
  Log::SetQuiet(true);
  EXPECT_EQ(Sprite::Find(png + "#gem"), nullptr);
  EXPECT_EQ(Sprite::Find(png + "#gem"), nullptr);
  EXPECT_EQ(Sprite::Find(dir + "no_such.png"), nullptr);
  Log::SetQuiet(false);
  Log::RemoveSink(sink);
  // One message for the missing entry, though it was asked for twice, and one for the missing
  // file.
  EXPECT_EQ(lines.size(), 2u);
  // An image whose sprite is missing draws as its plain colour.
  UiTestWorld w;
  Image* img = w.Panel("Icon", nullptr, {0.5f, 0.5f}, {0.f, 0.f}, {50.f, 50.f});
  // Find returns null here, and SetSprite accepts that.
  img->SetSprite(Sprite::Find(png + "#gem"));
  w.Layout();
  UiMesh mesh;
  w.canvas->BuildMesh(mesh);
  ASSERT_EQ(mesh.vertices().size(), 4u);
  EXPECT_EQ(mesh.vertices()[0].shade, static_cast<float>(UiShade::Solid));
}

TEST(Sprite, LoadsThroughTheAssetDatabaseAsWholeImagesOrAtlasEntries) {
  const std::string root = ::testing::TempDir() + "ui_sprite_assets";
  std::filesystem::create_directories(root + "/ui");
  std::vector<uint8_t> rgba(128 * 64 * 4, 200);
  ASSERT_TRUE(Screenshot::WritePng(root + "/ui/atlas.png", 128, 64, rgba.data()));
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // database loads it.
  std::ofstream(root + "/ui/coin.json") << R"({"type": "Sprite", "texture": "ui/atlas.png", "rect": [64, 0, 64, 64], "border": [4, 4, 4, 4]})";
  // This rect starts at x = 100 and is 64 wide, so it ends at 164 in an image 128 wide.
  std::ofstream(root + "/ui/bad.json") << R"({"type": "Sprite", "texture": "ui/atlas.png", "rect": [100, 0, 64, 64]})";
  AssetDatabase db(root);
  Sprite* whole = db.Load<Sprite>("ui/atlas.png");
  Sprite* coin = db.Load<Sprite>("ui/coin.json");
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(whole->size(), glm::vec2(128.f, 64.f));
  EXPECT_EQ(coin->rect, glm::vec4(64.f, 0.f, 64.f, 64.f));
  EXPECT_TRUE(coin->hasBorder());
  // The JSON sprite and the plain image refer to one texture object, so the pixels are not loaded
  // twice.
  EXPECT_EQ(coin->texture, whole->texture);
  // Checked before the bad asset is loaded, since that failure adds to the same result.
  EXPECT_TRUE(db.result().ok());
  Log::SetQuiet(true);
  EXPECT_EQ(db.Load<Sprite>("ui/bad.json"), nullptr);
  Log::SetQuiet(false);
  ASSERT_FALSE(db.result().ok());
  EXPECT_NE(db.result().errors.back().find("outside"), std::string::npos) << db.result().errors.back();
}
