// "Did you mean ...?" for misspelt field and type names in data files.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Suggest {
// The candidate closest to word by edit distance, if close enough to be a likely typo; else empty.
std::string Closest(std::string_view word, const std::vector<std::string_view>& candidates);
// " (did you mean \"X\"?)" or "" when nothing is close.
std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates);
}  // namespace Suggest
