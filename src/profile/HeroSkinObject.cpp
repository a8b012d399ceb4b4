// Registration of the hero model marker.
#include "profile/HeroSkinObject.h"

#include "platform/core/ComponentRegistry.h"

GAME_REGISTER_COMPONENT(HeroSkinObject)
