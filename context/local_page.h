// The built-in local content: the offline page, compressed and hashed when the program is built.
#pragma once

#include "framework/assets/asset_table.h"

namespace brm::context {

// Refers to constant data only; cheap to build at start-up.
framework::assets::AssetTable local_page_assets();

}  // namespace brm::context
