#include "context/window_icon.h"

#include "context/window_icon_data.h"

namespace brm::context {

static_assert(sizeof generated::kWindowIconRgba == 32 * 32 * 4);

framework::core::Image default_window_icon() {
  return {generated::kWindowIconRgba, 32, 32};
}

}  // namespace brm::context
