#include "src/lib.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "context/build_context.h"
#include "context/local_page.h"
#include "framework/base/fatal.h"
#include "framework/base/process_args.h"
#include "framework/base/standard_streams.h"
#include "framework/deep_link/deep_link.h"
#include "framework/global_shortcut/global_shortcut.h"
#include "framework/log/log_component.h"
#include "framework/notification/notification.h"
#include "framework/opener/opener.h"
#include "framework/single_instance/single_instance.h"
#include "framework/updater/updater.h"
#include "src/app_state.h"
#include "src/app_url.h"
#include "src/command_dispatcher.h"
#include "src/context_thread.h"
#include "src/diagnostics.h"
#include "src/log_settings.h"
#include "src/run_event_policy.h"
#include "src/second_instance.h"
#include "src/setup.h"

namespace brm {

namespace {

std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

void write_stderr_line(std::string line) {
  line += '\n';
  [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

framework::core::AppBuilder configure_framework(const std::string& app_url,
                                                framework::url::Url parsed_app_url,
                                                bool diagnostics) {
  framework::core::AppBuilder builder;
  builder.component(std::make_unique<framework::global_shortcut::GlobalShortcut>())
      .component(std::make_unique<framework::log::LogComponent>(log_settings(diagnostics)))
      .component(std::make_unique<framework::opener::Opener>())
      .component(
          std::make_unique<framework::single_instance::SingleInstance>(&handle_second_instance))
      .component(std::make_unique<framework::deep_link::DeepLink>())
      .component(std::make_unique<framework::notification::Notification>())
      .component(std::make_unique<framework::updater::UpdaterComponent>())
      .component(std::make_unique<framework::core::NamedComponent>("process"));
  builder.manage(AppStateLock(AppState{app_url}));
  builder.invoke_handler(&dispatch_command);
  builder.setup(
      [capture = SetupCapture{std::move(parsed_app_url), app_url, diagnostics}](
          framework::core::App& app) mutable { return setup_app(app, std::move(capture)); });
  return builder;
}

void run(ContextBody build_context) {
  framework::base::ensure_standard_streams();
  bool diagnostics = decide_diagnostics(env("BRM_DESKTOP_DEBUG"), framework::base::process_args());
  std::string app_url = resolve_app_url(env("BRM_DESKTOP_APP_URL"));
  framework::Result<framework::url::Url> parsed = parse_app_url(app_url);
  if (!parsed) {
    write_stderr_line(parsed.error());
    framework::base::end_process(1);
  }
  if (diagnostics) write_stderr_line(std::string(kDiagnosticsBanner));

  framework::core::AppBuilder builder =
      configure_framework(app_url, std::move(parsed).value(), diagnostics);

  std::optional<framework::core::AppContext> context =
      build_on_context_thread(std::move(build_context));
  if (!context) {
    write_stderr_line("failed to create the application context of the desktop framework");
    framework::base::end_process(framework::base::kFatalExitStatus);
  }

  framework::Result<framework::core::App> app = builder.build(std::move(*context));
  if (!app) {
    framework::base::fatal_error("error while running the desktop framework application: " +
                                 app.error());
  }
  app->run(&handle_run_event);
}

void run() {
  run([assets = context::local_page_assets()]() mutable {
    return context::build_context_on_thread(std::move(assets));
  });
}

}  // namespace brm
