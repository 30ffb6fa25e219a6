// The core's "event" area as a component: pages listen for, and raise, the application's
// named events.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "framework/core/component.h"
#include "framework/core/events.h"

namespace framework::core {

class EventComponent final : public Component {
 public:
  EventComponent();
  std::string_view name() const override { return "event"; }
  bool starts_before_runtime() const override { return true; }

 private:
  struct PageListener {
    std::string window;
    std::string event;
    std::uint32_t handler;  // the page's callback number
  };
  std::mutex mutex_;
  std::map<EventId, PageListener> listeners_;
};

// The script that hands one event to a page's callback.
std::string event_delivery_script(std::uint32_t handler, std::string_view event, EventId id,
                                  std::string_view payload_json);

}  // namespace framework::core
