// Edit-distance suggestions.
#include "platform/assets/Suggest.h"

#include <algorithm>
#include <cctype>

namespace Suggest {
namespace {
// Edit distance where swapping two neighbouring letters counts as one slip, as in "lable".
size_t Distance(std::string_view a, std::string_view b) {
  // Letter case costs nothing. The casts are needed because tolower is undefined for negative char
  // values.
  auto same = [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  };
  const size_t w = b.size() + 1;
  // A flat table with rows of w cells: d[i * w + j] is the cost of turning the first i letters of
  // a into the first j of b. Row and column 0 are pure insertions and deletions.
  std::vector<size_t> d((a.size() + 1) * w);
  for (size_t i = 0; i <= a.size(); ++i) d[i * w] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t v = std::min({d[(i - 1) * w + j] + 1, d[i * w + j - 1] + 1, d[(i - 1) * w + j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
      // For "lable" and "label" this takes the cost of "lab" to "lab", 0, plus 1, where two
      // replacements would cost 2.
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1])) v = std::min(v, d[(i - 2) * w + j - 2] + 1);
      d[i * w + j] = v;
    }
  return d[a.size() * w + b.size()];
}
}  // namespace

std::string Closest(std::string_view word, const std::vector<std::string_view>& candidates) {
  // Long names tolerate more slips; a one-letter name tolerates none.
  const size_t limit = std::max<size_t>(1, std::min<size_t>(3, word.size() / 3));
  std::string_view best;
  // Starts one past the limit, so a candidate has to be within it to be taken at all.
  size_t bestD = limit + 1;
  for (std::string_view c : candidates) {
    // The distance is at least the difference in length, so these can't qualify and the table is
    // spared.
    if (c.size() > word.size() + limit || word.size() > c.size() + limit) continue;
    const size_t d = Distance(word, c);
    // Strictly less, so on a tie the earlier candidate stays.
    if (d < bestD) {
      bestD = d;
      best = c;
    }
  }
  return bestD <= limit ? std::string(best) : std::string();
}

std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates) {
  const std::string c = Closest(word, candidates);
  return c.empty() ? std::string() : " (did you mean \"" + c + "\"?)";
}
}  // namespace Suggest
