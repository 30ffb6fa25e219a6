// Runs every case of the web-platform-tests URL pattern data.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "framework/url/pattern/url_pattern.h"
#include "framework/url/url.h"

namespace framework::url::pattern {
namespace {

using nlohmann::json;

constexpr const char* kComponents[] = {"protocol", "username", "password", "hostname",
                                       "port",     "pathname", "search",   "hash"};

// The data holds lone UTF-16 surrogates, which a JavaScript string keeps and a scalar value
// string turns into U+FFFD; the JSON reader rejects them, so they are replaced first.
std::string replace_lone_surrogates(const std::string& text) {
  const auto surrogate_at = [&](std::size_t i, char low, char high) {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return false;
    const char a = static_cast<char>(std::tolower(text[i + 2]));
    const char b = static_cast<char>(std::tolower(text[i + 3]));
    return a == 'd' && b >= low && b <= high;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out += "\\\\";
      ++i;
      continue;
    }
    if (surrogate_at(i, '8', 'b')) {
      if (surrogate_at(i + 6, 'c', 'f')) {
        out.append(text, i, 12);
        i += 11;
      } else {
        out += "\\ufffd";
        i += 5;
      }
      continue;
    }
    if (surrogate_at(i, 'c', 'f')) {
      out += "\\ufffd";
      i += 5;
      continue;
    }
    out += text[i];
  }
  return out;
}

json load_cases() {
  std::ifstream file(std::string(BRM_TESTDATA_DIR) + "/wpt/urlpatterntestdata.json");
  std::stringstream text;
  text << file.rdbuf();
  return json::parse(replace_lone_surrogates(text.str()));
}

// A JavaScript value converted to a USVString, as the bindings do for a string argument.
std::string to_string_argument(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_object()) return "[object Object]";
  return value.dump();
}

PatternInit to_init(const json& object) {
  PatternInit init;
  const auto take = [&](const char* key, std::optional<std::string>& field) {
    if (object.contains(key)) field = to_string_argument(object[key]);
  };
  take("protocol", init.protocol);
  take("username", init.username);
  take("password", init.password);
  take("hostname", init.hostname);
  take("port", init.port);
  take("pathname", init.pathname);
  take("search", init.search);
  take("hash", init.hash);
  take("baseURL", init.base_url);
  return init;
}

// new URLPattern(...args), with the two overloads told apart as the bindings do.
Result<UrlPattern> construct(const json& args) {
  const json input = args.empty() ? json::object() : args[0];
  std::optional<std::string> base;
  PatternOptions options;
  if (args.size() >= 3 || (args.size() == 2 && !args[1].is_object())) {
    base = to_string_argument(args[1]);
    if (args.size() >= 3 && args[2].is_object()) {
      options.ignore_case = args[2].value("ignoreCase", false);
    }
  } else if (args.size() == 2) {
    options.ignore_case = args[1].value("ignoreCase", false);
  }
  if (input.is_object()) {
    if (base) return make_error("a base URL cannot go with a dictionary");
    return UrlPattern::create(to_init(input), options);
  }
  return UrlPattern::create(to_string_argument(input), base, options);
}

std::string_view component_of(const UrlPattern& p, const std::string& name) {
  if (name == "protocol") return p.protocol();
  if (name == "username") return p.username();
  if (name == "password") return p.password();
  if (name == "hostname") return p.hostname();
  if (name == "port") return p.port();
  if (name == "pathname") return p.pathname();
  if (name == "search") return p.search();
  return p.hash();
}

const ComponentResult& result_of(const MatchResult& m, const std::string& name) {
  if (name == "protocol") return m.protocol;
  if (name == "username") return m.username;
  if (name == "password") return m.password;
  if (name == "hostname") return m.hostname;
  if (name == "port") return m.port;
  if (name == "pathname") return m.pathname;
  if (name == "search") return m.search;
  return m.hash;
}

bool contains(const json& list, const std::string& name) {
  if (!list.is_array()) return false;
  for (const json& item : list) {
    if (item == name) return true;
  }
  return false;
}

