#include "src/navigation.h"

#include <string>

#include "framework/opener/opener.h"
#include "src/app_url.h"

namespace brm {

bool handle_navigation(const framework::core::AppHandle& app,
                       const framework::url::Url& parsed_app_url,
                       const framework::url::Url& target) {
  framework::Result<framework::url::Url> reparsed = framework::url::parse(target.href());
  if (!reparsed) return true;
  if (same_origin(parsed_app_url, *reparsed)) return true;
  // A blob address belongs to the origin inside it. One made by any other origin, an opaque
  // one (a sandboxed frame's) included, could put that page in place of the application, and
  // the system browser cannot open it.
  if (reparsed->scheme() == "blob") return reparsed->origin() == parsed_app_url.origin();
  if (reparsed->scheme() == "http" || reparsed->scheme() == "https") {
    if (const auto* opener = app.component<framework::opener::Opener>()) {
      // The opener's outcome changes nothing: the window stays where it is either way.
      (void)opener->open_url(target.href());
    }
    return false;
  }
  return true;
}

}  // namespace brm
