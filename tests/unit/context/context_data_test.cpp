// Compares the whole built context data (manifests, access table, content-security policy) with
// the hand-kept lists in tests/data/context, so that a renamed command, a reordered default set
// or a changed policy source cannot pass unnoticed.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/json/writer.h"

#include "context/build_context.h"
#include "context/build_settings.h"
#include "context/local_page.h"

namespace {

// The data in the fixture's terms: names and texts only, each scope value as compact JSON.
using Values = std::vector<std::string>;

struct Permission {
  std::string id;
  Values allowed_commands;
  Values denied_commands;
  std::optional<Values> allowed_scope;
  std::optional<Values> denied_scope;
};

struct Manifest {
  std::string key;
  std::vector<Permission> permissions;
  std::optional<Values> default_set;
};

struct Entry {
  std::string origin;  // "local" or the remote pattern's text
  Values windows;
  Values webviews;
  std::optional<std::uint64_t> scope;
};

struct Key {
  std::string key;
  std::vector<Entry> entries;
};

struct Scope {
  std::string name;
  Values allow;
  Values deny;
};

struct Data {
  std::vector<Manifest> manifests;
  std::vector<Key> allowed;
  std::vector<Key> denied;
  std::vector<Scope> command_scopes;  // named by their number
  std::vector<Scope> global_scopes;
  bool has_app_manifest = false;
  std::string csp;
  Values inconsistencies;  // map keys that disagree with the key held in the value
};

// Both sides in the same compact text: the fixture's values read by the JSON library, the
// compiled ones written by the framework.
std::string compact(const nlohmann::json& value) {
  return value.dump();
}
std::string compact(const framework::json::Value& value) {
  return framework::json::write(value);
}

// The only contact with the compiled data: build the context as the program does and read it
// back in the fixture's terms.
Data compiled() {
  auto context = brm::context::build_context_on_thread(brm::context::local_page_assets());
  if (!context) throw std::runtime_error("the application context did not build");
  const auto& authority = context->access_authority;
  Data out;

  for (const auto& [key, manifest] : authority.permission_manifests()) {
    if (key != manifest.key)
      out.inconsistencies.push_back("manifest map key " + key + " holds key " + manifest.key);
    Manifest m{key, {}, manifest.default_set};
    for (const auto& [id, permission] : manifest.permissions) {
      if (id != permission.id)
        out.inconsistencies.push_back("manifest " + key + ": permission map key " + id +
                                      " holds id " + permission.id);
      Permission p{id, permission.allowed_commands, permission.denied_commands, {}, {}};
      const auto scope_values = [](const auto& values) -> std::optional<Values> {
        if (!values) return std::nullopt;
        Values texts;
        for (const auto& v : *values) texts.push_back(compact(v));
        return texts;
      };
      p.allowed_scope = scope_values(permission.allowed_scope);
      p.denied_scope = scope_values(permission.denied_scope);
      m.permissions.push_back(std::move(p));
    }
    out.manifests.push_back(std::move(m));
  }

  const auto keys = [](const framework::acl::AccessEntries& entries) {
    std::vector<Key> keys;
    for (const auto& [key, list] : entries) {
      Key k{key, {}};
      for (const auto& entry : list) {
        Entry e{entry.is_local() ? "local" : entry.remote->text(), {}, {}, entry.scope};
        for (const auto& w : entry.windows) e.windows.emplace_back(w.text());
        for (const auto& w : entry.webviews) e.webviews.emplace_back(w.text());
        k.entries.push_back(std::move(e));
      }
      keys.push_back(std::move(k));
    }
    return keys;
  };
  out.allowed = keys(authority.allowed());
  out.denied = keys(authority.denied());

  const auto plain_scope = [](std::string name, const framework::acl::AccessScope& scope) {
    Scope s{std::move(name), {}, {}};
    for (const auto& v : scope.allow) s.allow.push_back(compact(v));
    for (const auto& v : scope.deny) s.deny.push_back(compact(v));
    return s;
  };
  for (const auto& [number, s] : authority.command_scopes())
    out.command_scopes.push_back(plain_scope(std::to_string(number), s));
  for (const auto& [name, s] : authority.global_scopes())
    out.global_scopes.push_back(plain_scope(name, s));
  out.has_app_manifest = authority.has_app_manifest();
  out.csp = context->config.csp;
  return out;
}

// ---- Reading the fixture ----

std::string data_path(std::string_view name) {
  return std::string(BRM_SOURCE_DIR "/tests/data/context/") + std::string(name);
}

struct Line {
  int number;
  int indent;
  std::string text;
};

// Non-blank lines that are not comments, with their indentation.
std::vector<Line> read_lines(std::string_view name) {
  std::ifstream in(data_path(name));
  if (!in) throw std::runtime_error("cannot open " + data_path(name));
  std::vector<Line> lines;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    const auto start = text.find_first_not_of(' ');
    if (start == std::string::npos || text[start] == '#') continue;
    const auto end = text.find_last_not_of(" \r");
    lines.push_back({number, int(start), text.substr(start, end + 1 - start)});
  }
  return lines;
}

