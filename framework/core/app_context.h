// Everything the framework must be given before it can create the application.
#pragma once

#include <string>

namespace framework {

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
};

struct AppContext {
  AppConfig config;
};

}  // namespace framework
