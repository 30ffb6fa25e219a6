#include "src/app_url.h"

#include "framework/text/unicode_text.h"

namespace brm {

std::string_view default_app_url() {
  return BRM_DEFAULT_APP_URL;
}

std::string resolve_app_url(const std::optional<std::string>& app_url_env) {
  std::string_view taken = default_app_url();
  if (app_url_env && framework::text::is_valid_utf8(*app_url_env) &&
      !framework::text::trim_white_space(*app_url_env).empty()) {
    taken = *app_url_env;
  }
  // White space before the trailing slashes stays: the trim runs once, before they go.
  std::string_view text = framework::text::trim_white_space(taken);
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  return std::string(text);
}

framework::Result<framework::url::Url> parse_app_url(std::string_view text) {
  framework::Result<framework::url::Url> parsed = framework::url::parse(text);
  if (!parsed) return framework::make_error("Invalid BRM_DESKTOP_APP_URL: " + parsed.error());
  if (parsed->scheme() == "https" || parsed->scheme() == "http") return parsed;
  return framework::make_error("App URL must use http or https");
}

bool same_origin(const framework::url::Url& a, const framework::url::Url& b) {
  return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

}  // namespace brm