[[noreturn]] void bad_line(std::string_view file, const Line& line, std::string_view why) {
  throw std::runtime_error(std::string(file) + ":" + std::to_string(line.number) + ": " +
                           std::string(why) + ": " + line.text);
}

std::string trim(std::string_view s) {
  const auto start = s.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const auto end = s.find_last_not_of(' ');
  return std::string(s.substr(start, end + 1 - start));
}

Values fields(std::string_view s) {
  Values out;
  for (std::size_t at = 0;;) {
    const auto bar = s.find('|', at);
    out.push_back(trim(s.substr(at, bar == std::string_view::npos ? bar : bar - at)));
    if (bar == std::string_view::npos) return out;
    at = bar + 1;
  }
}

// Space-separated names; "-" is the empty list.
Values names(std::string_view s) {
  Values out;
  std::istringstream in{std::string(s)};
  for (std::string word; in >> word;) out.push_back(word);
  if (out == Values{"-"}) out.clear();
  return out;
}

std::string json_value(std::string_view file, const Line& line, std::string_view text) {
  try {
    return compact(nlohmann::json::parse(text));
  } catch (const nlohmann::json::exception& e) {
    bad_line(file, line, e.what());
  }
}

// "absent", or a JSON array whose items are the scope values.
std::optional<Values> scope_field(std::string_view file, const Line& line, std::string_view text) {
  if (text == "absent") return std::nullopt;
  const auto array = nlohmann::json::parse(text, nullptr, false);
  if (!array.is_array()) bad_line(file, line, "scope is neither absent nor a JSON array");
  Values out;
  for (const auto& v : array) out.push_back(compact(v));
  return out;
}

// The word after `head`, when the line starts with it.
std::optional<std::string> after(const Line& line, std::string_view head) {
  const std::string_view text = line.text;
  if (text == head) return std::string();
  if (text.starts_with(head) && text.size() > head.size() && text[head.size()] == ' ')
    return trim(text.substr(head.size() + 1));
  return std::nullopt;
}

std::vector<Manifest> fixture_manifests() {
  constexpr std::string_view file = "permission_manifests.txt";
  std::vector<Manifest> out;
  bool in_default_set = false;
  for (const Line& line : read_lines(file)) {
    if (auto key = after(line, "manifest"); key && line.indent == 0) {
      out.push_back({*key, {}, std::nullopt});
      in_default_set = false;
      continue;
    }
    if (out.empty()) bad_line(file, line, "outside a manifest");
    Manifest& m = out.back();
    if (in_default_set && line.indent == 4) {
      m.default_set->push_back(line.text);
      continue;
    }
    in_default_set = false;
    if (auto rest = after(line, "permission")) {
      const Values f = fields(*rest);
      if (f.size() != 5) bad_line(file, line, "a permission has five fields");
      m.permissions.push_back({f[0], names(f[1]), names(f[2]), scope_field(file, line, f[3]),
                               scope_field(file, line, f[4])});
    } else if (auto set = after(line, "default_set")) {
      if (*set == "(absent)") continue;
      m.default_set.emplace();
      if (set->empty())
        in_default_set = true;
      else if (*set != "(empty)")
        bad_line(file, line, "unknown default set form");
    } else {
      bad_line(file, line, "unknown line");
    }
  }
  return out;
}

// The remote patterns are written with the build settings as placeholders.
std::string with_build_settings(std::string text) {
  const std::pair<std::string_view, std::string_view> settings[] = {
      {"{hosted-domain}", BRM_HOSTED_DOMAIN},
      {"{preview-domain}", BRM_PREVIEW_DOMAIN},
      {"{preview-prefix-product}", BRM_PREVIEW_PREFIX_PRODUCT},
      {"{preview-prefix-repository}", BRM_PREVIEW_PREFIX_REPOSITORY},
  };
  for (const auto& [name, value] : settings)
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at))
      text.replace(at, name.size(), value);
  return text;
}

