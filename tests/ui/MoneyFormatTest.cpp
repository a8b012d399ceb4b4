// Coin amounts through custom numeric patterns: the game's "$#,0" and the pattern rules around it.
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "ui/MoneyFormat.h"

namespace {

struct Case {
  int64_t value;
  const char* pattern;
  const char* text;
};

TEST(MoneyFormat, GameFormatGroupsThousandsAndSignsNegatives) {
  const Case cases[] = {
      {0, "$#,0", "$0"},
      {7, "$#,0", "$7"},
      {999, "$#,0", "$999"},
      {1000, "$#,0", "$1,000"},
      {1250, "$#,0", "$1,250"},
      {-1250, "$#,0", "-$1,250"},
      {-5, "$#,0", "-$5"},
      {100000, "$#,0", "$100,000"},
      {1234567, "$#,0", "$1,234,567"},
      {2147483647, "$#,0", "$2,147,483,647"},
      {std::numeric_limits<int64_t>::min(), "$#,0", "-$9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMoney(c.value, c.pattern), c.text) << c.value << " in " << c.pattern;
}

TEST(MoneyFormat, PlaceholdersLiteralsSectionsAndScaling) {
  const Case cases[] = {
      // Digits: 0 always, # only when significant; the leftmost 0 sets the width.
      {12, "0000", "0012"},
      {12345, "00", "12345"},
      {0, "#", ""},
      {0, "#0", "0"},
      {5, "0#0", "005"},
      {1234567, "#,#", "1,234,567"},
      {1234, "#", "1234"},
      // Literals around and between the placeholders, quoted or escaped.
      {1250, "#,0 coins", "1,250 coins"},
      {42, "'#'0", "#42"},
      {42, "\\#0", "#42"},
      {42, "\"x\"0\"y\"", "x42y"},
      {12345, "0-0", "1234-5"},
      // The decimal point of a whole number.
      {5, "0.00", "5.00"},
      {5, "0.##", "5"},
      {5, "0.#0", "5.00"},
      {5, ".00", "5.00"},
      // Percent, and commas that scale by a thousand.
      {5, "#%", "500%"},
      {1250000, "#,0,", "1,250"},
      {1500, "0,", "2"},
      {1499, "0,", "1"},
      {2500000000, "0,,", "2500"},
      {-1500, "0,", "-2"},
      // Sections: positive;negative;zero. A negative section prints the magnitude.
      {-1250, "#,0;(#,0)", "(1,250)"},
      {1250, "#,0;(#,0)", "1,250"},
      {0, "#,0;(#,0);nothing", "nothing"},
      {-3, "0;;nothing", "-3"},
      {0, "0;(0);", "0"},
      // No pattern: the plain number.
      {-77, "", "-77"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMoney(c.value, c.pattern), c.text) << c.value << " in " << c.pattern;
}

}  // namespace
