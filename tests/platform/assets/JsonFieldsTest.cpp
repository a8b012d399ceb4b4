// Reading, writing and bounding JSON for reflected fields and plain records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProbeTypes.h"
#include "platform/assets/JsonInput.h"
#include "platform/assets/JsonRecord.h"
#include "platform/core/Math.h"

namespace {
// A minimal record with one rotation, so the quaternion reader and writer can be exercised without
// any other field in the text.
struct Rotated {
  // The glm constructor takes w first, so this is the identity rotation; the four-number JSON form
  // below puts w last.
  glm::quat turn{1.f, 0.f, 0.f, 0.f};
  void Reflect(FieldVisitor& v) { Visit(v, "turn", turn); }
};

// Flattens all the written fields into one string, so two settings can be compared with a single
// string comparison.
std::string Dump(ProbeSettings& s) { return JsonRecord::Write(s); }
}  // namespace

// One text covers the field kinds together: scalars, enum, colour, vector, lists, nested records
// and empty references. The mood is given by name at the top level and as the integer 2 inside the
// record, so both enum spellings are read.
TEST(JsonFields, ReadsEveryKindOfValue) {
  ProbeSettings s;
  std::vector<std::string> errors;
  const bool ok = JsonRecord::Read(R"({
    "coins": 120, "speed": 2.25, "title": "Dungeon", "enabledFlag": false, "mood": "Angry",
    "tint": "#FF000080", "size": [3, 4.5], "numbers": [1, 2, 3],
    "stats": [{"label": "hp", "value": 40}, {"label": "atk"}],
    "record": {"count": 2, "mood": 2, "stats": [{"value": 7}]},
    "next": null, "spawn": ""
  })", s, &errors);
  // The message guards against an empty error list, since errors[0] would be out of bounds if the
  // read failed without reporting anything.
  ASSERT_TRUE(ok) << (errors.empty() ? "" : errors[0]);
  EXPECT_EQ(s.coins, 120);
  EXPECT_FLOAT_EQ(s.speed, 2.25f);
  EXPECT_EQ(s.title, "Dungeon");
  EXPECT_FALSE(s.enabledFlag);
  EXPECT_EQ(s.mood, ProbeMood::Angry);
  EXPECT_FLOAT_EQ(s.tint.r, 1.f);
  EXPECT_FLOAT_EQ(s.tint.g, 0.f);
  // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, hence the
  // tolerance instead of an exact half.
  EXPECT_NEAR(s.tint.a, 128.f / 255.f, 1e-6f);
  EXPECT_EQ(s.size, glm::vec2(3.f, 4.5f));
  EXPECT_EQ(s.numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(s.stats.size(), 2u);
  EXPECT_EQ(s.stats[0].label, "hp");
  EXPECT_EQ(s.stats[0].value, 40);
  EXPECT_EQ(s.stats[1].label, "atk");
  EXPECT_EQ(s.stats[1].value, 1);  // absent member keeps the record's default
  EXPECT_EQ(s.record.count, 2);
  EXPECT_EQ(s.record.mood, ProbeMood::Sleepy);
  ASSERT_EQ(s.record.stats.size(), 1u);
  EXPECT_EQ(s.record.stats[0].value, 7);
}

TEST(JsonFields, RotationsReadAsEulerDegreesOrQuaternions) {
  // A 90 degree turn about y has a half angle of 45 degrees, so y and w are both about 0.7071 and
  // x and z are 0. Every form below must come out as this rotation: three numbers are Euler
  // degrees, four are x, y, z, w. The last form has length sqrt(8), and 2 / 2.828 gives 0.7071
  // again.
  const glm::quat want = Math::Euler(glm::vec3(0.f, 90.f, 0.f));
  const char* forms[] = {
      R"({"turn": [0, 90, 0]})",
      R"({"turn": {"x": 0, "y": 0.70710678, "z": 0, "w": 0.70710678}})",
      R"({"turn": [0, 0.70710678, 0, 0.70710678]})",
      R"({"turn": {"w": 2, "x": 0, "y": 2, "z": 0}})",  // normalised
  };
  for (const char* text : forms) {
    Rotated r;
    ASSERT_TRUE(JsonRecord::Read(text, r)) << text;
    // A quaternion and its negation are the same rotation, so the dot product may be 1 or -1 and
    // only its size is compared. An unnormalised result would also fail here, because its dot
    // product would exceed 1.
    EXPECT_NEAR(std::abs(glm::dot(r.turn, want)), 1.f, 1e-5f) << text;
  }
  // Euler angles written back read as the same rotation.
  Rotated r;
  // Three different non-zero angles make a swapped axis or a changed rotation order show up in the
  // round trip.
  r.turn = Math::Euler(glm::vec3(30.f, 45.f, 10.f));
  const std::string text = JsonRecord::Write(r);
  Rotated back;
  ASSERT_TRUE(JsonRecord::Read(text, back)) << text;
  EXPECT_NEAR(std::abs(glm::dot(back.turn, r.turn)), 1.f, 1e-5f) << text;
  // The absence of a w key rules out the object form of the quaternion in the written text.
  EXPECT_EQ(text.find("\"w\""), std::string::npos) << text;
}