Data fixture() {
  constexpr std::string_view file = "access_table.txt";
  Data out;
  out.manifests = fixture_manifests();
  std::vector<Key>* keys = nullptr;  // the map the current key belongs to
  Scope* scope = nullptr;
  bool has_flag = false;
  for (const Line& line : read_lines(file)) {
    if (line.indent == 0) {
      keys = nullptr;
      scope = nullptr;
      if (auto key = after(line, "allowed")) {
        out.allowed.push_back({*key, {}});
        keys = &out.allowed;
      } else if (auto key = after(line, "denied")) {
        if (*key != "(empty)") {
          out.denied.push_back({*key, {}});
          keys = &out.denied;
        }
      } else if (auto none = after(line, "command_scopes")) {
        if (*none != "(empty)") bad_line(file, line, "command scopes are written as (empty)");
      } else if (auto name = after(line, "global_scope")) {
        out.global_scopes.push_back({*name, {}, {}});
        scope = &out.global_scopes.back();
      } else if (auto flag = after(line, "has_app_manifest")) {
        if (*flag != "true" && *flag != "false") bad_line(file, line, "flag is true or false");
        out.has_app_manifest = *flag == "true";
        has_flag = true;
      } else {
        bad_line(file, line, "unknown line");
      }
    } else if (auto rest = after(line, "entry"); rest && keys) {
      const Values f = fields(*rest);
      if (f.size() != 4) bad_line(file, line, "an entry has four fields");
      Entry e{with_build_settings(f[0]), names(f[1]), names(f[2]), std::nullopt};
      if (f[3] != "-") e.scope = std::stoull(f[3]);
      keys->back().entries.push_back(std::move(e));
    } else if (auto value = after(line, "allow"); value && scope) {
      scope->allow.push_back(json_value(file, line, *value));
    } else if (auto value = after(line, "deny"); value && scope) {
      scope->deny.push_back(json_value(file, line, *value));
    } else {
      bad_line(file, line, "unknown line");
    }
  }
  if (!has_flag) throw std::runtime_error(std::string(file) + ": has_app_manifest missing");

  std::ifstream in(data_path("content_security_policy.txt"), std::ios::binary);
  if (!in) throw std::runtime_error("cannot open content_security_policy.txt");
  std::ostringstream text;
  text << in.rdbuf();
  out.csp = text.str();
  if (out.csp.ends_with('\n')) out.csp.pop_back();
  return out;
}

// ---- Differences ----

using Diffs = std::vector<std::string>;

std::string list_text(const Values& values) {
  std::string out;
  for (const std::string& v : values) out += (out.empty() ? "" : " ") + v;
  return out.empty() ? "-" : out;
}

std::string entry_text(const Entry& e) {
  return e.origin + " | " + list_text(e.windows) + " | " + list_text(e.webviews) + " | " +
         (e.scope ? std::to_string(*e.scope) : "-");
}

// Item by item, so a swap names both positions and a rename names one.
template <typename T>
void compare_list(const std::string& where, const std::vector<T>& expected,
                  const std::vector<T>& actual, const std::function<std::string(const T&)>& text,
                  Diffs& diffs) {
  const std::size_t common = std::min(expected.size(), actual.size());
  for (std::size_t i = 0; i < common; ++i) {
    const std::string e = text(expected[i]), a = text(actual[i]);
    if (e != a)
      diffs.push_back(where + "[" + std::to_string(i) + "]: expected " + e + ", got " + a);
  }
  for (std::size_t i = common; i < expected.size(); ++i)
    diffs.push_back(where + "[" + std::to_string(i) + "]: missing " + text(expected[i]));
  for (std::size_t i = common; i < actual.size(); ++i)
    diffs.push_back(where + "[" + std::to_string(i) + "]: unexpected " + text(actual[i]));
}

void compare_values(const std::string& where, const Values& expected, const Values& actual,
                    Diffs& diffs) {
  compare_list<std::string>(
      where, expected, actual, [](const std::string& s) { return s; }, diffs);
}

