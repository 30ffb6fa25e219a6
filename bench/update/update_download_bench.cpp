// One update check, download and signature check, as the updater runs them, against the
// endpoint and key given on the command line. Prints seconds per phase and the peak resident
// memory, for run_update_bench.py.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "framework/updater/http_client.h"
#include "framework/updater/minisign.h"
#include "framework/updater/release_check.h"
#include "framework/updater/updater_identity.h"

namespace {

// Returns the peak resident set in KiB. The VmHWM line reads like "VmHWM:   12345 kB": stol skips
// the spaces after the six-character prefix and stops at " kB". Returns -1 when no such line is
// read.
long peak_resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Seconds since start as a double, on the monotonic clock, so clock adjustments cannot skew a
// phase.
double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <endpoint> <pubkey base64>\n", argv[0]);
    return 2;
  }
  framework::updater::UpdaterSettings settings;
  settings.endpoints = {argv[1]};
  settings.pubkey = argv[2];
  // With the current version fixed at 0.1.0, any newer release the endpoint offers counts as an
  // update.
  settings.current_version = framework::semver::parse("0.1.0").value();
  settings.package_kind = framework::updater::PackageKind::msi;

  const auto start = std::chrono::steady_clock::now();
  auto update = framework::updater::check_for_update(settings);
  // Two ways out: the check failed (its error is printed), or it succeeded but the inner value is
  // empty because there is no update.
  if (!update || !*update) {
    std::fprintf(stderr, "check: %s\n", update ? "no update" : update.error().c_str());
    return 1;
  }
  const double check = since(start);
  const auto download_start = std::chrono::steady_clock::now();
  // The body is capped at kPackageBodyLimit. Only status 200 counts as a download; any other
  // status or a transport failure exits with 1.
  auto response = framework::updater::http_get((*update)->download_url, "application/octet-stream",
                                               framework::updater::kUserAgent,
                                               framework::updater::kPackageBodyLimit);
  if (!response || response->status != 200) {
    std::fprintf(stderr, "download failed\n");
    return 1;
  }
  const double download = since(download_start);
  const auto verify_start = std::chrono::steady_clock::now();
  // The verify time is taken whether or not the signature holds, but it is printed only on
  // success.
  framework::Status verified = framework::updater::verify_package_signature(
      response->body, (*update)->signature, settings.pubkey);
  const double verify = since(verify_start);
  if (!verified) {
    std::fprintf(stderr, "verify: %s\n", verified.error().c_str());
    return 1;
  }
  // One JSON line. Peak memory is read last, so it covers the check, the download and the verify.
  std::printf(
      "{\"bytes\": %zu, \"check_s\": %.6f, \"download_s\": %.6f, \"verify_s\": %.6f, "
      "\"peak_kib\": %ld}\n",
      response->body.size(), check, download, verify, peak_resident_kib());
  return 0;
}
