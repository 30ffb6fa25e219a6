// A semantic version: Semantic Versioning 2.0.0
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/result.h"

namespace framework::semver {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre;    // pre-release identifiers, without the "-"
  std::vector<std::string> build;  // build-metadata identifiers, without the "+"

  friend bool operator==(const Version&, const Version&) = default;
};

// Strict SemVer 2.0.0 text: no leading "v", no surrounding space, no leading zeros in numbers.
[[nodiscard]] Result<Version> parse(std::string_view text);

// The canonical text, e.g. "1.2.3-rc.1+build.5".
std::string to_string(const Version& version);

// SemVer precedence: build metadata is ignored.
std::strong_ordering compare_precedence(const Version& a, const Version& b);

// Precedence, then build metadata as a last tie-break: no metadata sorts below any, identifiers
// compare left to right (numbers by value, leading zeros ignored, the longer text wins a tie;
// numbers below other text), and a list that runs out first is lower. Zero only for equal values.
std::strong_ordering compare(const Version& a, const Version& b);

}  // namespace framework::semver
