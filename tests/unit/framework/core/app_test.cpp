/*
 * Drives App and AppBuilder against the test runtime; the tests read back its record of
 * operations, windows, evaluated scripts and quit code, and SetUp resets it so no test sees
 * another's state. Recorder turns run events into strings, so the order of setup, ready, window
 * destruction, exit requests and exit can be compared. On this runtime run_loop returns once idle,
 * and later events are driven by calls such as close_window. Further cases cover component start
 * order around the runtime's init, the state store, fatal setup errors, the event bus and file
 * URIs.
 */
#include "framework/core/app.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "framework/opener/opener.h"
#include "runtime/test/test_runtime.h"

namespace {

using framework::Status;
using framework::core::App;
using framework::core::AppBuilder;
using framework::core::AppHandle;
using framework::core::RunEvent;
using runtime::test::test_runtime;
using ::testing::ElementsAre;

// Takes the parsed value without a check, so it is only given fixed text that parses.
framework::url::Url url(const char* text) {
  return framework::url::parse(text).value();
}

// Declared here so AppTest can name it before its definition below Recorder.
Status open_main(App& app);

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override { test_runtime().reset(); }

  // Running, with window main open and the loop idle.
  App started_with_main() {
    AppBuilder builder;
    builder.setup(&open_main);
    App app = build(builder);
    app.run_loop(nullptr);
    return app;
  }

  // A failed build is reported as a test failure with its error text; the error is read only when
  // the result is not ok.
  App build(AppBuilder& builder) {
    framework::Result<App> app = builder.build(framework::core::AppContext{});
    EXPECT_TRUE(app.ok()) << (app.ok() ? "" : app.error());
    return std::move(app).value();
  }
};

struct Recorder {
  std::vector<std::string> events;
  // Each exit request records its code, or none, and whether main is still known. With
  // prevent_codeless the callback vetoes requests that carry no code, such as the one after the
  // last window closes, and leaves requests with a code alone.
  std::function<void(AppHandle&, RunEvent&)> callback(bool prevent_codeless = false) {
    return [this, prevent_codeless](AppHandle& app, RunEvent& e) {
      switch (e.kind()) {
        case RunEvent::Kind::Ready:
          events.push_back("ready");
          break;
        case RunEvent::Kind::ExitRequested:
          events.push_back("exit_requested " +
                           (e.code() ? std::to_string(*e.code()) : std::string("none")) +
                           (app.get_webview_window("main") ? " main present" : " main gone"));
          if (prevent_codeless && !e.code()) e.prevent_exit();
          break;
        case RunEvent::Kind::Exit:
          events.push_back("exit");
          break;
        case RunEvent::Kind::WindowDestroyed:
          events.push_back("destroyed " + e.window_label());
          break;
      }
    };
  }
};

// Setup hook that opens main at a fixed address; a refused build becomes the hook's error.
Status open_main(App& app) {
  return app.webview_window("main", url("http://127.0.0.1:9/")).title("T").build().ok()
             ? Status{}
             : framework::make_error("window");
}

TEST_F(AppTest, SetupRunsOnceBeforeTheFirstRunEvent) {
  Recorder rec;
  int setups = 0;
  AppBuilder builder;
  builder.setup([&](App&) {
    ++setups;
    rec.events.push_back("setup");
    return Status{};
  });
  App app = build(builder);
  // -1 means no exit ended the loop. Setup's entry comes before ready, and no other event follows.
  EXPECT_EQ(app.run_loop(rec.callback()), -1);
  EXPECT_EQ(setups, 1);
  EXPECT_THAT(rec.events, ElementsAre("setup", "ready"));
}

// The exit asked for during setup is delivered after ready with code 7. No window was opened, so
// main reads as gone, and the veto does not touch a request that carries a code.
TEST_F(AppTest, ExitWithACodeEndsTheLoopWithThatCode) {
  Recorder rec;
  AppBuilder builder;
  builder.setup([](App& app) {
    app.exit(7);
    return Status{};
  });
  App app = build(builder);
  EXPECT_EQ(app.run_loop(rec.callback(true)), 7);
  EXPECT_THAT(rec.events, ElementsAre("ready", "exit_requested 7 main gone", "exit"));
}

