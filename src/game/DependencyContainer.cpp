// Registration of the service container, so scene data can reference the one shared instance.
#include "game/DependencyContainer.h"

#include "platform/core/ComponentRegistry.h"

GAME_REGISTER_DATA_ASSET(DependencyContainer)
