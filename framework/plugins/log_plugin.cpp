#include "framework/plugins/log_plugin.h"

#include "framework/core/app.h"

namespace framework {

Status LogPlugin::initialize(AppHandle& app) {
  return logger_.setup(app.context().config.identifier);
}

}  // namespace framework