TEST_F(AppTest, ClosingTheLastWindowForgetsItsLabelThenRequestsExitWithoutCode) {
  Recorder rec;
  AppBuilder builder;
  builder.setup(&open_main);
  App app = build(builder);
  EXPECT_EQ(app.run_loop(rec.callback()), -1);
  // Closing main destroys it and drops its label before the codeless exit request, which then
  // finds main gone. Nothing vetoes the request, so the runtime quits with 0.
  test_runtime().close_window("main");
  EXPECT_EQ(test_runtime().quit_code(), 0);
  EXPECT_FALSE(app.get_webview_window("main"));
  EXPECT_THAT(rec.events,
              ElementsAre("ready", "destroyed main", "exit_requested none main gone", "exit"));
}

TEST_F(AppTest, APreventedExitRequestKeepsTheLoopRunning) {
  Recorder rec;
  AppBuilder builder;
  builder.setup(&open_main);
  App app = build(builder);
  app.run_loop(rec.callback(true));
  app.webview_window("second", url("http://127.0.0.1:9/")).build().value();
  test_runtime().close_window("second");  // main is left: no exit request at all
  EXPECT_THAT(rec.events, ElementsAre("ready", "destroyed second"));
  // Closing the last window now raises the request, which the callback vetoes, so the runtime
  // records no quit code.
  test_runtime().close_window("main");
  EXPECT_FALSE(test_runtime().quit_code());
  EXPECT_EQ(rec.events.back(), "exit_requested none main gone");
}

TEST_F(AppTest, WindowRequestsReachTheRuntimeAndItsRefusalsCarryThePrefix) {
  App app = started_with_main();
  auto main = app.get_webview_window("main");
  ASSERT_TRUE(main);
  EXPECT_TRUE(main->hide().ok());
  EXPECT_FALSE(test_runtime().window("main")->visible);
  EXPECT_TRUE(main->show().ok());
  // fail makes the runtime refuse set_focus with this text, which comes back behind the 'runtime
  // error: ' prefix.
  test_runtime().fail("set_focus", "no focus today");
  Status focus = main->set_focus();
  ASSERT_FALSE(focus.ok());
  EXPECT_EQ(focus.error(), "runtime error: no focus today");
  EXPECT_TRUE(main->eval("1+1").ok());
  EXPECT_THAT(test_runtime().window("main")->evaluated, ElementsAre("1+1"));
  // Each window method reaches the runtime as one operation named with its label, after init,
  // run_loop and the creation of main.
  EXPECT_THAT(test_runtime().operations(),
              ElementsAre("init", "run_loop", "create_webview_window main http://127.0.0.1:9/",
                          "hide main", "show main", "set_focus main", "eval_script main"));
}

TEST_F(AppTest, WindowCreationFailureAndDuplicateLabelsAreErrors) {
  AppBuilder builder;
  App app = build(builder);
  test_runtime().fail("create_webview_window", "no display");
  // A refused creation leaves nothing registered under the label. After the reset the label is
  // free, and a second build under it is refused even with another URL.
  auto failed = app.webview_window("main", url("http://a/")).build();
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "runtime error: no display");
  EXPECT_FALSE(app.get_webview_window("main"));
  test_runtime().reset();
  ASSERT_TRUE(app.webview_window("main", url("http://a/")).build().ok());
  EXPECT_FALSE(app.webview_window("main", url("http://b/")).build().ok());
}

TEST_F(AppTest, InspectorStateFollowsOpenAndClose) {
  App app = started_with_main();
  auto main = app.get_webview_window("main");
  EXPECT_FALSE(main->is_devtools_open().value());
  EXPECT_TRUE(main->open_devtools().ok());
  EXPECT_TRUE(main->is_devtools_open().value());
  EXPECT_TRUE(main->close_devtools().ok());
  EXPECT_FALSE(main->is_devtools_open().value());
}

TEST_F(AppTest, AWindowRequestFromAnotherThreadRunsOnTheMainThread) {
  App app = started_with_main();
  Status result = framework::make_error("not run");
  // The loop also waits for main to appear in the runtime's record. Only after it sees main hidden
  // is joining the worker sure to return.
  std::thread worker([&] { result = app.get_webview_window("main")->hide(); });
  // The worker waits for the main thread, which takes the posted request here.
  while (!test_runtime().window("main") || test_runtime().window("main")->visible) {
    test_runtime().drain();
    std::this_thread::yield();
  }
  worker.join();
  EXPECT_TRUE(result.ok());
}

