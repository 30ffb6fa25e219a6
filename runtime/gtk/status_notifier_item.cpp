#include "runtime/gtk/status_notifier_item.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <utility>

#include "framework/core/app_context.h"

namespace runtime::gtk {
namespace {

using framework::core::MouseButton;

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/StatusNotifierItem/Menu";

constexpr const char* kIntrospection = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
    </method>
    <method name="Activate">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg type="i" name="x" direction="in"/>
      <arg type="i" name="y" direction="in"/>
    </method>
    <method name="Scroll">
      <arg type="i" name="delta" direction="in"/>
      <arg type="s" name="orientation" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg type="s" name="status"/>
    </signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* interface_info() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return node->interfaces[0];
}

GVariant* no_pixmaps() {
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
}

// The installed theme icon named after the program, when there is one: hosts that draw by name
// then draw it at their own size.
std::string installed_icon_name() {
  const char* name = g_get_prgname();
  if (!name) return {};
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  return theme && gtk_icon_theme_has_icon(theme, name) ? name : "";
}

std::uint32_t next_item_number() {
  static std::uint32_t n = 0;
  return ++n;
}

}  // namespace

StatusNotifierItem::StatusNotifierItem(GDBusConnection* connection,
                                       const framework::core::TrayIconSettings& settings,
                                       std::shared_ptr<Menus::Menu> menu, Callbacks callbacks)
    : connection_(connection),
      id_(settings.id),
      tooltip_(settings.tooltip),
      icon_name_(installed_icon_name()),
      callbacks_(std::move(callbacks)),
      menu_(connection, kMenuPath, std::move(menu)),
      cancellable_(g_cancellable_new()) {
  // Hosts draw an item without a picture as an empty slot, as an XEmbed tray does.
  const framework::core::Image* picture = settings.icon ? settings.icon : settings.fallback_icon;
  if (picture && picture->is_whole()) {
    width_ = static_cast<std::int32_t>(picture->width);
    height_ = static_cast<std::int32_t>(picture->height);
    argb_.reserve(picture->rgba.size());
    for (std::size_t i = 0; i + 3 < picture->rgba.size(); i += 4) {
      const auto* p = &picture->rgba[i];
      argb_.insert(argb_.end(), {p[3], p[0], p[1], p[2]});
    }
  }

  static const GDBusInterfaceVTable vtable = {on_method_call, on_get_property, nullptr, {}};
  registration_ = g_dbus_connection_register_object(connection_, kItemPath, interface_info(),
                                                    &vtable, this, nullptr, nullptr);
  bus_name_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" +
              std::to_string(next_item_number());
  name_owner_ = g_bus_own_name_on_connection(
      connection_, bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
      +[](GDBusConnection*, const char*, gpointer data) {
        auto& self = *static_cast<StatusNotifierItem*>(data);
        self.name_owned_ = true;
        if (self.wanted_) self.register_with_watcher();
      },
      +[](GDBusConnection*, const char*, gpointer data) {
        auto& self = *static_cast<StatusNotifierItem*>(data);
        const bool had = self.name_owned_;
        self.name_owned_ = false;
        if (had || self.wanted_) self.callbacks_.on_registration(false);
      },
      this, nullptr);
}

StatusNotifierItem::~StatusNotifierItem() {
  g_cancellable_cancel(cancellable_.get());
  if (name_owner_ != 0) g_bus_unown_name(name_owner_);
  if (registration_ != 0) g_dbus_connection_unregister_object(connection_, registration_);
}

void StatusNotifierItem::register_with_watcher() {
  wanted_ = true;
  if (!name_owned_) return;  // registered once the name is ours
  g_dbus_connection_call(
      connection_, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
      "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem",
      g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
      cancellable_.get(),
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        g_autoptr(GError) error = nullptr;
        g_autoptr(GVariant) reply =
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        static_cast<StatusNotifierItem*>(data)->callbacks_.on_registration(reply != nullptr);
      },
      this);
}

GVariant* StatusNotifierItem::pixmaps() const {
  if (argb_.empty()) return no_pixmaps();
  GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb_.data(), argb_.size(), 1);
  GVariant* one = g_variant_new("(ii@ay)", width_, height_, bytes);
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), &one, 1);
}

void StatusNotifierItem::on_method_call(GDBusConnection*, const char*, const char*, const char*,
                                        const char* method, GVariant* parameters,
                                        GDBusMethodInvocation* invocation, gpointer data) {
  auto& self = *static_cast<StatusNotifierItem*>(data);
  MouseButton button = MouseButton::left;
  if (g_str_equal(method, "Scroll")) {
    g_dbus_method_invocation_return_value(invocation, nullptr);
    return;
  } else if (g_str_equal(method, "ContextMenu")) {
    button = MouseButton::right;
  } else if (g_str_equal(method, "SecondaryActivate")) {
    button = MouseButton::middle;
  } else if (!g_str_equal(method, "Activate")) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                          "no method %s", method);
    return;
  }
  gint32 x = 0, y = 0;
  g_variant_get(parameters, "(ii)", &x, &y);
  // Answered first: what the click does may take a while, or end the program.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  self.callbacks_.on_click(button, x, y);
}

GVariant* StatusNotifierItem::on_get_property(GDBusConnection*, const char*, const char*,
                                              const char*, const char* property, GError** error,
                                              gpointer data) {
  auto& self = *static_cast<StatusNotifierItem*>(data);
  const std::string_view name = property;
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(self.id_.c_str());
  if (name == "Title") return g_variant_new_string(self.tooltip_.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconName") return g_variant_new_string(self.icon_name_.c_str());
  if (name == "IconPixmap") return self.pixmaps();
  if (name == "OverlayIconName" || name == "AttentionIconName" || name == "AttentionMovieName")
    return g_variant_new_string("");
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return no_pixmaps();
  if (name == "ToolTip")
    return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(), self.tooltip_.c_str(), "");
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (name == "Menu")
    return g_variant_new_object_path(self.menu_.path().empty() ? "/" : self.menu_.path().c_str());
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return nullptr;
}

}  // namespace runtime::gtk
