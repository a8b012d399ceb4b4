// Registration of the strike-volume marker so data files can create it.
#include "player/PlayerAttackTrigger.h"

#include "platform/core/ComponentRegistry.h"

GAME_REGISTER_COMPONENT(PlayerAttackTrigger)
