// Runs the updater's release check, or one GET with a given body limit, against the address on
// the command line, and prints one JSON object: the outcome, the records written and the peak
// resident memory.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "framework/json/value.h"
#include "framework/json/writer.h"
#include "framework/log/log.h"
#include "framework/updater/http_client.h"
#include "framework/updater/release_check.h"
#include "framework/updater/updater_identity.h"

namespace {

class Records final : public framework::log::Logger {
 public:
  void write(framework::log::Level level, std::string_view target,
             std::string_view message) noexcept override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(std::string(framework::log::level_name(level)) + " " + std::string(target) +
                     " " + std::string(message));
  }
  framework::json::Array take() {
    std::lock_guard<std::mutex> lock(mutex_);
    framework::json::Array out;
    for (std::string& line : lines_) out.emplace_back(std::move(line));
    return out;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

std::int64_t peak_resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if (!(mode == "check" && argc == 3) && !(mode == "get" && argc == 4)) {
    std::fprintf(stderr, "usage: %s check <endpoint> | get <url> <body limit>\n", argv[0]);
    return 2;
  }
  Records records;
  framework::log::attach(records, framework::log::Level::Info);
  framework::json::Object out;
  if (mode == "check") {
    framework::updater::UpdaterSettings settings;
    settings.endpoints = {argv[2]};
    settings.current_version = framework::semver::parse("0.1.0").value();
    settings.package_kind = framework::updater::PackageKind::msi;
    auto update = framework::updater::check_for_update(settings);
    if (!update) {
      out["error"] = update.error();
    } else if (*update) {
      out["version"] = (*update)->version;
    } else {
      out["update"] = nullptr;
    }
  } else {
    auto response = framework::updater::http_get(argv[2], "application/octet-stream",
                                                 framework::updater::kUserAgent,
                                                 std::strtoull(argv[3], nullptr, 10));
    if (!response) {
      out["error"] = response.error();
    } else {
      out["status"] = static_cast<std::int64_t>(response->status);
      out["bytes"] = static_cast<std::uint64_t>(response->body.size());
      out["body_error"] = response->body_error;
    }
  }
  framework::log::detach(records);
  out["records"] = records.take();
  out["peak_kib"] = peak_resident_kib();
  std::printf("%s\n", framework::json::write(framework::json::Value(std::move(out))).c_str());
  return 0;
}
