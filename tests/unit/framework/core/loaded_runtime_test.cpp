/*
 * Tests LoadedRuntime, which loads its runtime module by path on the first init. When the module
 * cannot load, each call that needs it fails with the load error. Posts, main-thread checks and
 * quit need no module.
 */
#include "framework/core/loaded_runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using framework::core::LoadedRuntime;
using ::testing::ElementsAre;
using ::testing::StartsWith;

TEST(LoadedRuntime, AModuleThatCannotBeLoadedIsAnErrorOfEveryCallThatNeedsIt) {
  LoadedRuntime runtime("libbrm-no-such-runtime.so");
  framework::Status init = runtime.init();
  ASSERT_FALSE(init.ok());
  EXPECT_THAT(init.error(), StartsWith("cannot load the runtime module: "));
  auto windows = runtime.windows();
  ASSERT_FALSE(windows.ok());
  // Later calls return init's error word for word.
  EXPECT_EQ(windows.error(), init.error());
  // What was never made needs no module to release.
  EXPECT_FALSE(runtime.unregister_hotkey(7).ok());
  runtime.release_menu(1);
}

TEST(LoadedRuntime, BeforeLoadingItKeepsPostsAndAnswersForItsOwnThread) {
  LoadedRuntime runtime(BRM_STAND_IN_RUNTIME);
  std::vector<std::string> ran;
  runtime.post([&] { ran.push_back("first"); });
  std::thread([&] { runtime.post([&] { ran.push_back("from a worker"); }); }).join();
  EXPECT_TRUE(runtime.is_main_thread());
  bool elsewhere = true;
  std::thread([&] { elsewhere = runtime.is_main_thread(); }).join();
  EXPECT_FALSE(elsewhere);
  // Releases and unregistering never load the module.
  runtime.release_menu_item(1);
  EXPECT_FALSE(runtime.set_tray_menu(1, std::nullopt).ok());

  ASSERT_TRUE(runtime.init().ok());
  ASSERT_TRUE(runtime.init().ok());
  runtime.post([&] { ran.push_back("after"); });
  EXPECT_EQ(runtime.run_loop([&] { ran.push_back("ready"); }), 0);
  // Work posted before the load, from this thread or a worker, runs in posting order ahead of
  // later posts, and the ready callback comes last.
  EXPECT_THAT(ran, ElementsAre("first", "from a worker", "after", "ready"));
  // Loaded once; the module's runtime itself is initialised on every init.
  EXPECT_EQ(runtime.windows().error(), "stand-in initialised 2 times");
}

TEST(LoadedRuntime, AQuitBeforeLoadingEndsTheLoopThatLoadsIt) {
  LoadedRuntime runtime(BRM_STAND_IN_RUNTIME);
  // Only the first quit's code counts, and the loop that loads the module ends with it.
  runtime.quit(3);
  runtime.quit(4);
  EXPECT_EQ(runtime.run_loop(nullptr), 3);
}

}  // namespace
