// Readable C++ type names for the framework's own error reports.
#pragma once

#include <string>
#include <typeinfo>

namespace framework::base {

std::string type_name(const std::type_info& type);

}  // namespace framework::base
