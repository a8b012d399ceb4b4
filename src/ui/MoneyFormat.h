// Coin amounts as text through a custom numeric pattern such as "$#,0" (the game's money format).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The pattern language of custom numeric formats, for whole numbers:
//   0        a digit, printed even when it is a leading zero (the leftmost 0 sets the minimum width)
//   #        a digit, printed only when significant
//   ,        between integral placeholders: a group separator every three digits; directly left of the
//            decimal point (or of the end of the integral placeholders): divides the value by 1000
//   .        the decimal point; fractional 0s print as 0, fractional #s print nothing
//   %        multiplies the value by 100 and is printed where it stands
//   ;        separates sections: positive;negative;zero (a negative section gets no minus sign, the
//            value is printed as its magnitude; an empty section falls back to the first)
//   'x' "x"  quoted text is printed as it is; \x prints x
// Every other character is printed as it is. With one section a negative value gets a leading '-'
// (so -1250 in "$#,0" reads "-$1,250"). The group separator is ','. An empty pattern prints the
// plain number.
std::string FormatMoney(int64_t value, std::string_view pattern);
// The same text written over `out` (cleared first); allocates nothing while out's capacity holds it,
// so a label's counter can be refreshed on every coin change without touching the heap.
void FormatMoneyInto(std::string& out, int64_t value, std::string_view pattern);