TEST_F(AppTest, NavigationPolicySeesParsedTargetsAndUnparsableOnesPass) {
  std::vector<std::string> seen;
  AppBuilder builder;
  builder.setup([&](App& app) {
    return app.webview_window("main", url("http://a/"))
                   .on_navigation([&](const framework::url::Url& target) {
                     seen.emplace_back(target.href());
                     return target.host() == "a";
                   })
                   .build()
                   .ok()
               ? Status{}
               : framework::make_error("window");
  });
  App app = build(builder);
  app.run_loop(nullptr);
  EXPECT_TRUE(test_runtime().request_navigation("main", "HTTP://A/x"));
  EXPECT_FALSE(test_runtime().request_navigation("main", "http://b/"));
  EXPECT_TRUE(test_runtime().request_navigation("main", "not a url"));
  EXPECT_THAT(seen, ElementsAre("http://a/x", "http://b/"));
}

// Logs its name when initialised and, when fail is set, fails with 'cannot start'.
struct Ordered : framework::core::Component {
  Ordered(std::string n, std::vector<std::string>& log, bool fail = false)
      : name_(std::move(n)), log_(log), fail_(fail) {}
  std::string_view name() const override { return name_; }
  Status initialize(AppHandle&) override {
    log_.push_back(name_);
    return fail_ ? framework::make_error("cannot start") : Status{};
  }
  std::string name_;
  std::vector<std::string>& log_;
  bool fail_;
};

// Records, as it starts, whether the runtime had been started.
struct Early : framework::core::Component {
  Early(std::string n, bool early, std::vector<std::string>& log)
      : name_(std::move(n)), early_(early), log_(log) {}
  std::string_view name() const override { return name_; }
  // Asks to start before the runtime's init; this is honoured only while no earlier component has
  // needed the runtime.
  bool starts_before_runtime() const override { return early_; }
  Status initialize(AppHandle&) override {
    const auto ops = test_runtime().operations();
    const bool started = std::find(ops.begin(), ops.end(), "init") != ops.end();
    log_.push_back(name_ + (started ? " after init" : " before init"));
    return {};
  }
  std::string name_;
  bool early_;
  std::vector<std::string>& log_;
};

TEST_F(AppTest, TheRuntimeStartsJustBeforeTheFirstComponentThatNeedsIt) {
  struct Case {
    std::vector<bool> early;
    std::vector<std::string> seen;
  };
  // Components start before init until the first one that needs the runtime, which triggers init,
  // and all later ones start after it. When none needs it, init still runs once, after the last
  // component.
  const std::vector<Case> cases = {
      {{true, true, false, true},
       {"0 before init", "1 before init", "2 after init", "3 after init"}},
      {{false, true}, {"0 after init", "1 after init"}},
      {{true, true}, {"0 before init", "1 before init"}},
  };
  for (const Case& c : cases) {
    test_runtime().reset();
    std::vector<std::string> seen;
    AppBuilder builder;
    for (std::size_t i = 0; i < c.early.size(); ++i) {
      builder.component(std::make_unique<Early>(std::to_string(i), c.early[i], seen));
    }
    build(builder);
    EXPECT_EQ(seen, c.seen);
    // Started once, and by the end of the build in every case.
    const auto ops = test_runtime().operations();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "init"), 1);
  }
}

TEST_F(AppTest, ARuntimeThatCannotStartFailsTheBuildBeforeTheComponentsThatNeedIt) {
  std::vector<std::string> seen;
  // init's failure text becomes the build's error unchanged. The early component has already run;
  // the one needing the runtime never does.
  test_runtime().fail("init", "cannot open display");
  AppBuilder builder;
  builder.component(std::make_unique<Early>("lock", true, seen))
      .component(std::make_unique<Early>("tray", false, seen));
  auto app = builder.build(framework::core::AppContext{});
  ASSERT_FALSE(app.ok());
  EXPECT_EQ(app.error(), "cannot open display");
  EXPECT_THAT(seen, ElementsAre("lock before init"));
}

