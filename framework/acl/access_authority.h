// The command-access authority: the permission manifests and the resolved access table, and the
// check every command from web content passes before a handler runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/acl/access_table.h"
#include "framework/acl/permission_manifest.h"
#include "framework/base/result.h"

namespace framework::url {
class Url;
}

namespace framework::acl {

// Where a call comes from: the framework's built-in local content, or a page at an address.
class CallOrigin {
 public:
  static CallOrigin local() { return CallOrigin(nullptr); }
  // `page` must outlive the check.
  static CallOrigin remote(const url::Url& page) { return CallOrigin(&page); }

  bool is_local() const { return page_ == nullptr; }
  const url::Url& page() const { return *page_; }

 private:
  explicit CallOrigin(const url::Url* page) : page_(page) {}
  const url::Url* page_;
};

// The framework's own transport command that skips the table. Our transport has none; a runtime
// that adds one names it here.
inline constexpr std::string_view kChannelFetchCommand{};

// "Command " + key + " not allowed by ACL"
std::string refusal_text(std::string_view key);

class AccessAuthority {
 public:
  AccessAuthority() = default;
  AccessAuthority(PermissionManifests manifests, AccessTable table);

  // The entries of `allowed` that admit the call; empty when the key is denied or absent.
  std::vector<const AccessEntry*> resolve_access(std::string_view key, std::string_view window,
                                                 std::string_view webview,
                                                 const CallOrigin& origin) const;

  // Admits or refuses one call; allocates only to build a refusal.
  Status check(std::string_view key, std::string_view window, std::string_view webview,
               const CallOrigin& origin) const;

  const PermissionManifests& permission_manifests() const { return manifests_; }
  const AccessEntries& allowed() const { return table_.allowed; }
  const AccessEntries& denied() const { return table_.denied; }
  const std::map<std::uint64_t, AccessScope>& command_scopes() const {
    return table_.command_scopes;
  }
  const std::map<std::string, AccessScope, std::less<>>& global_scopes() const {
    return table_.global_scopes;
  }
  bool has_app_manifest() const { return table_.has_app_manifest; }

  friend bool operator==(const AccessAuthority& a, const AccessAuthority& b) {
    return a.manifests_ == b.manifests_ && a.table_ == b.table_;
  }

 private:
  static bool admits(const AccessEntry& entry, std::string_view window, std::string_view webview,
                     const CallOrigin& origin);

  PermissionManifests manifests_;
  AccessTable table_;
};

}  // namespace framework::acl
