// The resolved access table: which web content, in which window, may call which command.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/acl/label_pattern.h"
#include "framework/acl/remote_url_pattern.h"
#include "framework/json/value.h"

namespace framework::acl {

struct AccessScope {
  std::vector<json::Value> allow;
  std::vector<json::Value> deny;

  friend bool operator==(const AccessScope&, const AccessScope&) = default;
};

// One grant under a command key.
struct AccessEntry {
  std::optional<RemoteUrlPattern> remote;  // absent: the framework's built-in local content
  std::vector<LabelPattern> windows;
  std::vector<LabelPattern> webviews;
  std::optional<std::uint64_t> scope;  // key into command_scopes

  bool is_local() const { return !remote.has_value(); }
  friend bool operator==(const AccessEntry&, const AccessEntry&) = default;
};

using AccessEntries = std::map<std::string, std::vector<AccessEntry>, std::less<>>;

struct AccessTable {
  AccessEntries allowed;
  AccessEntries denied;
  std::map<std::uint64_t, AccessScope> command_scopes;
  std::map<std::string, AccessScope, std::less<>> global_scopes;  // by component name
  bool has_app_manifest = false;

  friend bool operator==(const AccessTable&, const AccessTable&) = default;
};

}  // namespace framework::acl
