// The media type a local-content response is served with, chosen by the path's extension.
#pragma once

#include <string_view>

namespace framework::assets {

std::string_view mime_type_for_path(std::string_view path);

}  // namespace framework::assets