// What the test harness expects of a component the case does not spell out.
std::string default_component(const json& entry, const std::string& name) {
  if (contains(entry.value("exactly_empty_components", json::array()), name)) return "";
  const json& args = entry["pattern"];
  const json first = args.empty() ? json::object() : args[0];
  std::optional<std::string> base_url;
  if (first.is_object() && first.contains("baseURL")) {
    base_url = first["baseURL"].get<std::string>();
  } else if (first.is_string() && args.size() > 1 && args[1].is_string()) {
    base_url = args[1].get<std::string>();
  }
  if (first.is_object() && first.contains(name) && !first[name].get<std::string>().empty()) {
    return first[name].get<std::string>();
  }
  static const std::map<std::string, std::vector<std::string>> earlier = {
      {"protocol", {}},
      {"username", {}},
      {"password", {}},
      {"hostname", {"protocol"}},
      {"port", {"protocol", "hostname"}},
      {"pathname", {"protocol", "hostname", "port"}},
      {"search", {"protocol", "hostname", "port", "pathname"}},
      {"hash", {"protocol", "hostname", "port", "pathname", "search"}},
  };
  bool earlier_given = false;
  for (const std::string& e : earlier.at(name)) {
    earlier_given = earlier_given || (first.is_object() && first.contains(e));
  }
  if (base_url && !earlier_given && name != "username" && name != "password") {
    Result<Url> base = parse(*base_url);
    if (!base) return "*";
    if (name == "protocol") return std::string(base->scheme());
    if (name == "hostname") return std::string(base->host().value_or(""));
    if (name == "port") return base->port() ? std::to_string(*base->port()) : "";
    if (name == "pathname") return std::string(base->path());
    if (name == "search") return std::string(base->query().value_or(""));
    if (name == "hash") return std::string(base->fragment().value_or(""));
  }
  return "*";
}

// Runs pattern.exec(...inputs): an error, no match, or the match.
Result<std::optional<MatchResult>> run_exec(const UrlPattern& pattern, const json& inputs) {
  const json input = inputs.empty() ? json::object() : inputs[0];
  std::optional<std::string> base;
  if (inputs.size() >= 2) base = to_string_argument(inputs[1]);
  if (input.is_object()) return pattern.exec(to_init(input), base);
  return pattern.exec(to_string_argument(input), base);
}

// Checks one case; returns an empty string when it passes, else what differed.
std::string check_case(const json& entry) {
  Result<UrlPattern> pattern = construct(entry["pattern"]);
  const json expected_obj = entry.value("expected_obj", json::object());
  if (expected_obj == "error") {
    return pattern ? "constructed, expected an error" : "";
  }
  if (!pattern) return "constructor failed: " + pattern.error();
  for (const std::string name : kComponents) {
    const std::string expected = expected_obj.contains(name) ? expected_obj[name].get<std::string>()
                                                             : default_component(entry, name);
    if (component_of(*pattern, name) != expected) {
      return name + " is \"" + std::string(component_of(*pattern, name)) + "\", expected \"" +
             expected + "\"";
    }
  }
  if (!entry.contains("expected_match")) return "";
  const json& expected_match = entry["expected_match"];
  const json inputs = entry.value("inputs", json::array());
  Result<std::optional<MatchResult>> result = run_exec(*pattern, inputs);
  if (expected_match == "error") return result ? "exec succeeded, expected an error" : "";
  if (!result) return "exec failed: " + result.error();

  // test() must agree with exec().
  const json input = inputs.empty() ? json::object() : inputs[0];
  std::optional<std::string> base;
  if (inputs.size() >= 2) base = to_string_argument(inputs[1]);
  const bool tested = input.is_object() ? pattern->test(to_init(input), base).value()
                                        : pattern->test(to_string_argument(input), base);
  if (tested != result->has_value()) return "test() disagrees with exec()";

  if (expected_match.is_null()) return result->has_value() ? "matched, expected no match" : "";
  if (!result->has_value()) return "no match, expected a match";
  const json empty_components = entry.value("exactly_empty_components", json::array());
  for (const std::string name : kComponents) {
    json expected;
    if (expected_match.contains(name)) {
      expected = expected_match[name];
    } else {
      expected = {{"input", ""}, {"groups", json::object()}};
      if (!contains(empty_components, name)) expected["groups"]["0"] = "";
    }
    const ComponentResult& got = result_of(**result, name);
    json groups = json::object();
    for (const auto& [key, value] : got.groups) {
      groups[key] = value ? json(*value) : json(nullptr);
    }
    const json actual = {{"input", got.input}, {"groups", groups}};
    if (actual != expected)
      return name + " result " + actual.dump() + ", expected " + expected.dump();
  }
  return "";
}

TEST(UrlPatternConformance, EveryCaseOfTheWebPlatformTestData) {
  const json cases = load_cases();
  ASSERT_TRUE(cases.is_array());
  std::size_t passed = 0;
  for (const json& entry : cases) {
    const std::string failure = check_case(entry);
    if (failure.empty()) {
      ++passed;
    } else {
      ADD_FAILURE() << entry.dump() << "\n  " << failure;
    }
  }
  std::printf("URL pattern conformance: %zu passed of %zu\n", passed, cases.size());
  EXPECT_EQ(passed, cases.size());
}

}  // namespace
}  // namespace framework::url::pattern
