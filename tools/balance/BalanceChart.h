// The balance report as a picture: win rate and clear time per level number, one line per hero.
#pragma once
#include <string>

#include "BalanceTable.h"

// A self-contained SVG document (no scripts, no outside fonts or files), readable at its own size.
std::string BalanceSvg(const BalanceTable& table, const BalanceVerdict& verdict, const std::string& subtitle);
