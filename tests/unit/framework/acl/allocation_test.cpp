// An admitted call must not allocate: the check runs for every command a page sends.
#include <gtest/gtest.h>

#include "context/resolved_access_table.h"
#include "framework/acl/access_authority.h"
#include "framework/url/url.h"
#include "tests/support/allocation_counter.h"

namespace {

// Builds the program's real authority, then takes three admitted checks, one each from a hosted
// page, a loopback page and local content, between two readings of this thread's allocation
// counter.
TEST(AccessCheckAllocation, AdmittedCallsAllocateNothing) {
  auto built = brm::context::build_access_authority(brm::context::desktop_capabilities());
  ASSERT_TRUE(built.ok());
  const framework::acl::AccessAuthority& authority = *built;
  // The URLs and origins are built before the first reading so their own allocations are not
  // counted.
  const auto hosted = framework::url::parse("https://brindlemarsh.app/calls?x=1#y").value();
  const auto loopback = framework::url::parse("http://127.0.0.1:8080/a").value();
  const auto hosted_origin = framework::acl::CallOrigin::remote(hosted);
  const auto loopback_origin = framework::acl::CallOrigin::remote(loopback);

  const std::size_t before = runtime::test::thread_allocations();
  bool all_ok = true;
  all_ok &= authority.check("desktop_sync_tray_call_state", "main", "main", hosted_origin).ok();
  all_ok &= authority.check("plugin:notification|notify", "main", "main", loopback_origin).ok();
  all_ok &=
      authority.check("plugin:window|title", "main", "main", framework::acl::CallOrigin::local())
          .ok();
  const std::size_t after = runtime::test::thread_allocations();
  EXPECT_TRUE(all_ok);
  EXPECT_EQ(after - before, 0u);

  // A refusal allocates its text, which shows the counter works.
  EXPECT_FALSE(authority.check("reload_main_webview", "main", "main", hosted_origin).ok());
  // Without this rise the zero above could mean a counter that never moves.
  EXPECT_GT(runtime::test::thread_allocations(), after);
}

}  // namespace
