#include "context/window_icon.h"

#include "context/window_icon_data.h"

namespace brm {

static_assert(sizeof generated::kWindowIconRgba == 32 * 32 * 4);

framework::Image default_window_icon() {
  return {generated::kWindowIconRgba, 32, 32};
}

}  // namespace brm
