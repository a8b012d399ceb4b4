// Registration of CanvasGroup (its effect lives in the canvas walk).
#include "platform/ui/CanvasGroup.h"

#include "platform/core/ComponentRegistry.h"

GAME_REGISTER_COMPONENT(CanvasGroup)
