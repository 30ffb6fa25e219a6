/*
 * Tests PoisonMutex: a guard from lock() that is left by an exception marks the mutex poisoned.
 * Later guards report the poisoning while still giving the value as it was left.
 */
#include "framework/base/poison_mutex.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(PoisonMutex, AnExceptionLeavingTheGuardPoisonsItForLaterHolders) {
  framework::base::PoisonMutex<std::string> m(std::string("before"));
  {
    auto g = m.lock();
    EXPECT_FALSE(g.poisoned());
    *g = "changed";
  }
  EXPECT_FALSE(m.is_poisoned());
  try {
    auto g = m.lock();
    *g = "half";
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  auto g = m.lock();
  EXPECT_TRUE(g.poisoned());
  EXPECT_EQ(*g, "half");  // still reachable, as it was left
}

TEST(PoisonMutex, AnExceptionThrownOutsideTheGuardedScopeDoesNotPoison) {
  framework::base::PoisonMutex<int> m(1);
  try {
    { auto g = m.lock(); }
    throw std::runtime_error("unrelated");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(m.is_poisoned());
}

}  // namespace
