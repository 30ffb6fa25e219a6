// An admitted call must not allocate: the check runs for every command a page sends.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "context/access_table.h"
#include "framework/acl/access_authority.h"
#include "framework/url/url.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// g++ pairs the replaced new with these frees and warns, though they match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

TEST(AccessCheckAllocation, AdmittedCallsAllocateNothing) {
  auto built = brm::build_access_authority(brm::desktop_capabilities());
  ASSERT_TRUE(built.ok());
  const framework::acl::AccessAuthority& authority = *built;
  const auto hosted = framework::url::parse("https://brindlemarsh.app/calls?x=1#y").value();
  const auto loopback = framework::url::parse("http://127.0.0.1:8080/a").value();
  const auto hosted_origin = framework::acl::CallOrigin::remote(hosted);
  const auto loopback_origin = framework::acl::CallOrigin::remote(loopback);

  const long before = g_allocations.load();
  bool all_ok = true;
  all_ok &= authority.check("desktop_sync_tray_call_state", "main", "main", hosted_origin).ok();
  all_ok &= authority.check("plugin:notification|notify", "main", "main", loopback_origin).ok();
  all_ok &=
      authority.check("plugin:window|title", "main", "main", framework::acl::CallOrigin::local())
          .ok();
  const long after = g_allocations.load();
  EXPECT_TRUE(all_ok);
  EXPECT_EQ(after - before, 0);

  // A refusal allocates its text, which shows the counter works.
  EXPECT_FALSE(authority.check("reload_main_webview", "main", "main", hosted_origin).ok());
  EXPECT_GT(g_allocations.load(), after);
}

}  // namespace
