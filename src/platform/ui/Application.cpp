// The version constant, kept in one translation unit so a rebuild with another GAME_APP_VERSION is cheap.
#include "platform/ui/Application.h"

const std::string& Application::version() {
  static const std::string v = GAME_APP_VERSION;
  return v;
}
