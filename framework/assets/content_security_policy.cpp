#include "framework/assets/content_security_policy.h"

#include <vector>

#include "framework/assets/ascii_case.h"

namespace framework::assets {
namespace {

constexpr std::string_view kSpace = " \t\n\f\r";

std::string_view trim(std::string_view s) {
  const std::size_t b = s.find_first_not_of(kSpace);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(kSpace) - b + 1);
}

std::string_view directive_name(std::string_view directive) {
  return directive.substr(0, directive.find_first_of(kSpace));
}

}  // namespace

std::string add_sources(std::string_view policy, std::string_view directive,
                        std::span<const std::string_view> sources) {
  std::vector<std::string> directives;
  std::size_t start = 0;
  while (start <= policy.size()) {
    const std::size_t semi = policy.find(';', start);
    const std::string_view part = trim(policy.substr(start, semi - start));
    if (!part.empty()) directives.emplace_back(part);
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }

  std::string* target = nullptr;
  std::string_view fallback;
  for (std::string& d : directives) {
    if (equals_ignoring_ascii_case(directive_name(d), directive) && target == nullptr) target = &d;
    if (equals_ignoring_ascii_case(directive_name(d), "default-src") && fallback.empty())
      fallback = d;
  }
  if (target == nullptr) {
    std::string added(directive);
    if (!fallback.empty()) added += fallback.substr(directive_name(fallback).size());
    directives.push_back(std::move(added));
    target = &directives.back();
  }
  for (std::string_view source : sources) {
    *target += ' ';
    *target += source;
  }

  std::string out;
  for (const std::string& d : directives) {
    if (!out.empty()) out += "; ";
    out += d;
  }
  return out;
}

}  // namespace framework::assets