TEST(JsonFields, EachBadValueIsOneErrorNamingTheFieldAndKeepsTheDefault) {
  struct Case {
    const char* text;
    // Matched as a substring of the reported error, so the reader may put other text around it.
    // The path before the colon grows with nesting, as in record.stats[0].lable.
    const char* error;
  };
  // Lists take the stored length; a bad member keeps the element's default, so those cases are
  // compared on their error alone.
  const Case cases[] = {
      {R"({"coins": -3})", "coins: value -3 below minimum 0"},
      {R"({"coins": 1001})", "coins: value 1001 above maximum 1000"},
      {R"({"coins": 2.5})", "coins: expected an integer, found number 2.5"},
      {R"({"coins": "ten"})", "coins: expected an integer, found string \"ten\""},
      {R"({"coins": 1e20})", "coins: value 1e+20 does not fit a 32-bit integer"},
      {R"({"speed": -0.5})", "speed: value -0.5 below minimum 0"},
      {R"({"speed": 1e300})", "speed: value 1e+300 is out of a float's range"},
      {R"({"title": 5})", "title: expected a string, found number 5"},
      {R"({"enabledFlag": 1})", "enabledFlag: expected true or false, found number 1"},
      {R"({"mood": "Furious"})", "mood: \"Furious\" is not a ProbeMood (Calm=0, Angry=1, Sleepy=2)"},
      {R"({"mood": 7})", "mood: value 7 is not a ProbeMood"},
      {R"({"mood": 1.5})", "mood: expected an enumeration name or integer"},
      {R"({"tint": [1, 0]})", "tint: expected an array of 4 numbers, found an array of 2"},
      {R"({"tint": "#12345"})", "tint: expected an array of 4 numbers or \"#RRGGBB[AA]\""},
      {R"({"size": [1, "a"]})", "size: element 1 is string \"a\", expected a finite number"},
      {R"({"numbers": {}})", "numbers: expected an array, found an object"},
      {R"({"numbers": [1, true]})", "numbers[1]: expected an integer, found true"},
      {R"({"stats": [{"label": "a", "value": 101}]})", "stats[0].value: value 101 above maximum 100"},
      {R"({"record": {"stats": [{"lable": "x"}]}})", "record.stats[0].lable: unknown field (did you mean \"label\"?)"},
      {R"({"record": 3})", "record: expected an object, found number 3"},
      {R"({"coinz": 3})", "coinz: unknown field (did you mean \"coins\"?)"},
      {R"({"next": "data/x.json"})", "next: asset references cannot be used here"},
      {R"({"next": 5})", "next: expected an asset path or {\"asset\": \"path\"} or null, found number 5"},
  };
  ProbeSettings defaults;
  const std::string defaultText = Dump(defaults);
  for (const Case& c : cases) {
    // A fresh object for each case keeps a value from one case from hiding what the next one did.
    ProbeSettings s;
    std::vector<std::string> errors;
    EXPECT_FALSE(JsonRecord::Read(c.text, s, &errors)) << c.text;
    // Exactly one error is required, so a bad value must not also be reported a second time by its
    // enclosing list or record.
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << "got: " << errors[0] << "\nwanted: " << c.error;
    const std::string text = c.text;
    // For example, [1, true] still leaves a list of two elements, so its dump differs from the
    // defaults although the bad member was refused.
    if (text.find("stats") == std::string::npos && text.find("numbers") == std::string::npos) {
      EXPECT_EQ(Dump(s), defaultText) << c.text;
    }
  }
}

TEST(JsonFields, RecordsWriteCompactlyInDeclarationOrder) {
  ProbeRecord r;
  r.count = 2;
  r.mood = ProbeMood::Angry;
  r.stats = {{"a", 5}, {"b", 0}};
  // With the option false an enum is written as its integer, so Angry becomes 1; the default
  // options write the name.
  EXPECT_EQ(JsonRecord::Write(r, JsonWriteOptions{false}),
            R"({"count":2,"mood":1,"stats":[{"label":"a","value":5},{"label":"b","value":0}]})");
  EXPECT_EQ(JsonRecord::Write(r), R"({"count":2,"mood":"Angry","stats":[{"label":"a","value":5},{"label":"b","value":0}]})");

  // The reader accepts everything the writer writes, in both enum styles.
  for (bool names : {false, true}) {
    ProbeRecord back;
    ASSERT_TRUE(JsonRecord::Read(JsonRecord::Write(r, JsonWriteOptions{names}), back));
    EXPECT_EQ(back.count, 2);
    EXPECT_EQ(back.mood, ProbeMood::Angry);
    ASSERT_EQ(back.stats.size(), 2u);
    EXPECT_EQ(back.stats[1].label, "b");
  }
  // Floats are written in their shortest exact form.
  ProbeSettings s;
  s.speed = 0.3f;
  // Widened to double, 0.3f is about 0.3000000119, so printing it as a double would add digits.
  // The comma in the searched text proves that nothing follows the 3.
  EXPECT_NE(JsonRecord::Write(s).find("\"speed\":0.3,"), std::string::npos) << JsonRecord::Write(s);
  // A list read from text replaces the list entirely.
  ProbeRecord shorter;
  shorter.stats = {{"x", 1}, {"y", 2}, {"z", 3}};
  ASSERT_TRUE(JsonRecord::Read(R"({"stats":[{"label":"only"}]})", shorter));
  ASSERT_EQ(shorter.stats.size(), 1u);
  EXPECT_EQ(shorter.stats[0].label, "only");
}

TEST(JsonFields, LenientReadingIgnoresUnknownMembers) {
  ProbeRecord r;
  std::vector<std::string> errors;
  JsonReadOptions lenient;
  // By default an unknown member is an error, as the coinz case shows. Here it must be skipped
  // with its whole array value, leave no error behind and not stop count from being read.
  lenient.unknownFieldsAreErrors = false;
  EXPECT_TRUE(JsonRecord::Read(R"({"count": 4, "addedInALaterVersion": [1, 2]})", r, &errors, lenient));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(r.count, 4);
}

TEST(JsonInput, NestingAndSizeAreBoundedBeforeATreeIsBuilt) {
  JsonLimits limits;
  nlohmann::json doc;
  std::string why;

  // A million open brackets would overflow any recursive reader; the pre-scan refuses them flat.
  EXPECT_FALSE(JsonInput::Parse(std::string(1000000, '['), limits, doc, why));
  // The text is also unclosed, so this message shows that depth is reported ahead of truncation.
  EXPECT_EQ(why, "nested deeper than 128 levels");
  // The brackets balance here, so depth alone can refuse this text; 129 is the first level refused
  // and 128 the last accepted.
  EXPECT_FALSE(JsonInput::Parse(std::string(129, '[') + std::string(129, ']'), limits, doc, why));
  EXPECT_TRUE(JsonInput::Parse(std::string(128, '[') + std::string(128, ']'), limits, doc, why)) << why;
  // Brackets inside strings, even after escaped quotes, are not nesting.
  const std::string quoted = "[\"\\\"" + std::string(500, '{') + "\"]";
  // Only the outer bracket counts. A scan that took the escaped quote for the end of the string
  // would count the 500 braces and go past the limit of 128.
  EXPECT_EQ(JsonInput::NestingDepth(quoted), 1);
  EXPECT_TRUE(JsonInput::Parse(quoted, limits, doc, why)) << why;

  // The text below is 11 characters long and one level deep, so only the size limit can refuse it.
  limits.maxBytes = 10;
  EXPECT_FALSE(JsonInput::Parse("[1,2,3,4,5]", limits, doc, why));
  EXPECT_EQ(why, "is 11 bytes, more than the 10-byte limit");
}

TEST(JsonInput, ReportsTruncatedEmptyAndBinaryText) {
  struct Case {
    // A std::string rather than a C string, because the PNG case contains zero bytes. Its explicit
    // length of 16 keeps them; without it the text would end after the first 8 bytes.
    std::string text;
    const char* start;
  };
  // Text that merely stops early is told apart from text that is wrong in itself, such as bytes
  // that are not UTF-8 or extra words after a complete value. Whitespace alone counts as empty.
  const Case cases[] = {
      {R"({"coins": 5, "title": "ab)", "truncated: "},
      {R"({"coins": 5,)", "truncated: "},
      {"", "is empty"},
      {" \n\t ", "is empty"},
      {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not valid JSON: "},
      {"{\"a\": \"\xff\xfe\"}", "not valid JSON: "},
      {"{\"a\": 1} trailing", "not valid JSON: "},
  };
  for (const Case& c : cases) {
    nlohmann::json doc;
    std::string why;
    EXPECT_FALSE(JsonInput::Parse(c.text, JsonLimits{}, doc, why)) << c.text;
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test; the parser's own detail may follow.
    EXPECT_EQ(why.rfind(c.start, 0), 0u) << "got: " << why;
    ProbeRecord r;
    r.count = 9;
    std::vector<std::string> errors;
    EXPECT_FALSE(JsonRecord::Read(c.text, r, &errors));
    EXPECT_EQ(r.count, 9);  // text that does not parse changes nothing
    ASSERT_EQ(errors.size(), 1u);
  }
  ProbeRecord r;
  std::vector<std::string> errors;
  // This text parses, so the refusal comes from the record reader, which needs an object at the
  // root. With no field to name, the message speaks of the text itself.
  EXPECT_FALSE(JsonRecord::Read("[1, 2]", r, &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "text is an array, expected an object");
}
