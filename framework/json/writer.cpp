/*
 * Turns a Value into compact JSON text by recursion, appending to one string; object members come
 * out in the map's key order.
 */
#include "framework/json/writer.h"

#include <charconv>
#include <cmath>

namespace framework::json {

void quote_to(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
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
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

std::string quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  quote_to(out, text);
  return out;
}

// to_chars without a precision gives the shortest text that reads back exactly; a whole number
// such as 2.0 comes out "2" and gets ".0", while "1e+21" already has an exponent and stays as it
// is.
std::string format_floating(double d) {
  if (!std::isfinite(d)) return "null";  // JSON has no infinities
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  std::string text(buf, end);
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

void write_to(std::string& out, const Value& value) {
  switch (value.kind()) {
    case Kind::null:
      out += "null";
      return;
    case Kind::boolean:
      out += *value.if_bool() ? "true" : "false";
      return;
    case Kind::integer:
      out += std::to_string(*value.if_integer());
      return;
    case Kind::unsigned_integer:
      out += std::to_string(*value.if_unsigned());
      return;
    case Kind::floating:
      out += format_floating(*value.if_floating());
      return;
    case Kind::string:
      quote_to(out, *value.if_string());
      return;
    case Kind::array: {
      out += '[';
      bool first = true;
      for (const Value& item : *value.if_array()) {
        if (!first) out += ',';
        first = false;
        write_to(out, item);
      }
      out += ']';
      return;
    }
    // Keys go through quote_to as well, so they are escaped the same way as string values.
    case Kind::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : *value.if_object()) {
        if (!first) out += ',';
        first = false;
        quote_to(out, key);
        out += ':';
        write_to(out, member);
      }
      out += '}';
      return;
    }
  }
}

std::string write(const Value& value) {
  std::string out;
  write_to(out, value);
  return out;
}

}  // namespace framework::json