TEST_F(AppTest, ComponentsInitialiseInOrderAndAFailureFailsTheBuild) {
  std::vector<std::string> order;
  AppBuilder ok;
  ok.component(std::make_unique<Ordered>("a", order))
      .component(std::make_unique<Ordered>("b", order));
  build(ok);
  EXPECT_THAT(order, ElementsAre("a", "b"));

  order.clear();
  AppBuilder bad;
  // The first failure stops the build with its text behind the component's name, and later
  // components are not started.
  bad.component(std::make_unique<Ordered>("a", order, true))
      .component(std::make_unique<Ordered>("b", order));
  auto app = bad.build(framework::core::AppContext{});
  ASSERT_FALSE(app.ok());
  EXPECT_EQ(app.error(), "failed to initialise component `a`: cannot start");
  EXPECT_THAT(order, ElementsAre("a"));
}

TEST_F(AppTest, StateStoreHoldsOneValuePerType) {
  AppBuilder builder;
  builder.manage(std::string("first"));
  App app = build(builder);
  EXPECT_EQ(app.state<std::string>(), "first");
  EXPECT_EQ(app.try_state<int>(), nullptr);
  // Managing a second value of an already managed type ends the process with code 101 and a
  // message naming the type. try_state gives null for a type never managed.
  EXPECT_EXIT(app.manage(std::string("second")), ::testing::ExitedWithCode(101),
              "state for type 'std::__cxx11::basic_string<char, std::char_traits<char>, "
              "std::allocator<char> >' is already being managed");
}

TEST_F(AppTest, ASetupHookErrorIsFatal) {
  AppBuilder builder;
  builder.setup([](App&) -> Status { return framework::make_error("menu error: broken"); });
  App app = build(builder);
  // A setup hook error is not returned to the caller: run_loop ends the process with code 101,
  // wrapping the hook's text in two prefixes.
  EXPECT_EXIT(app.run_loop(nullptr), ::testing::ExitedWithCode(101),
              "^Failed to setup app: error encountered during setup hook: menu error: broken\n$");
}

TEST_F(AppTest, EventsReachOnlyTheListenersOfTheirName) {
  AppBuilder builder;
  App app = build(builder);
  std::vector<std::string> got;
  app.listen("deep-link://new-url",
             [&](const framework::core::Event& e) { got.push_back(e.payload); });
  app.listen("other", [&](const framework::core::Event&) { got.push_back("other"); });
  // Listeners get the payload text exactly as emitted, in emit order, and the other name's
  // listener is never called.
  app.emit("deep-link://new-url", "[\"a\"]");
  app.emit("deep-link://new-url", "[]");
  EXPECT_THAT(got, ElementsAre("[\"a\"]", "[]"));
}

TEST(EventBus, AOnceListenerHearsOneEmissionAndAnUnlistenedOneNone) {
  framework::core::EventBus bus;
  int once = 0, always = 0, removed = 0;
  // A once listener is dropped after its first emission. unlisten with the id from listen removes
  // that listener before any emission.
  bus.once("e", [&](const framework::core::Event&) { ++once; });
  bus.listen("e", [&](const framework::core::Event&) { ++always; });
  framework::core::EventId id = bus.listen("e", [&](const framework::core::Event&) { ++removed; });
  bus.unlisten(id);
  bus.emit("e", "1");
  bus.emit("e", "2");
  EXPECT_EQ(once, 1);
  EXPECT_EQ(always, 2);
  EXPECT_EQ(removed, 0);
}

TEST(Opener, PathsBecomeFileUrisWithUnsafeBytesEncoded) {
  EXPECT_EQ(framework::opener::file_uri_for_path("/home/u/.local/share/com.x/logs"),
            "file:///home/u/.local/share/com.x/logs");
  // Ordinary path bytes are kept, while space, %, # and ? and each byte of the trailing non-ASCII
  // sequence become %XX escapes in upper-case hex.
  EXPECT_EQ(framework::opener::file_uri_for_path("/tmp/a b/%#?\xC3\xA9"),
            "file:///tmp/a%20b/%25%23%3F%C3%A9");
}

}  // namespace
