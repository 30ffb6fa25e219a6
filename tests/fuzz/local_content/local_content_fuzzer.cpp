// Any page may request the local content, a hosted page's iframe included: every request URI
// gets an answer, and every answer is the page with its policy or a plain 404.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "context/build_context.h"
#include "context/local_page.h"
#include "framework/core/local_content_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const framework::core::AppContext context =
      *brm::context::build_app_context(brm::context::local_page_assets());
  const std::string_view uri(reinterpret_cast<const char*>(data), size);
  const framework::core::SchemeResponse response =
      framework::core::serve_local_content(context, uri);
  if (response.status == 200) {
    if (response.mime_type.empty() || response.body.empty()) std::abort();
  } else if (response.status != 404 || !response.body.empty()) {
    std::abort();
  }
  (void)framework::core::web_address(uri);
  return 0;
}
