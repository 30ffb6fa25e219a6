// Writes JSON text: compact, strings escaped as the reader reads them back.
#pragma once

#include <string>
#include <string_view>

#include "framework/json/value.h"

namespace framework::json {

std::string write(const Value& value);
void write_to(std::string& out, const Value& value);
// `text` as a JSON string literal, quotation marks included.
std::string quote(std::string_view text);
void quote_to(std::string& out, std::string_view text);
// The shortest text that reads back as `d`, with ".0" where it would read as an integer.
std::string format_floating(double d);

}  // namespace framework::json
