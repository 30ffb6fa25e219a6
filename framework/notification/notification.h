// The notification component: pages show desktop notifications through the runtime. The
// desktop asks no permission, so every permission query answers "granted"; no notification is
// scheduled or kept, so the lists of channels, pending and active ones are empty.
#pragma once

#include "framework/core/component.h"

namespace framework::notification {

class Notification final : public core::Component {
 public:
  Notification();
  std::string_view name() const override { return "notification"; }
};

}  // namespace framework::notification
