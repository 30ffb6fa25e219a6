#include "runtime/gtk/dbus_menu.h"

#include <exception>
#include <utility>

#include "framework/base/fatal.h"

namespace runtime::gtk {
namespace {

constexpr const char* kInterface = "com.canonical.dbusmenu";

constexpr const char* kIntrospection = R"xml(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* interface_info() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return node->interfaces[0];
}

// dbusmenu reads an underscore as the mark of an access key; the texts are plain.
std::string label_of(const std::string& text) {
  std::string label;
  for (char c : text) {
    label += c;
    if (c == '_') label += '_';
  }
  return label;
}

bool wanted(GVariant* names, const char* name) {
  if (g_variant_n_children(names) == 0) return true;  // none named: all
  g_autofree const char** list = g_variant_get_strv(names, nullptr);
  bool found = false;
  for (const char** n = list; *n && !found; ++n) found = g_str_equal(*n, name);
  return found;
}

}  // namespace

DbusMenu::DbusMenu(GDBusConnection* connection, std::string path, std::shared_ptr<Menus::Menu> menu)
    : connection_(connection), path_(std::move(path)), menu_(std::move(menu)) {
  static const GDBusInterfaceVTable vtable = {on_method_call, on_get_property, nullptr, {}};
  g_autoptr(GError) error = nullptr;
  registration_ = g_dbus_connection_register_object(connection_, path_.c_str(), interface_info(),
                                                    &vtable, this, nullptr, &error);
  if (registration_ == 0) path_.clear();
}

DbusMenu::~DbusMenu() {
  if (registration_ != 0) g_dbus_connection_unregister_object(connection_, registration_);
}

void DbusMenu::set_menu(std::shared_ptr<Menus::Menu> menu) {
  first_id_ += menu_ ? static_cast<std::int32_t>(menu_->items().size()) : 0;
  menu_ = std::move(menu);
  ++revision_;
  if (registration_ == 0) return;
  g_dbus_connection_emit_signal(connection_, nullptr, path_.c_str(), kInterface, "LayoutUpdated",
                                g_variant_new("(ui)", revision_, 0), nullptr);
}

const Menus::Item* DbusMenu::item(std::int32_t id) const {
  if (!menu_ || id < first_id_) return nullptr;
  const auto index = static_cast<std::size_t>(id - first_id_);
  return index < menu_->items().size() ? &menu_->items()[index] : nullptr;
}

GVariant* DbusMenu::properties_of(std::int32_t id, GVariant* names) const {
  GVariantBuilder props;
  g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
  if (id == 0) {
    if (wanted(names, "children-display"))
      g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
  } else if (const Menus::Item* it = item(id)) {
    if (wanted(names, "label"))
      g_variant_builder_add(&props, "{sv}", "label",
                            g_variant_new_string(label_of(it->text).c_str()));
    if (wanted(names, "enabled"))
      g_variant_builder_add(&props, "{sv}", "enabled", g_variant_new_boolean(it->enabled));
    if (wanted(names, "visible"))
      g_variant_builder_add(&props, "{sv}", "visible", g_variant_new_boolean(TRUE));
  }
  return g_variant_builder_end(&props);
}

GVariant* DbusMenu::layout(GVariant* names) const {
  // One level: plain items, no submenus, so every depth asked for gets the same tree.
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  const std::size_t count = menu_ ? menu_->items().size() : 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto id = first_id_ + static_cast<std::int32_t>(i);
    g_variant_builder_add(&children, "v",
                          g_variant_new("(i@a{sv}@av)", id, properties_of(id, names),
                                        g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0)));
  }
  return g_variant_new("(i@a{sv}av)", 0, properties_of(0, names), &children);
}

void DbusMenu::activate(std::int32_t id) const {
  const Menus::Item* it = item(id);
  if (!it || !it->enabled) return;
  // Held here: the handler may replace the menu, and with it the item.
  std::shared_ptr<std::function<void()>> on_activate = it->on_activate;
  try {
    (*on_activate)();
  } catch (const std::exception& e) {
    framework::base::fatal_error(std::string("a menu handler failed: ") + e.what());
  }
}

