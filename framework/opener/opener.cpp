#include "framework/opener/opener.h"

#include "framework/core/app.h"

namespace framework {

Status Opener::initialize(AppHandle& app) {
  runtime_ = &app.runtime();
  return {};
}

Status Opener::open_url(std::string_view url) const {
  return runtime_->open_with_default_handler(url);
}

Status Opener::open_path(std::string_view path) const {
  return runtime_->open_with_default_handler(file_uri_for_path(path));
}

std::string file_uri_for_path(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (keep) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  return uri;
}

}  // namespace framework
