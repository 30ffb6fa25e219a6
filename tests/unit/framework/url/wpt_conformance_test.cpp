// Runs the web-platform-tests URL data sets against the parser.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include <unicode/uchar.h>

#include "framework/url/pattern/canonicalize.h"
#include "framework/url/url.h"

namespace framework::url {
namespace {

using nlohmann::json;

json load(const std::string& name) {
  std::ifstream file(std::string(BRM_TESTDATA_DIR) + "/wpt/" + name);
  EXPECT_TRUE(file.good()) << name;
  return json::parse(file);
}

// The URL API's getters, built from the parsed record.
json api_view(const Url& url) {
  const std::string hostname(url.host().value_or(""));
  const std::string port = url.port() ? std::to_string(*url.port()) : "";
  const std::string query(url.query().value_or(""));
  const std::string fragment(url.fragment().value_or(""));
  return json{
      {"href", std::string(url.href())},
      {"protocol", std::string(url.scheme()) + ":"},
      {"username", std::string(url.username())},
      {"password", std::string(url.password())},
      {"host", port.empty() ? hostname : hostname + ":" + port},
      {"hostname", hostname},
      {"port", port},
      {"pathname", std::string(url.path())},
      {"search", query.empty() ? "" : "?" + query},
      {"hash", fragment.empty() ? "" : "#" + fragment},
      {"origin", url.origin()},
  };
}

TEST(UrlWpt, UrlTestData) {
  int passed = 0;
  int total = 0;
  for (const json& test : load("urltestdata.json")) {
    if (!test.is_object()) continue;
    ++total;
    const std::string input = test["input"];
    std::optional<Url> base;
    if (!test["base"].is_null()) {
      auto parsed_base = parse(test["base"].get<std::string>());
      ASSERT_TRUE(parsed_base.ok()) << "base of " << input;
      base = *parsed_base;
    }
    auto result = parse(input, base ? &*base : nullptr);
    std::string problem;
    if (test.contains("failure")) {
      if (result.ok()) problem = "parsed as " + std::string(result->href()) + ", expected failure";
    } else if (!result.ok()) {
      problem = "failed with \"" + result.error() + "\"";
    } else {
      const json actual = api_view(*result);
      for (const auto& [key, value] : actual.items()) {
        if (test.contains(key) && test[key] != value) {
          problem += key + ": got " + value.dump() + " expected " + test[key].dump() + "; ";
        }
      }
    }
    if (problem.empty()) {
      ++passed;
    } else {
      ADD_FAILURE() << json(input).dump() << " base " << test["base"].dump() << ": " << problem;
    }
  }
  std::cout << "urltestdata.json: " << passed << " / " << total << " passed\n";
  EXPECT_EQ(passed, total);
}

// Inputs whose expected output comes from IDNA mapping data newer than the ICU we link:
// U+1E9E maps to U+00DF from Unicode 15.1 on; the others changed status in Unicode 16.0.
int needed_unicode_version(const std::string& input) {
  static const std::set<std::string> unicode_15_1 = {"\u1E9E.com", "\u1E9E.foo.com"};
  static const std::set<std::string> unicode_16 = {"look\u180Eout.net", "look\u206Bout.net",
                                                   "\u04C0.com", "\U0002F868.com", "\u2183.com"};
  if (unicode_15_1.count(input)) return 1501;
  if (unicode_16.count(input)) return 1600;
  return 0;
}

int icu_unicode_version() {
  UVersionInfo version;
  u_getUnicodeVersion(version);
  return version[0] * 100 + version[1];
}

TEST(UrlWpt, ToAscii) {
  int passed = 0;
  int total = 0;
  int skipped = 0;
  for (const json& test : load("toascii.json")) {
    if (!test.is_object()) continue;
    const std::string input = test["input"];
    if (needed_unicode_version(input) > icu_unicode_version()) {
      std::cout << "skipped (needs newer Unicode IDNA data than ICU's): " << json(input).dump()
                << "\n";
      ++skipped;
      continue;
    }
    ++total;
    auto result = parse("https://" + input + "/x");
    auto hostname = pattern::canonicalize_hostname(input, "https");
    std::string problem;
    if (test["output"].is_null()) {
      if (result.ok()) problem = "parsed as " + std::string(result->href());
      if (hostname.ok()) problem += " hostname canonicalised to " + *hostname;
    } else {
      const std::string expected = test["output"];
      if (!result.ok()) {
        problem = "failed with \"" + result.error() + "\"";
      } else if (result->host() != expected || result->path() != "/x") {
        problem = "got " + std::string(result->href());
      }
      if (!hostname.ok() || *hostname != expected) problem += " hostname canonicalisation differs";
    }
    if (problem.empty()) {
      ++passed;
    } else {
      ADD_FAILURE() << json(input).dump() << ": " << problem;
    }
  }
  std::cout << "toascii.json: " << passed << " / " << total << " passed, " << skipped
            << " skipped\n";
  EXPECT_EQ(passed, total);
}

}  // namespace
}  // namespace framework::url
