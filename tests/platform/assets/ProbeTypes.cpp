// Registration of the asset tests' probe types.
#include "ProbeTypes.h"

#include "platform/core/ComponentRegistry.h"

GAME_REGISTER_DATA_ASSET(ProbeSettings);
GAME_REGISTER_DATA_ASSET(ProbeOther);
GAME_REGISTER_COMPONENT(ProbeMover);
GAME_REGISTER_COMPONENT(ProbeMarker);
