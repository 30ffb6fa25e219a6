/*
 * Builds the error texts that typed readers return, naming unexpected values in a fixed wording
 * with their contents shown.
 */
#include "framework/json/typed_reader.h"

#include <cstdio>

#include "framework/json/writer.h"

namespace framework::json {
namespace {

// A string as the messages show it: quoted, with quotation marks, backslashes and control
// characters escaped.
void append_shown_string(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

}  // namespace

// Scalars show their value, strings their escaped text, and arrays and objects only their kind;
// e.g. 1.5 gives "floating point `1.5`" and -3 gives "integer `-3`".
std::string describe(const Value& value) {
  std::string out;
  switch (value.kind()) {
    case Kind::null:
      return "null";
    case Kind::boolean:
      return *value.if_bool() ? "boolean `true`" : "boolean `false`";
    case Kind::integer:
      return "integer `" + std::to_string(*value.if_integer()) + "`";
    case Kind::unsigned_integer:
      return "integer `" + std::to_string(*value.if_unsigned()) + "`";
    case Kind::floating:
      return "floating point `" + format_floating(*value.if_floating()) + "`";
    case Kind::string:
      out = "string ";
      append_shown_string(out, *value.if_string());
      return out;
    case Kind::array:
      return "sequence";
    case Kind::object:
      return "map";
  }
  return out;
}

std::string missing_field(std::string_view field) {
  return std::string("missing field `").append(field).append("`");
}

std::string duplicate_field(std::string_view field) {
  return std::string("duplicate field `").append(field).append("`");
}

// E.g. 3 and "an array of 2" give "invalid length 3, expected an array of 2".
std::string invalid_length(std::size_t length, std::string_view expected) {
  return std::string("invalid length ")
      .append(std::to_string(length))
      .append(", expected ")
      .append(expected);
}

// E.g. found true and expected "a string" give "invalid type: boolean `true`, expected a string".
std::string invalid_type(const Value& found, std::string_view expected) {
  return std::string("invalid type: ")
      .append(describe(found))
      .append(", expected ")
      .append(expected);
}

}  // namespace framework::json
