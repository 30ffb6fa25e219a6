// The application header stands on the framework's own types: pulling it in must not bring the
// JSON library with it.
#include "framework/core/app.h"

#include <gtest/gtest.h>

#ifdef NLOHMANN_JSON_VERSION_MAJOR
#error "framework/core/app.h includes the JSON library"
#endif

TEST(AppHeader, StandsWithoutTheJsonLibrary) {
  framework::json::Value plugin_settings = framework::json::Value::object({{"schemes", 1}});
  EXPECT_NE(plugin_settings.find("schemes"), nullptr);
}
