// Glyph bakes: a bake gives the very glyphs rendering gives, later glyphs pack after it, and any bake that
// does not fit its font (stale, cut short, garbage, missing) is said once and replaced by rendering.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/BakedFont.h"
#include "platform/ui/Font.h"

namespace fs = std::filesystem;

namespace {
const std::string kSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every log line while alive, kept off standard error.
struct LogCapture {
  LogCapture() {
    sink = Log::AddSink([this](std::string_view l) { lines.emplace_back(l); });
    Log::SetQuiet(true);
  }
  ~LogCapture() {
    Log::SetQuiet(false);
    Log::RemoveSink(sink);
  }
  int sink;
  std::vector<std::string> lines;
};

// The bake folder pointed at a fresh temporary folder for one test, and put back after.
struct BakeFolder {
  BakeFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir = fs::temp_directory_path() / ("fontbake-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    BakedFont::SetFolder(dir.string());
  }
  ~BakeFolder() {
    BakedFont::SetFolder(BakedFont::DefaultFolder());
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path BakeOf(const std::string& fontPath) const { return BakedFont::PathFor(fontPath); }
  fs::path dir;
};

// A font that renders every glyph itself, whatever the bake folder says.
std::unique_ptr<Font> Rendered(const std::string& path) {
  const std::string keep = BakedFont::Folder();
  BakedFont::SetFolder("");
  std::unique_ptr<Font> f = Font::Open(path);
  BakedFont::SetFolder(keep);
  return f;
}

// What the baker does: render the characters without any bake (the game's, unless told), then save them.
void Bake(const std::string& fontPath, const fs::path& out, const std::vector<uint32_t>& chars = BakedFont::CodePoints()) {
  std::unique_ptr<Font> f = Rendered(fontPath);
  ASSERT_TRUE(f->valid()) << fontPath;
  for (uint32_t cp : chars) f->GetGlyph(cp);
  std::string error;
  ASSERT_TRUE(f->SaveBake(out.string(), error)) << error;
}

struct Rect {
  int x, y, w, h;
  bool Overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};
Rect RectOf(const Font::Glyph& g) {
  return {static_cast<int>(g.uvMin.x * Font::kAtlasSize), static_cast<int>(g.uvMin.y * Font::kAtlasSize),
          static_cast<int>(g.size.x), static_cast<int>(g.size.y)};
}

// Same metrics and the same distance values inside the glyph's rectangle, bit for bit (where each atlas
// holds the glyph may differ: it depends on the order glyphs were asked for).
void ExpectSameGlyph(Font& a, Font& b, uint32_t cp) {
  SCOPED_TRACE("character " + std::to_string(cp));
  const Font::Glyph* ga = a.GetGlyph(cp);
  const Font::Glyph* gb = b.GetGlyph(cp);
  ASSERT_TRUE(ga && gb);
  EXPECT_EQ(ga->index, gb->index);
  EXPECT_EQ(ga->advance, gb->advance);
  EXPECT_EQ(ga->offset, gb->offset);
  ASSERT_EQ(ga->size, gb->size);
  const Rect ra = RectOf(*ga), rb = RectOf(*gb);
  int differing = 0;
  for (int y = 0; y < ra.h; ++y)
    for (int x = 0; x < ra.w; ++x)
      differing += a.texture()->pixels[size_t(ra.y + y) * Font::kAtlasSize + size_t(ra.x + x)] !=
                   b.texture()->pixels[size_t(rb.y + y) * Font::kAtlasSize + size_t(rb.x + x)];
  EXPECT_EQ(differing, 0) << "of " << ra.w * ra.h << " pixels";
}

// The money text, a percentage, a multiplier and a space: what the first panels draw.
const std::vector<uint32_t> kPanelChars = {'$', '1', ',', '0', '%', 'x', ' ', 'P', 'l', 'a', 'y', 0xD7};
}  // namespace

TEST(BakedFont, TheBuildsBakeOfTheDefaultFontIsCurrent) {
  ASSERT_FALSE(BakedFont::DefaultFolder().empty()) << "this build names no bake folder";
  ASSERT_EQ(BakedFont::Folder(), BakedFont::DefaultFolder());
  LogCapture log;
  std::unique_ptr<Font> f = Font::Open(Font::DefaultPath());
  ASSERT_TRUE(f->valid());
  EXPECT_EQ(f->bakedGlyphs(), static_cast<int>(BakedFont::CodePoints().size()))
      << "build the bake_fonts target; " << (log.lines.empty() ? "" : log.lines[0]);
  EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

TEST(BakedFont, BakedGlyphsEqualRenderedOnesAndBakingIsRepeatable) {
  BakeFolder folder;
  const std::string font = Font::DefaultPath();
  Bake(font, folder.BakeOf(font));
  LogCapture log;
  std::unique_ptr<Font> baked = Font::Open(font);
  EXPECT_TRUE(log.lines.empty()) << log.lines[0];
  ASSERT_EQ(baked->bakedGlyphs(), static_cast<int>(BakedFont::CodePoints().size()));
  std::unique_ptr<Font> rendered = Rendered(font);
  // Asked for in another order than the baker's, so the atlases place them differently.
  for (uint32_t cp : {uint32_t('W'), uint32_t('g'), uint32_t('$'), uint32_t('1'), uint32_t(','), uint32_t('%'),
                      uint32_t(' '), uint32_t('@'), uint32_t('j'), uint32_t(0xD7), uint32_t(0xFFFD), uint32_t('~')})
    ExpectSameGlyph(*baked, *rendered, cp);
  EXPECT_EQ(baked->ascender(), rendered->ascender());
  EXPECT_EQ(baked->lineHeight(), rendered->lineHeight());
  EXPECT_EQ(baked->Kerning(baked->GetGlyph('A')->index, baked->GetGlyph('V')->index),
            rendered->Kerning(rendered->GetGlyph('A')->index, rendered->GetGlyph('V')->index));

  // The same font bakes the same bytes, so a rebuild never looks like a change.
  const fs::path again = folder.dir / "again.sdf";
  Bake(font, again);
  EXPECT_TRUE(ReadBytes(again) == ReadBytes(folder.BakeOf(font)));
}

TEST(BakedFont, GlyphsOutsideTheBakeRenderAndPackAfterIt) {
  BakeFolder folder;
  const std::string font = Font::DefaultPath();
  Bake(font, folder.BakeOf(font));
  std::unique_ptr<Font> baked = Font::Open(font);
  ASSERT_EQ(baked->bakedGlyphs(), static_cast<int>(BakedFont::CodePoints().size()));
  std::unique_ptr<Font> rendered = Rendered(font);
  std::vector<Rect> bakedRects;
  for (uint32_t cp : BakedFont::CodePoints())
    if (baked->GetGlyph(cp)->size.x > 0.f) bakedRects.push_back(RectOf(*baked->GetGlyph(cp)));

  // Enough letters beyond the bake (accented Latin, Cyrillic, the euro sign) to open several new shelves.
  std::vector<uint32_t> later = {0xE9, 0x20AC};
  for (uint32_t cp = 0x410; cp < 0x450; ++cp) later.push_back(cp);
  std::vector<Rect> laterRects;
  for (uint32_t cp : later) {
    const Font::Glyph* g = baked->GetGlyph(cp);
    ASSERT_TRUE(g);
    ASSERT_GT(g->size.x, 0.f) << cp;
    laterRects.push_back(RectOf(*g));
    ExpectSameGlyph(*baked, *rendered, cp);
  }
  ASSERT_GT(laterRects.back().y, laterRects.front().y) << "the later glyphs should span more than one shelf";
  for (size_t i = 0; i < laterRects.size(); ++i) {
    for (const Rect& b : bakedRects) EXPECT_FALSE(laterRects[i].Overlaps(b)) << "character " << later[i];
    for (size_t j = i + 1; j < laterRects.size(); ++j) EXPECT_FALSE(laterRects[i].Overlaps(laterRects[j]));
  }
  // The baked glyphs are still intact underneath.
  for (uint32_t cp : kPanelChars) ExpectSameGlyph(*baked, *rendered, cp);
}

// A bake that does not fit the font: what the test puts at the bake path (and which font it loads then),
// and what the one log line must say.
struct Unfit {
  const char* name;
  std::function<void(const fs::path& bake, const std::vector<uint8_t>& good, const fs::path& dir, std::string& font)> make;
  const char* why;
};

// Cases print by name, not as bytes.
void PrintTo(const Unfit& u, std::ostream* os) { *os << u.name; }

void Patch32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

class UnfitBake : public ::testing::TestWithParam<Unfit> {};

TEST_P(UnfitBake, FallsBackToRenderingAndSaysSoOnce) {
  BakeFolder folder;
  const std::string bold = Font::DefaultPath();
  const fs::path bake = folder.BakeOf(bold);
  // A bake of the panel's characters only: each case runs in a process of its own under ctest, and
  // rendering the full set is the slow part this whole file exists to avoid.
  Bake(bold, folder.dir / "good.sdf", kPanelChars);
  const std::vector<uint8_t> good = ReadBytes(folder.dir / "good.sdf");
  ASSERT_GT(good.size(), 40u + 44u);
  std::string font = bold;
  GetParam().make(bake, good, folder.dir, font);

  LogCapture log;
  std::unique_ptr<Font> f = Font::Open(font);
  ASSERT_TRUE(f->valid());
  EXPECT_EQ(f->bakedGlyphs(), 0);
  std::unique_ptr<Font> rendered = Rendered(bold);
  for (uint32_t cp : kPanelChars) ExpectSameGlyph(*f, *rendered, cp);
  ASSERT_EQ(log.lines.size(), 1u) << (log.lines.empty() ? "no log line" : log.lines[1]);
  const std::string& line = log.lines[0];
  EXPECT_EQ(line.rfind("UI: " + font + ": ", 0), 0u) << line;
  EXPECT_NE(line.find(GetParam().why), std::string::npos) << line;
  EXPECT_NE(line.find("rendering glyphs at run time instead"), std::string::npos) << line;
  EXPECT_NE(line.find("bake_fonts"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    BakedFont, UnfitBake,
    ::testing::Values(
        Unfit{"Missing", [](auto&, auto&, auto&, auto&) {}, "no baked glyphs"},
        Unfit{"AnotherFont",
              [](const fs::path& bake, auto&, const fs::path& dir, std::string&) {
                Bake(kSansPath, dir / "sans.sdf", kPanelChars);
                WriteBytes(bake, ReadBytes(dir / "sans.sdf"));
              },
              "another font"},
        // The same file with one byte changed (the head table's checksum adjustment, which FreeType does
        // not read, so the glyphs are the same and only the digest can tell).
        Unfit{"FontWithAChangedByte",
              [](const fs::path& bake, const std::vector<uint8_t>& good, const fs::path& dir, std::string& font) {
                WriteBytes(bake, good);
                std::vector<uint8_t> ttf = ReadBytes(font);
                const size_t tables = size_t(ttf[4]) << 8 | ttf[5];
                size_t head = 0;
                for (size_t t = 0; t < tables; ++t)
                  if (std::memcmp(&ttf[12 + 16 * t], "head", 4) == 0)
                    head = size_t(ttf[12 + 16 * t + 8]) << 24 | size_t(ttf[12 + 16 * t + 9]) << 16 |
                           size_t(ttf[12 + 16 * t + 10]) << 8 | ttf[12 + 16 * t + 11];
                ASSERT_GT(head, 0u);
                ttf[head + 8] ^= 0x5A;
                font = (dir / "copy" / fs::path(font).filename()).string();
                WriteBytes(font, ttf);
              },
              "another font"},
        Unfit{"Empty", [](const fs::path& bake, auto&, auto&, auto&) { WriteBytes(bake, {}); }, "not a glyph bake"},
        Unfit{"CutInTheHeader",
              [](const fs::path& bake, const std::vector<uint8_t>& good, auto&, auto&) {
                WriteBytes(bake, {good.begin(), good.begin() + 30});
              },
              "not a glyph bake"},
        Unfit{"CutInTheGlyphTable",
              [](const fs::path& bake, const std::vector<uint8_t>& good, auto&, auto&) {
                WriteBytes(bake, {good.begin(), good.begin() + 40 + 44 * 3 + 7});
              },
              "cut short"},
        Unfit{"CutInTheAtlas",
              [](const fs::path& bake, const std::vector<uint8_t>& good, auto&, auto&) {
                WriteBytes(bake, {good.begin(), good.end() - 1});
              },
              "cut short"},
        Unfit{"Padded",
              [](const fs::path& bake, std::vector<uint8_t> good, auto&, auto&) {
                good.push_back(0);
                WriteBytes(bake, good);
              },
              "padded"},
        Unfit{"Garbage",
              [](const fs::path& bake, const std::vector<uint8_t>& good, auto&, auto&) {
                std::mt19937 rng(7);
                std::vector<uint8_t> junk(good.size());
                for (uint8_t& b : junk) b = static_cast<uint8_t>(rng());
                WriteBytes(bake, junk);
              },
              "not a glyph bake"},
        Unfit{"AnotherFormat",
              [](const fs::path& bake, std::vector<uint8_t> good, auto&, auto&) {
                Patch32(good, 8, BakedFont::kFormatVersion + 1);
                WriteBytes(bake, good);
              },
              "format"},
        // Right font, right length, but a pen outside the atlas: packing from it would write out of bounds.
        Unfit{"PenOutsideTheAtlas",
              [](const fs::path& bake, std::vector<uint8_t> good, auto&, auto&) {
                Patch32(good, 24, static_cast<uint32_t>(-40));
                WriteBytes(bake, good);
              },
              "packing state"},
        Unfit{"ShelfBelowTheBakedRows",
              [](const fs::path& bake, std::vector<uint8_t> good, auto&, auto&) {
                Patch32(good, 28, 5000);
                WriteBytes(bake, good);
              },
              "packing state"},
        Unfit{"GlyphOutsideTheAtlas",
              [](const fs::path& bake, std::vector<uint8_t> good, auto&, auto&) {
                // The second record ('$', the first with ink): its uvMin.y far below the baked rows.
                Patch32(good, 40 + 44 + 28, std::bit_cast<uint32_t>(1000.f / 1024.f));
                WriteBytes(bake, good);
              },
              "outside the baked atlas rows"},
        Unfit{"GlyphSizeNotWholePixels",
              [](const fs::path& bake, std::vector<uint8_t> good, auto&, auto&) {
                Patch32(good, 40 + 44 + 16, std::bit_cast<uint32_t>(12.5f));
                WriteBytes(bake, good);
              },
              "whole number"},
        Unfit{"NotANumber",
              [](const fs::path& bake, std::vector<uint8_t> good, auto&, auto&) {
                Patch32(good, 40 + 40, 0x7FC00000u);  // the first record's advance
                WriteBytes(bake, good);
              },
              "not finite"}),
    [](const ::testing::TestParamInfo<Unfit>& i) { return std::string(i.param.name); });

TEST(BakedFont, SavingNeedsALoadedFontAndAWritablePlace) {
  BakeFolder folder;
  std::string error;
  LogCapture log;  // the missing font says so itself
  std::unique_ptr<Font> missing = Font::Open((folder.dir / "NoSuchFont.ttf").string());
  EXPECT_FALSE(missing->SaveBake((folder.dir / "x.sdf").string(), error));
  EXPECT_NE(error.find("did not load"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(folder.dir / "x.sdf"));

  std::unique_ptr<Font> f = Rendered(Font::DefaultPath());
  f->GetGlyph('A');
  WriteBytes(folder.dir / "file", {1});
  error.clear();
  EXPECT_FALSE(f->SaveBake((folder.dir / "file" / "x.sdf").string(), error)) << "a file stands where the folder would be";
  EXPECT_FALSE(error.empty());
}
