#include "framework/url/pattern/regexp.h"

#include <string>

#include "framework/url/pattern/ecmascript_regexp.h"
#include "framework/url/pattern/pcre2_library.h"

namespace framework::url::pattern {
namespace {

// Bounds the work of one match so a pathological expression fails to match instead of hanging.
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 10'000;

// Only a compiled expression is matched, and compiling opened the library.
const Pcre2Library& opened() {
  return **pcre2_library();
}

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { opened().match_data_free(data); }
};
using MatchDataPtr = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

const pcre2_match_context* match_context() {
  static pcre2_match_context* const context = [] {
    const Pcre2Library& pcre2 = opened();
    pcre2_match_context* c = pcre2.match_context_create(nullptr);
    pcre2.set_match_limit(c, kMatchLimit);
    pcre2.set_depth_limit(c, kDepthLimit);
    return c;
  }();
  return context;
}

int run(const pcre2_code* code, std::string_view subject, pcre2_match_data* data) {
  return opened().match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                        data, const_cast<pcre2_match_context*>(match_context()));
}

}  // namespace

Result<Regexp> Regexp::compile(std::string_view ecmascript_source, bool ignore_case) {
  Result<TranslatedRegexp> translated = translate_ecmascript_regexp(ecmascript_source, ignore_case);
  if (!translated) return std::move(translated).take_error();
  const Result<const Pcre2Library*> library = pcre2_library();
  if (!library) {
    return make_error("regular expressions are not available: " + library.error());
  }
  const Pcre2Library& pcre2 = **library;
  const std::string& source = translated->source;
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  const std::uint32_t options =
      PCRE2_UTF | PCRE2_MATCH_UNSET_BACKREF | (ignore_case ? PCRE2_CASELESS : 0);
  pcre2_code* code = pcre2.compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                                   options, &error_code, &error_offset, nullptr);
  if (code == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2.get_error_message(error_code, message, sizeof message);
    return make_error("invalid regular expression: " +
                      std::string(reinterpret_cast<const char*>(message)));
  }
  // No JIT: its compile step was the dearest part of building a pattern, the texts matched
  // are short components, and the interpreter gives the same results.
  Regexp regexp;
  regexp.code_ = std::shared_ptr<pcre2_real_code_8>(code, pcre2.code_free);
  const auto number = [&](const std::string& name) {
    return static_cast<std::uint32_t>(
        pcre2.substring_number_from_name(code, reinterpret_cast<PCRE2_SPTR>(name.c_str())));
  };
  for (std::uint32_t i = 1; i <= translated->capture_count; ++i) {
    regexp.captures_.push_back(number(std::string("c").append(std::to_string(i))));
  }
  for (const EmptyIterationCheck& check : translated->empty_checks) {
    regexp.empty_checks_.push_back({number(check.span), check.first, check.last});
  }
  return regexp;
}

bool Regexp::matches(std::string_view subject) const {
  // One pair of offsets is enough to learn whether it matched.
  thread_local const MatchDataPtr data(opened().match_data_create(1, nullptr));
  return run(code_.get(), subject, data.get()) >= 0;
}

bool Regexp::exec(std::string_view subject,
                  std::vector<std::optional<std::string_view>>& groups) const {
  const MatchDataPtr data(opened().match_data_create_from_pattern(code_.get(), nullptr));
  const int rc = run(code_.get(), subject, data.get());
  groups.clear();
  if (rc < 0) return false;
  const PCRE2_SIZE* ovector = opened().get_ovector_pointer(data.get());
  const auto span = [&](std::uint32_t n) -> std::optional<std::string_view> {
    if (static_cast<int>(n) >= rc || ovector[2 * n] == PCRE2_UNSET) return std::nullopt;
    return subject.substr(ovector[2 * n], ovector[2 * n + 1] - ovector[2 * n]);
  };
  for (std::uint32_t n : captures_) groups.push_back(span(n));
  for (const EmptyCheck& check : empty_checks_) {
    const std::optional<std::string_view> iteration = span(check.span);
    if (!iteration || !iteration->empty()) continue;
    for (std::uint32_t i = check.first; i <= check.last; ++i) groups[i - 1].reset();
  }
  return true;
}

}  // namespace framework::url::pattern
