// Named events with listeners. Payloads are JSON texts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace framework::core {

using EventId = std::uint32_t;

struct Event {
  EventId id;
  std::string payload;
};

using EventListener = std::function<void(const Event&)>;

class EventBus {
 public:
  EventId listen(std::string name, EventListener listener);
  // Calls the listener for the first emission only, then drops it.
  EventId once(std::string name, EventListener listener);
  void unlisten(EventId id);
  // Calls the listeners registered for `name` when the call is made, in registration order.
  void emit(std::string_view name, std::string_view payload);

 private:
  struct Entry {
    EventId id;
    std::string name;
    EventListener listener;
    bool once;
  };
  EventId add(std::string name, EventListener listener, bool once);

  std::mutex mutex_;
  std::vector<Entry> entries_;
  EventId next_id_ = 1;
};

}  // namespace framework::core
