#include "runtime/gtk/portal_shortcuts.h"

#include <unistd.h>

#include <cctype>
#include <exception>
#include <utility>

#include "framework/base/fatal.h"
#include "runtime/gtk/signal_subscription.h"

namespace runtime::gtk {
namespace {

using framework::make_error;
using framework::Result;
using framework::Status;

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcuts = "org.freedesktop.portal.GlobalShortcuts";
// The portal's answer normally comes at once; a desktop that asks the user first is given time.
constexpr guint kAnswerTimeoutMs = 30000;

std::string text_of(GError* error) {
  if (g_dbus_error_is_remote_error(error)) g_dbus_error_strip_remote_error(error);
  return error->message;
}

// A portal request answers through the Response signal of a Request object whose path the
// caller knows beforehand from its own bus name and the token it passes.
std::string request_path(GDBusConnection* bus, const std::string& token) {
  std::string sender = g_dbus_connection_get_unique_name(bus) + 1;  // without the ':'
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

std::string new_token() {
  static unsigned n = 0;
  return "brm" + std::to_string(getpid()) + "_" + std::to_string(++n);
}

struct Answer {
  bool done = false;
  guint32 response = 2;
  GVariant* results = nullptr;  // taken over by request() once the wait is over
};

void on_response(GDBusConnection*, const char*, const char*, const char*, const char*,
                 GVariant* parameters, gpointer data) {
  auto& a = *static_cast<Answer*>(data);
  if (a.done) return;
  a.done = true;
  g_variant_get(parameters, "(u@a{sv})", &a.response, &a.results);
}

// Calls `method` with `parameters` (whose options must carry `token` as handle_token) and
// waits, on a context of its own so nothing else of the program runs meanwhile, for the
// Response. The results on success, else the error text.
Result<GVariant*> request(GDBusConnection* bus, const char* method, GVariant* parameters,
                          const std::string& token, const std::string& missing) {
  g_autoptr(GMainContext) context = g_main_context_new();
  g_main_context_push_thread_default(context);
  Answer answer;
  auto subscribe = [&](const std::string& path) {
    return SignalSubscription(
        bus, g_dbus_connection_signal_subscribe(
                 bus, kPortal, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
                 G_DBUS_SIGNAL_FLAGS_NONE, on_response, &answer, nullptr));
  };
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply = nullptr;
  {
    std::string path = request_path(bus, token);
    SignalSubscription subscription = subscribe(path);
    reply = g_dbus_connection_call_sync(bus, kPortal, kPortalPath, kShortcuts, method, parameters,
                                        G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
                                        static_cast<int>(kAnswerTimeoutMs), nullptr, &error);
    if (reply) {
      const char* handle = nullptr;
      g_variant_get(reply, "(&o)", &handle);
      if (path != handle) {  // a portal that names the request itself
        subscription = {};
        path = handle;
        subscription = subscribe(path);
      }
      bool timed_out = false;
      g_autoptr(GSource) timeout = g_timeout_source_new(kAnswerTimeoutMs);
      g_source_set_callback(
          timeout,
          +[](gpointer data) {
            *static_cast<bool*>(data) = true;
            return G_SOURCE_REMOVE;
          },
          &timed_out, nullptr);
      g_source_attach(timeout, context);
      while (!answer.done && !timed_out) g_main_context_iteration(context, TRUE);
      g_source_destroy(timeout);
    }
  }  // unsubscribed while the context is still the thread's default
  g_main_context_pop_thread_default(context);
  g_autoptr(GVariant) results = g_steal_pointer(&answer.results);

  if (!reply) return make_error(missing + text_of(error));
  if (!answer.done) return make_error("the desktop portal did not answer " + std::string(method));
  if (answer.response != 0)
    return make_error(std::string("the desktop portal refused ") + method +
                      (answer.response == 1 ? " (cancelled by the user)" : ""));
  return g_steal_pointer(&results);
}

// Ids and texts from the combination itself: this runtime does not know what a shortcut does.
PortalShortcuts::Shortcut shortcut_of(const framework::core::Hotkey& hotkey) {
  PortalShortcuts::Shortcut s;
  struct Modifier {
    framework::core::HotkeyModifier bit;
    const char* trigger;
    const char* text;
  };
  for (const Modifier& m : {Modifier{framework::core::HotkeyModifier::control, "CTRL", "Ctrl"},
                            Modifier{framework::core::HotkeyModifier::shift, "SHIFT", "Shift"},
                            Modifier{framework::core::HotkeyModifier::alt, "ALT", "Alt"},
                            Modifier{framework::core::HotkeyModifier::super, "LOGO", "Super"}}) {
    if (!(hotkey.modifiers & static_cast<std::uint8_t>(m.bit))) continue;
    s.trigger += std::string(m.trigger) + "+";
    s.description += std::string(m.text) + "+";
    s.id += std::string(m.text) + "-";
  }
  const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(hotkey.key)));
  s.trigger += key;
  s.description += hotkey.key;
  s.id += key;
  for (char& c : s.id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void close_session(GDBusConnection* bus, const std::string& session) {
  if (session.empty()) return;
  g_dbus_connection_call(bus, kPortal, session.c_str(), "org.freedesktop.portal.Session", "Close",
                         nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

}  // namespace

PortalShortcuts::~PortalShortcuts() {
  if (!bus_.get()) return;
  activated_ = {};
  deactivated_ = {};
  close_session(bus_.get(), session_);
}

Result<framework::core::HotkeyId> PortalShortcuts::add(
    const framework::core::Hotkey& hotkey,
    std::function<void(framework::core::HotkeyState)> on_event) {
  Shortcut shortcut = shortcut_of(hotkey);
  for (const auto& [id, s] : shortcuts_)
    if (s.id == shortcut.id) return make_error(framework::core::kHotkeyHeldElsewhere);
  if (!bus_.get()) {
    g_autoptr(GError) error = nullptr;
    bus_ = ObjectRef<GDBusConnection>(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    GDBusConnection* bus = bus_.get();
    if (!bus) return make_error("global shortcuts need a session bus: " + text_of(error));
    // On the loop's own context: presses arrive like any other event. Only the portal's own
    // signals count: any other program on the session bus may send one of the same name.
    activated_ =
        SignalSubscription(bus, g_dbus_connection_signal_subscribe(
                                    bus, kPortal, kShortcuts, "Activated", kPortalPath, nullptr,
                                    G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr));
    deactivated_ =
        SignalSubscription(bus, g_dbus_connection_signal_subscribe(
                                    bus, kPortal, kShortcuts, "Deactivated", kPortalPath, nullptr,
                                    G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr));
  }
  std::map<framework::core::HotkeyId, Shortcut> wanted = shortcuts_;
  const framework::core::HotkeyId id = next_id_;
  shortcut.on_event = std::move(on_event);
  wanted.emplace(id, std::move(shortcut));
  if (Status bound = bind(wanted); !bound) return std::move(bound).take_error();
  ++next_id_;
  shortcuts_ = std::move(wanted);
  return id;
}

Status PortalShortcuts::remove(framework::core::HotkeyId id) {
  auto it = shortcuts_.find(id);
  if (it == shortcuts_.end()) return make_error("no shortcut with id " + std::to_string(id));
  std::map<framework::core::HotkeyId, Shortcut> rest = shortcuts_;
  rest.erase(id);
  if (rest.empty()) {
    close_session(bus_.get(), session_);
    session_.clear();
  } else if (Status bound = bind(rest); !bound) {
    return bound;
  }
  shortcuts_ = std::move(rest);
  return {};
}

Status PortalShortcuts::bind(const std::map<framework::core::HotkeyId, Shortcut>& shortcuts) {
  const std::string missing =
      "global shortcuts need an X11 display or the desktop portal's GlobalShortcuts: ";
  const std::string create_token = new_token();
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token",
                        g_variant_new_string(create_token.c_str()));
  g_variant_builder_add(&options, "{sv}", "session_handle_token",
                        g_variant_new_string(new_token().c_str()));
  Result<GVariant*> created = request(bus_.get(), "CreateSession",
                                      g_variant_new("(a{sv})", &options), create_token, missing);
  if (!created) return std::move(created).take_error();
  g_autoptr(GVariant) created_results = created.value();
  const char* session = nullptr;
  // Given as a string by the portal, though it is an object path.
  if (!g_variant_lookup(created_results, "session_handle", "&s", &session) &&
      !g_variant_lookup(created_results, "session_handle", "&o", &session))
    return make_error("the desktop portal made no shortcut session");
  const std::string new_session = session;

  const std::string bind_token = new_token();
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
  for (const auto& [id, s] : shortcuts) {
    GVariantBuilder info;
    g_variant_builder_init(&info, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&info, "{sv}", "description",
                          g_variant_new_string(s.description.c_str()));
    g_variant_builder_add(&info, "{sv}", "preferred_trigger",
                          g_variant_new_string(s.trigger.c_str()));
    g_variant_builder_add(&list, "(sa{sv})", s.id.c_str(), &info);
  }
  GVariantBuilder bind_options;
  g_variant_builder_init(&bind_options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&bind_options, "{sv}", "handle_token",
                        g_variant_new_string(bind_token.c_str()));
  Result<GVariant*> bound =
      request(bus_.get(), "BindShortcuts",
              g_variant_new("(oa(sa{sv})sa{sv})", new_session.c_str(), &list, "", &bind_options),
              bind_token, missing);
  if (!bound) {
    close_session(bus_.get(), new_session);
    return std::move(bound).take_error();
  }
  g_autoptr(GVariant) bound_results = bound.value();
  // The user may have left some out.
  g_autoptr(GVariant) granted =
      g_variant_lookup_value(bound_results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
  if (granted) {
    for (const auto& [id, s] : shortcuts) {
      bool found = false;
      for (gsize i = 0, n = g_variant_n_children(granted); i < n && !found; ++i) {
        const char* name = nullptr;
        g_variant_get_child(granted, i, "(&s@a{sv})", &name, nullptr);
        found = s.id == name;
      }
      if (!found) {
        close_session(bus_.get(), new_session);
        return make_error("the desktop portal did not bind " + s.description);
      }
    }
  }
  close_session(bus_.get(), session_);
  session_ = new_session;
  return {};
}

void PortalShortcuts::on_signal(GDBusConnection*, const char*, const char*, const char*,
                                const char* member, GVariant* parameters, gpointer data) {
  auto& self = *static_cast<PortalShortcuts*>(data);
  const char* session = nullptr;
  const char* id = nullptr;
  g_variant_get(parameters, "(&o&sta{sv})", &session, &id, nullptr, nullptr);
  if (self.session_ != session) return;
  const bool pressed = g_str_equal(member, "Activated");
  for (auto& [key, s] : self.shortcuts_) {
    if (s.id != id) continue;
    // A held combination may be reported again; one press until its release.
    if (pressed == s.down) return;
    s.down = pressed;
    try {
      s.on_event(pressed ? framework::core::HotkeyState::pressed
                         : framework::core::HotkeyState::released);
    } catch (const std::exception& e) {
      framework::base::fatal_error(std::string("a shortcut handler failed: ") + e.what());
    }
    return;
  }
}

}  // namespace runtime::gtk