void compare_optional(const std::string& where, const std::optional<Values>& expected,
                      const std::optional<Values>& actual, Diffs& diffs) {
  if (expected.has_value() != actual.has_value())
    diffs.push_back(where + ": expected " + (expected ? "present" : "absent") + ", got " +
                    (actual ? "present" : "absent"));
  else if (expected)
    compare_values(where, *expected, *actual, diffs);
}

// Named items: first which names are missing, extra or out of place, then each common item.
template <typename T>
void compare_named(const std::string& where, const std::vector<T>& expected,
                   const std::vector<T>& actual,
                   const std::function<const std::string&(const T&)>& name,
                   const std::function<void(const std::string&, const T&, const T&)>& contents,
                   Diffs& diffs) {
  const auto find = [&](const std::vector<T>& items, const std::string& n) -> const T* {
    for (const T& item : items)
      if (name(item) == n) return &item;
    return nullptr;
  };
  Values expected_names, actual_names;
  for (const T& e : expected) {
    expected_names.push_back(name(e));
    if (!find(actual, name(e))) diffs.push_back(where + ": missing " + name(e));
  }
  for (const T& a : actual) {
    actual_names.push_back(name(a));
    if (!find(expected, name(a))) diffs.push_back(where + ": unexpected " + name(a));
  }
  Values common_expected, common_actual;
  for (const std::string& n : expected_names)
    if (find(actual, n)) common_expected.push_back(n);
  for (const std::string& n : actual_names)
    if (find(expected, n)) common_actual.push_back(n);
  compare_values(where + " order", common_expected, common_actual, diffs);
  for (const T& e : expected)
    if (const T* a = find(actual, name(e))) contents(where + " " + name(e), e, *a);
}

Diffs compare_manifests(const Data& expected, const Data& actual) {
  Diffs diffs = actual.inconsistencies;
  compare_named<Manifest>(
      "manifest", expected.manifests, actual.manifests,
      [](const Manifest& m) -> const std::string& { return m.key; },
      [&](const std::string& where, const Manifest& e, const Manifest& a) {
        compare_named<Permission>(
            where + " permission", e.permissions, a.permissions,
            [](const Permission& p) -> const std::string& { return p.id; },
            [&](const std::string& at, const Permission& pe, const Permission& pa) {
              compare_values(at + " allowed_commands", pe.allowed_commands, pa.allowed_commands,
                             diffs);
              compare_values(at + " denied_commands", pe.denied_commands, pa.denied_commands,
                             diffs);
              compare_optional(at + " allowed_scope", pe.allowed_scope, pa.allowed_scope, diffs);
              compare_optional(at + " denied_scope", pe.denied_scope, pa.denied_scope, diffs);
            },
            diffs);
        compare_optional(where + " default_set", e.default_set, a.default_set, diffs);
      },
      diffs);
  return diffs;
}

void compare_keys(const std::string& where, const std::vector<Key>& expected,
                  const std::vector<Key>& actual, Diffs& diffs) {
  compare_named<Key>(
      where, expected, actual, [](const Key& k) -> const std::string& { return k.key; },
      [&](const std::string& at, const Key& e, const Key& a) {
        compare_list<Entry>(at + " entry", e.entries, a.entries, entry_text, diffs);
      },
      diffs);
}

void compare_scopes(const std::string& where, const std::vector<Scope>& expected,
                    const std::vector<Scope>& actual, Diffs& diffs) {
  compare_named<Scope>(
      where, expected, actual, [](const Scope& s) -> const std::string& { return s.name; },
      [&](const std::string& at, const Scope& e, const Scope& a) {
        compare_values(at + " allow", e.allow, a.allow, diffs);
        compare_values(at + " deny", e.deny, a.deny, diffs);
      },
      diffs);
}

Diffs compare_access_table(const Data& expected, const Data& actual) {
  Diffs diffs;
  compare_keys("allowed", expected.allowed, actual.allowed, diffs);
  compare_keys("denied", expected.denied, actual.denied, diffs);
  compare_scopes("command_scope", expected.command_scopes, actual.command_scopes, diffs);
  compare_scopes("global_scope", expected.global_scopes, actual.global_scopes, diffs);
  if (expected.has_app_manifest != actual.has_app_manifest)
    diffs.push_back("has_app_manifest: expected " + std::to_string(expected.has_app_manifest) +
                    ", got " + std::to_string(actual.has_app_manifest));
  return diffs;
}

