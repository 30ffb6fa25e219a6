#include "framework/core/local_content_address.h"

#include <string>

#include "framework/assets/local_content_response.h"
#include "framework/log/log.h"
#include "framework/url/url.h"

namespace framework::core {

namespace {

constexpr std::string_view kWebOrigin = "http://local-content.localhost";
constexpr std::string_view kRuntimeOrigin = "local-content://localhost";

// The path, query and fragment of an address, as serialised.
std::string after_origin(const url::Url& address) {
  std::string rest(address.path());
  if (auto query = address.query()) rest.append("?").append(*query);
  if (auto fragment = address.fragment()) rest.append("#").append(*fragment);
  return rest;
}

}  // namespace

std::string runtime_address(const url::Url& address) {
  if (address.scheme() == "http" && address.host() == "local-content.localhost" &&
      !address.port()) {
    return std::string(kRuntimeOrigin) + after_origin(address);
  }
  return std::string(address.href());
}

std::string web_address(std::string_view runtime_uri) {
  Result<url::Url> parsed = url::parse(runtime_uri);
  if (!parsed || parsed->scheme() != kLocalContentScheme) return std::string(runtime_uri);
  return std::string(kWebOrigin) + after_origin(*parsed);
}

SchemeResponse serve_local_content(const AppContext& context, std::string_view uri) {
  SchemeResponse response;
  Result<url::Url> parsed = url::parse(uri);
  std::string path = parsed ? std::string(parsed->path()) : std::string("/");
  log::debug("framework::local_content", "serving local content " + path);
  std::optional<assets::LocalResponse> found;
  if (context.assets) found = assets::serve(*context.assets, context.config.csp, path);
  if (!found) {
    response.status = 404;
    response.mime_type = "text/plain";
    return response;
  }
  response.mime_type = std::string(found->mime_type);
  if (!found->csp.empty()) response.headers.emplace_back("Content-Security-Policy", found->csp);
  response.body = std::move(found->body);
  return response;
}

}  // namespace framework::core
