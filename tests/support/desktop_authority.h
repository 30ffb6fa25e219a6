// The access authority of the program's own access table, built once.
#pragma once

#include "context/resolved_access_table.h"
#include "framework/acl/access_authority.h"

namespace test_support {

inline const framework::acl::AccessAuthority& desktop_authority() {
  static const framework::acl::AccessAuthority authority =
      brm::context::build_access_authority(brm::context::desktop_capabilities()).value();
  return authority;
}

}  // namespace test_support
