// Creates a directory together with every missing parent. An existing directory is success;
// a failure carries the system error's display text.
#pragma once

#include <string_view>

#include "framework/base/result.h"

namespace framework::path {

Status create_dir_all(std::string_view path);

}  // namespace framework::path
