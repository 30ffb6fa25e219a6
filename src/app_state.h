// `AppState`: what `run` places in the framework's state store for the commands and links.
#pragma once

#include <string>

#include "framework/base/poison_mutex.h"

namespace brm {

// Placed once by `run`; nothing changes it afterwards.
struct AppState {
  std::string app_url;
};
using AppStateLock = framework::base::PoisonMutex<AppState>;

}  // namespace brm
