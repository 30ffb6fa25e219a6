// Any bytes as a downloaded ZIP package: unpacking never crashes, and whatever it writes stays
// inside the folder it was given (a sibling appearing beside that folder is a failure).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "framework/updater/zip_extraction.h"

namespace {

// A private folder, removed again when the run ends.
struct Scratch {
  Scratch() {
    std::string name =
        (std::filesystem::temp_directory_path() / "brm-archive-fuzz-XXXXXX").string();
    if (!::mkdtemp(name.data())) std::abort();
    folder = name;
  }
  ~Scratch() { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

const std::filesystem::path& scratch() {
  static const Scratch instance;
  return instance.folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two levels down, so an entry that climbs one or two levels lands where it can be seen.
  const std::filesystem::path target = scratch() / "a" / "update";
  std::filesystem::create_directories(target);
  (void)framework::updater::extract_zip(std::span(data, size), target);
  for (const auto& folder : {scratch(), scratch() / "a"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path() != scratch() / "a" && entry.path() != target) std::abort();
    }
  }
  std::filesystem::remove_all(target);
  return 0;
}
