// How a command takes its arguments from a request, with the framework's argument errors:
// "invalid args `KEY` for command `NAME`: " and the reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "framework/base/result.h"
#include "framework/base/type_name.h"
#include "framework/core/app.h"
#include "framework/core/invoke.h"
#include "framework/json/value.h"

namespace framework::core {

std::string invalid_args(std::string_view key, std::string_view command, std::string_view message);

// The value under `key`, or the reason it cannot be had (not yet wrapped).
Result<const json::Value*> find_arg(const InvokeRequest& request, std::string_view key);

// Readers of one JSON value, with the typed readers' messages.
Result<std::string> read_string(const json::Value& value);
Result<bool> read_bool(const json::Value& value);
Result<std::int64_t> read_integer(const json::Value& value);
Result<std::uint32_t> read_u32(const json::Value& value);

// Takes `key` with `read`, a function from a JSON value to a Result.
template <class Read>
auto command_arg(const InvokeRequest& request, std::string_view key, Read read)
    -> decltype(read(std::declval<const json::Value&>())) {
  Result<const json::Value*> found = find_arg(request, key);
  if (!found) return make_error(invalid_args(key, request.command, found.error()));
  auto value = read(**found);
  if (!value) return make_error(invalid_args(key, request.command, value.error()));
  return value;
}

// An argument that may be left out: absent or null gives nothing.
template <class Read>
auto optional_arg(const InvokeRequest& request, std::string_view key, Read read)
    -> Result<std::optional<
        typename std::remove_cvref_t<decltype(read(std::declval<const json::Value&>()).value())>>> {
  using T = std::remove_cvref_t<decltype(read(std::declval<const json::Value&>()).value())>;
  if (request.raw_body)
    return make_error(invalid_args(key, request.command, find_arg(request, key).error()));
  const json::Value* value = request.args.find(key);
  if (!value || value->is_null()) return std::optional<T>();
  auto read_value = read(*value);
  if (!read_value) return make_error(invalid_args(key, request.command, read_value.error()));
  return std::optional<T>(std::move(read_value).value());
}

// "state not managed for key `KEY` of command `NAME`; ..."
std::string state_not_managed(std::string_view key, std::string_view command,
                              std::string_view type);

// A value of the state store as an argument.
template <class T>
Result<T*> state_arg(const AppHandle& app, const InvokeRequest& request, std::string_view key) {
  if (T* value = app.try_state<T>()) return value;
  return make_error(state_not_managed(key, request.command, base::type_name(typeid(T))));
}

}  // namespace framework::core
