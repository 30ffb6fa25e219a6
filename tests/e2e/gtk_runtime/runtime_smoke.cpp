// Drives the GTK runtime through the runtime and window interfaces alone. Commands arrive one per
// line through the file named by --commands (a FIFO the test writes), read on a worker thread and
// posted to the loop; every event the runtime reports is printed on standard output.
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "framework/core/runtime.h"
#include "framework/core/windows.h"

namespace {

framework::core::Runtime& rt = framework::core::default_runtime();
framework::core::Windows* windows = nullptr;
framework::core::WindowId window_id = 0;
volatile std::size_t impossible = std::size_t(1) << 62;
char* volatile kept = nullptr;

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

void report(const std::string& what, const framework::Status& s) {
  say(s ? "ok " + what : "error " + what + ": " + s.error());
}

framework::core::LogicalSize parse_size(const std::string& text) {
  auto x = text.find('x');
  return {std::stod(text.substr(0, x)), std::stod(text.substr(x + 1))};
}

void run_command(const std::string& line) {
  auto space = line.find(' ');
  std::string cmd = line.substr(0, space);
  std::string arg = space == std::string::npos ? "" : line.substr(space + 1);
  if (cmd == "navigate") {
    report(cmd, windows->navigate(window_id, arg));
  } else if (cmd == "eval") {
    report(cmd, windows->eval_script(window_id, arg));
  } else if (cmd == "show") {
    report(cmd, windows->show(window_id));
  } else if (cmd == "hide") {
    report(cmd, windows->hide(window_id));
  } else if (cmd == "focus") {
    report(cmd, windows->set_focus(window_id));
  } else if (cmd == "devtools-open") {
    report(cmd, windows->open_devtools(window_id));
  } else if (cmd == "devtools-close") {
    report(cmd, windows->close_devtools(window_id));
  } else if (cmd == "devtools-state") {
    auto open = windows->is_devtools_open(window_id);
    say(open ? std::string("devtools-state ") + (*open ? "true" : "false")
             : "error " + cmd + ": " + open.error());
  } else if (cmd == "open") {
    report(cmd, rt.open_with_default_handler(arg));
  } else if (cmd == "unknown-window") {
    report(cmd, windows->show(window_id + 1000));
  } else if (cmd == "exhaust-memory") {
    // More than any address space holds, from inside a task the loop runs.
    kept = new char[impossible];
  } else if (cmd == "quit") {
    rt.quit(std::stoi(arg));
  } else {
    say("error unknown command " + cmd);
  }
}

}  // namespace

int main(int argc, char** argv) {
  framework::core::WebviewWindowSettings settings;
  settings.label = "main";
  std::string allow_prefix;
  std::string commands_path;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view key = argv[i];
    std::string value = argv[i + 1];
    if (key == "--url") settings.url = value;
    if (key == "--title") settings.title = value;
    if (key == "--size") settings.inner_size = parse_size(value);
    if (key == "--min") settings.min_inner_size = parse_size(value);
    if (key == "--ua") settings.user_agent = value;
    if (key == "--allow-prefix") allow_prefix = value;
    if (key == "--commands") commands_path = value;
  }

  if (auto s = rt.init(); !s) {
    say("init-error " + s.error());
    return 3;
  }
  int code = rt.run_loop([&] {
    say(std::string("ready main-thread=") + (rt.is_main_thread() ? "true" : "false"));
    framework::core::WindowCallbacks callbacks;
    // Allows non-web targets and anything under the prefix, like an own-origin rule would.
    callbacks.on_navigation = [&](std::string_view target) {
      bool web = target.starts_with("http:") || target.starts_with("https:");
      bool allow = !web || target.starts_with(allow_prefix);
      say("navigation " + std::string(target) + (allow ? " allow" : " deny"));
      return allow;
    };
    callbacks.on_destroyed = [] {
      say("destroyed");
      rt.quit(5);
    };
    callbacks.on_devtools_changed = [](bool open) {
      say(std::string("devtools-changed ") + (open ? "true" : "false"));
    };
    auto obtained = rt.windows();
    if (!obtained) {
      say("create-error " + obtained.error());
      rt.quit(4);
      return;
    }
    windows = *obtained;
    auto id = windows->create_webview_window(settings, std::move(callbacks));
    if (!id) {
      say("create-error " + id.error());
      rt.quit(4);
      return;
    }
    window_id = *id;
    say("created " + std::to_string(window_id));

    std::thread([commands_path] {
      std::ifstream commands(commands_path);
      std::string line;
      while (std::getline(commands, line)) {
        rt.post([line, off_main = !rt.is_main_thread()] {
          if (!off_main || !rt.is_main_thread()) say("error post did not reach the main thread");
          run_command(line);
        });
      }
    }).detach();
  });
  say("loop-ended " + std::to_string(code));
  return code;
}
