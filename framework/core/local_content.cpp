#include "framework/core/local_content.h"

#include <string>

#include "framework/assets/local_content.h"
#include "framework/log/log.h"
#include "framework/url/url.h"

namespace framework {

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

}  // namespace framework
