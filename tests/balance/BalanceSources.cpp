// The balance runner's logic, compiled into its tests: tools build as programs, so their sources come in here.
#include "../../tools/balance/BalanceChart.cpp"
#include "../../tools/balance/BalanceOptions.cpp"
#include "../../tools/balance/BalanceTable.cpp"
#include "../../tools/balance/ProcessPool.cpp"
#include "../../tools/balance/RunOutcome.cpp"
#include "../../tools/balance/RunProfile.cpp"