void DbusMenu::on_method_call(GDBusConnection*, const char*, const char*, const char*,
                              const char* method, GVariant* parameters,
                              GDBusMethodInvocation* invocation, gpointer data) {
  auto& self = *static_cast<DbusMenu*>(data);
  if (g_str_equal(method, "GetLayout")) {
    gint32 parent = 0, depth = 0;
    g_autoptr(GVariant) names = nullptr;
    g_variant_get(parameters, "(ii@as)", &parent, &depth, &names);
    if (parent != 0 && !self.item(parent)) {
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                            "no menu item %d", parent);
      return;
    }
    GVariant* tree = parent == 0
                         ? self.layout(names)
                         : g_variant_new("(i@a{sv}@av)", parent, self.properties_of(parent, names),
                                         g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0));
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(u@(ia{sv}av))", self.revision_, tree));
  } else if (g_str_equal(method, "GetGroupProperties")) {
    g_autoptr(GVariant) ids = nullptr;
    g_autoptr(GVariant) names = nullptr;
    g_variant_get(parameters, "(@ai@as)", &ids, &names);
    GVariantBuilder out;
    g_variant_builder_init(&out, G_VARIANT_TYPE("a(ia{sv})"));
    gsize n = 0;
    const auto* list =
        static_cast<const gint32*>(g_variant_get_fixed_array(ids, &n, sizeof(gint32)));
    for (gsize i = 0; i < n; ++i) {
      if (list[i] != 0 && !self.item(list[i])) continue;
      g_variant_builder_add(&out, "(i@a{sv})", list[i], self.properties_of(list[i], names));
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &out));
  } else if (g_str_equal(method, "GetProperty")) {
    gint32 id = 0;
    const char* name = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &name);
    const char* only[] = {name, nullptr};
    g_autoptr(GVariant) names = g_variant_ref_sink(g_variant_new_strv(only, 1));
    g_autoptr(GVariant) props = g_variant_ref_sink(self.properties_of(id, names));
    g_autoptr(GVariant) value = g_variant_lookup_value(props, name, nullptr);
    if (!value) {
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                            "no property %s on menu item %d", name, id);
      return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
  } else if (g_str_equal(method, "Event")) {
    gint32 id = 0;
    const char* event = nullptr;
    g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
    const bool clicked = g_str_equal(event, "clicked");
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // Answered first: a pick may end the program or replace this menu.
    if (clicked) self.activate(id);
  } else if (g_str_equal(method, "EventGroup")) {
    g_autoptr(GVariantIter) events = nullptr;
    g_variant_get(parameters, "(a(isvu))", &events);
    std::vector<std::int32_t> picked;
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    gint32 id = 0;
    const char* event = nullptr;
    while (g_variant_iter_next(events, "(i&svu)", &id, &event, nullptr, nullptr)) {
      if (!self.item(id)) {
        g_variant_builder_add(&errors, "i", id);
      } else if (g_str_equal(event, "clicked")) {
        picked.push_back(id);
      }
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
    for (std::int32_t p : picked) self.activate(p);
  } else if (g_str_equal(method, "AboutToShow")) {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else if (g_str_equal(method, "AboutToShowGroup")) {
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                                  g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
  } else {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                          "no method %s", method);
  }
}

GVariant* DbusMenu::on_get_property(GDBusConnection*, const char*, const char*, const char*,
                                    const char* property, GError** error, gpointer) {
  if (g_str_equal(property, "Version")) return g_variant_new_uint32(3);
  if (g_str_equal(property, "TextDirection")) return g_variant_new_string("ltr");
  if (g_str_equal(property, "Status")) return g_variant_new_string("normal");
  if (g_str_equal(property, "IconThemePath")) return g_variant_new_strv(nullptr, 0);
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return nullptr;
}

}  // namespace runtime::gtk
