/*
 * Helps command handlers read named arguments: find_arg looks a key up in the request's JSON
 * arguments, refusing a bytes payload, and each read function narrows a value to one type or gives
 * json::invalid_type's text. The other error texts name the key and the command, or the state type
 * missing from the store.
 */
#include "framework/core/command_args.h"

#include <limits>

#include "framework/json/typed_reader.h"

namespace framework::core {

std::string invalid_args(std::string_view key, std::string_view command, std::string_view message) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(message);
  return text;
}

Result<const json::Value*> find_arg(const InvokeRequest& request, std::string_view key) {
  // With a raw body the payload stays in the request's body and no arguments are parsed, so no key
  // could be found.
  if (request.raw_body) {
    std::string text = "command ";
    text.append(request.command)
        .append(" expected a value for key ")
        .append(key)
        .append(" but the IPC call used a bytes payload");
    return make_error(std::move(text));
  }
  if (const json::Value* value = request.args.find(key)) return value;
  std::string text = "command ";
  text.append(request.command).append(" missing required key ").append(key);
  return make_error(std::move(text));
}

Result<std::string> read_string(const json::Value& value) {
  if (const std::string* s = value.if_string()) return *s;
  return make_error(json::invalid_type(value, "a string"));
}

Result<bool> read_bool(const json::Value& value) {
  if (const bool* b = value.if_bool()) return *b;
  return make_error(json::invalid_type(value, "a boolean"));
}

Result<std::int64_t> read_integer(const json::Value& value) {
  if (const std::int64_t* i = value.if_integer()) return *i;
  // An unsigned value passes only up to the int64 maximum: 9223372036854775807 is read,
  // 9223372036854775808 is refused as not i64.
  if (const std::uint64_t* u = value.if_unsigned();
      u && *u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(*u);
  }
  return make_error(json::invalid_type(value, "i64"));
}

Result<std::uint32_t> read_u32(const json::Value& value) {
  // A value above 4294967295 is refused rather than cut down to 32 bits.
  if (const std::uint64_t* u = value.if_unsigned();
      u && *u <= std::numeric_limits<std::uint32_t>::max()) {
    return static_cast<std::uint32_t>(*u);
  }
  return make_error(json::invalid_type(value, "u32"));
}

std::string state_not_managed(std::string_view key, std::string_view command,
                              std::string_view type) {
  std::string text = "state not managed for key `";
  text.append(key)
      .append("` of command `")
      .append(command)
      .append("`: no value of type `")
      .append(type)
      .append("` was placed in the state store before the command was called");
  return text;
}

}  // namespace framework::core
