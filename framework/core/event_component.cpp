#include "framework/core/event_component.h"

#include <vector>

#include "framework/core/app.h"
#include "framework/core/command_args.h"
#include "framework/json/writer.h"

namespace framework::core {
namespace {

// The payload as JSON text: absent means null.
Result<std::string> payload_arg(const InvokeRequest& request) {
  if (request.raw_body)
    return make_error(
        invalid_args("payload", request.command, find_arg(request, "payload").error()));
  const json::Value* payload = request.args.find("payload");
  return payload ? json::write(*payload) : std::string("null");
}

void deliver(const AppHandle& app, const std::string& window, std::uint32_t handler,
             std::string_view event, EventId id, std::string_view payload) {
  if (auto target = app.get_webview_window(window))
    (void)target->eval(event_delivery_script(handler, event, id, payload));
}

}  // namespace

std::string event_delivery_script(std::uint32_t handler, std::string_view event, EventId id,
                                  std::string_view payload_json) {
  std::string script = "window.brmDesktop&&window.brmDesktop.deliver(";
  script.append(std::to_string(handler)).append(",{event:");
  json::quote_to(script, event);
  script.append(",id:").append(std::to_string(id)).append(",payload:");
  script.append(payload_json.empty() ? std::string_view("null") : payload_json);
  script.append("});");
  return script;
}

EventComponent::EventComponent() {
  add_command("listen", [this](const AppHandle& app, InvokeRequest& request) {
    auto event = command_arg(request, "event", read_string);
    if (!event) return request.reject(event.error());
    auto handler = command_arg(request, "handler", read_u32);
    if (!handler) return request.reject(handler.error());
    std::string window = request.window_label;
    std::string name = *event;
    std::uint32_t callback = *handler;
    EventId id = app.listen(name, [weak = app.weak(), window, name, callback](const Event& e) {
      if (auto app = weak.lock()) deliver(*app, window, callback, name, e.id, e.payload);
    });
    {
      std::lock_guard<std::mutex> lock(mutex_);
      listeners_[id] = PageListener{window, name, callback};
    }
    request.resolve(static_cast<std::uint64_t>(id));
  });
  add_command("unlisten", [this](const AppHandle& app, InvokeRequest& request) {
    auto id = command_arg(request, "eventId", read_u32);
    if (!id) return request.reject(id.error());
    {
      std::lock_guard<std::mutex> lock(mutex_);
      listeners_.erase(*id);
    }
    app.unlisten(*id);
    request.resolve_null();
  });
  add_command("emit", [](const AppHandle& app, InvokeRequest& request) {
    auto event = command_arg(request, "event", read_string);
    if (!event) return request.reject(event.error());
    auto payload = payload_arg(request);
    if (!payload) return request.reject(payload.error());
    app.emit(*event, *payload);
    request.resolve_null();
  });
  // Only the listeners that pages of the target window registered hear it.
  add_command("emit_to", [this](const AppHandle& app, InvokeRequest& request) {
    auto target = command_arg(request, "target", read_string);
    if (!target) return request.reject(target.error());
    auto event = command_arg(request, "event", read_string);
    if (!event) return request.reject(event.error());
    auto payload = payload_arg(request);
    if (!payload) return request.reject(payload.error());
    std::vector<std::pair<EventId, PageListener>> hearing;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const auto& [id, listener] : listeners_)
        if (listener.window == *target && listener.event == *event)
          hearing.emplace_back(id, listener);
    }
    for (const auto& [id, listener] : hearing)
      deliver(app, listener.window, listener.handler, listener.event, id, *payload);
    request.resolve_null();
  });
}

}  // namespace framework::core