// "directive; directive", each "name source source ...".
std::vector<Values> directives(std::string_view policy) {
  std::vector<Values> out;
  for (std::size_t at = 0; at <= policy.size();) {
    auto end = policy.find(';', at);
    if (end == std::string_view::npos) end = policy.size();
    out.push_back(names(policy.substr(at, end - at)));
    at = end + 1;
  }
  return out;
}

Diffs compare_policy(const std::string& expected, const std::string& actual) {
  Diffs diffs;
  if (expected == actual) return diffs;
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  diffs.push_back("policy differs from character " + std::to_string(at) + " (lengths " +
                  std::to_string(expected.size()) + " and " + std::to_string(actual.size()) +
                  "): expected \"" + expected.substr(at, 40) + "\", got \"" +
                  actual.substr(at, 40) + "\"");
  const auto e = directives(expected), a = directives(actual);
  compare_list<Values>("policy directive", e, a, list_text, diffs);
  return diffs;
}

std::string report(const Diffs& diffs) {
  std::string out = std::to_string(diffs.size()) + " difference(s) from the fixture:\n";
  for (const std::string& d : diffs) out += "  " + d + "\n";
  return out;
}

const Data& expected_data() {
  static const Data data = fixture();
  return data;
}

const Data& compiled_data() {
  static const Data data = compiled();
  return data;
}

// The fixture carries the totals the product's lists state, so a slip while editing it shows
// here rather than as a difference blamed on the code.
TEST(ContextData, FixtureHoldsTheStatedTotals) {
  const Data& f = expected_data();
  std::size_t permissions = 0, entries = 0, remote = 0;
  for (const Manifest& m : f.manifests) permissions += m.permissions.size();
  for (const Key& k : f.allowed)
    for (const Entry& e : k.entries) {
      ++entries;
      if (e.origin != "local") ++remote;
    }
  EXPECT_EQ(f.manifests.size(), 18u);
  EXPECT_EQ(permissions, 400u);
  EXPECT_EQ(f.allowed.size(), 122u);
  EXPECT_EQ(entries, 264u);
  EXPECT_EQ(remote, 126u);
  EXPECT_EQ(f.csp.size(), 330u);
  for (const Key& k : f.allowed)
    for (const Entry& e : k.entries) EXPECT_EQ(e.origin.find('{'), std::string::npos) << k.key;
}

TEST(ContextData, PermissionManifestsMatchTheFixture) {
  const Diffs diffs = compare_manifests(expected_data(), compiled_data());
  EXPECT_TRUE(diffs.empty()) << report(diffs);
}

TEST(ContextData, AccessTableMatchesTheFixture) {
  const Diffs diffs = compare_access_table(expected_data(), compiled_data());
  EXPECT_TRUE(diffs.empty()) << report(diffs);
}

TEST(ContextData, ContentSecurityPolicyMatchesTheFixture) {
  const Diffs diffs = compare_policy(expected_data().csp, compiled_data().csp);
  EXPECT_TRUE(diffs.empty()) << report(diffs);
}

// The comparison itself: a swap, a rename and a missing item each show where they are.
TEST(ContextData, DifferencesNameTheirPlace) {
  Data expected;
  expected.manifests.push_back({"m", {{"allow-a", {"a"}, {}, {}, {}}}, Values{"allow-a", "x"}});
  expected.allowed.push_back(
      {"k", {{"local", {"main"}, {}, {}}, {"https://h/*", {"main"}, {}, {}}}});
  Data actual = expected;
  std::swap(actual.allowed[0].entries[0], actual.allowed[0].entries[1]);
  actual.manifests[0].permissions[0].allowed_commands = {"b"};
  actual.manifests[0].default_set->pop_back();

  EXPECT_EQ(compare_access_table(expected, actual),
            (Diffs{"allowed k entry[0]: expected local | main | - | -, got https://h/* | main | - "
                   "| -",
                   "allowed k entry[1]: expected https://h/* | main | - | -, got local | main | - "
                   "| -"}));
  EXPECT_EQ(compare_manifests(expected, actual),
            (Diffs{"manifest m permission allow-a allowed_commands[0]: expected a, got b",
                   "manifest m default_set[1]: missing x"}));
  EXPECT_EQ(compare_policy("a b; c d", "a b; c e"),
            (Diffs{"policy differs from character 7 (lengths 8 and 8): expected \"d\", got \"e\"",
                   "policy directive[1]: expected c d, got c e"}));
}

}  // namespace
