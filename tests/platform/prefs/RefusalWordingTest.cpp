// The line that says why a preference file was refused reads as a sentence: "<file> refused (<reason>); ...".
#include <gtest/gtest.h>

#include <string>

#include "PrefsTestSupport.h"
#include "platform/prefs/FilePrefStore.h"

namespace {

// Opens a store on a folder whose prefs.json is refused, with a different text in each case, and
// checks the one log line this produces.
TEST(FilePrefStore, ARefusedFileIsDescribedInOneSentence) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"a": 5})", "not a preference file: it holds a value that is not a string"},
      {R"({"a": ["b"]})", "not a preference file: it holds an array"},
      {R"({"a": {"b": "c"}})", "not a preference file: it holds nested objects"},
      {R"("text")", "not an object of strings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempFolder dir;
    dir.Write("prefs.json", c.text);
    // The capture has to exist before the store, because the refusal is logged while the store is
    // being constructed.
    PrefsLog log;
    FilePrefStore store(dir.dir());
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string& line = log.lines[0];
    EXPECT_NE(line.find(dir.Path("prefs.json") + " refused (" + c.reason + "); moved it to "), std::string::npos) << line;
    // Reasons such as "it holds an array" carry their own verb, so the sentence around them may
    // not add another.
    EXPECT_EQ(line.find(" is holds"), std::string::npos) << line;
    EXPECT_EQ(line.find(" is is"), std::string::npos) << line;
  }
}

}  // namespace
