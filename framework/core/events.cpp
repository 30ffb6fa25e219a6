#include "framework/core/events.h"

#include <algorithm>
#include <utility>

namespace framework::core {

EventId EventBus::add(std::string name, EventListener listener, bool once) {
  std::lock_guard<std::mutex> lock(mutex_);
  EventId id = next_id_++;
  entries_.push_back(Entry{id, std::move(name), std::move(listener), once});
  return id;
}

EventId EventBus::listen(std::string name, EventListener listener) {
  return add(std::move(name), std::move(listener), false);
}

EventId EventBus::once(std::string name, EventListener listener) {
  return add(std::move(name), std::move(listener), true);
}

void EventBus::unlisten(EventId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void EventBus::emit(std::string_view name, std::string_view payload) {
  // Listeners run outside the lock, so one may listen or emit in turn.
  std::vector<std::pair<EventId, EventListener>> targets;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->name != name) {
        ++it;
        continue;
      }
      targets.emplace_back(it->id, it->listener);
      it = it->once ? entries_.erase(it) : it + 1;
    }
  }
  for (auto& [id, listener] : targets) listener(Event{id, std::string(payload)});
}

}  // namespace framework::core
