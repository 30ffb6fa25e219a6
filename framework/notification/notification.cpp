#include "framework/notification/notification.h"

#include <string>

#include "framework/core/app.h"
#include "framework/core/command_args.h"
#include "framework/json/typed_reader.h"

namespace framework::notification {
namespace {

// {"options": {"title": ..., "body": ...}}; the title is required.
Status show_from(const core::AppHandle& app, const core::InvokeRequest& request,
                 const json::Value& options) {
  const json::Value* title = options.find("title");
  if (!title || !title->if_string()) {
    return make_error(core::invalid_args("options", request.command, "missing field `title`"));
  }
  std::string body;
  if (const json::Value* text = options.find("body"); text && text->if_string())
    body = *text->if_string();
  return app.runtime().show_notification(*title->if_string(), body);
}

core::Component::Command show_one() {
  return [](const core::AppHandle& app, core::InvokeRequest& request) {
    auto options =
        core::command_arg(request, "options", [](const json::Value& v) -> Result<json::Value> {
          if (!v.if_object())
            return make_error(json::invalid_type(v, "struct NotificationOptions"));
          return v;
        });
    if (!options) return request.reject(options.error());
    request.answer(show_from(app, request, *options));
  };
}

core::Component::Command answer_with(json::Value value) {
  return [value = std::move(value)](const core::AppHandle&, core::InvokeRequest& request) {
    request.resolve(value);
  };
}

}  // namespace

Notification::Notification() {
  add_command("notify", show_one());
  add_command("show", show_one());
  add_command("batch", [](const core::AppHandle& app, core::InvokeRequest& request) {
    auto list = core::command_arg(request, "notifications",
                                  [](const json::Value& v) -> Result<json::Array> {
                                    if (const json::Array* items = v.if_array()) return *items;
                                    return make_error(json::invalid_type(v, "a sequence"));
                                  });
    if (!list) return request.reject(list.error());
    for (const json::Value& options : *list) {
      if (Status shown = show_from(app, request, options); !shown)
        return request.reject(shown.error());
    }
    request.resolve_null();
  });
  add_command("is_permission_granted", answer_with(true));
  add_command("request_permission", answer_with("granted"));
  add_command("permission_state", answer_with("granted"));
  add_command("check_permissions", answer_with("granted"));
  add_command("get_pending", answer_with(json::Array{}));
  add_command("get_active", answer_with(json::Array{}));
  add_command("list_channels", answer_with(json::Array{}));
  // Nothing is scheduled, kept or grouped, so these have nothing to change.
  for (const char* command : {"cancel", "remove_active", "create_channel", "delete_channel",
                              "register_action_types", "register_listener"}) {
    add_command(command, answer_with(nullptr));
  }
}

}  // namespace framework::notification
