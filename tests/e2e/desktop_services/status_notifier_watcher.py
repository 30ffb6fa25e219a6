"""A StatusNotifierWatcher on the session bus and a host that reads its items: what a desktop
that shows StatusNotifierItem icons does, driven by the test."""

import sys

from gi.repository import Gio, GLib

from service_loop import export, own_name, serve, session_bus

WATCHER_XML = """<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
</interface></node>"""

ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"

bus = session_bus()
items = {}  # service -> name watch
layout_updates = {}


def emit(signal, service):
    bus.emit_signal(None, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher", signal,
                    GLib.Variant("(s)", (service,)))


def on_call(sender, method, args):
    if method == "RegisterStatusNotifierItem":
        service = args[0] if not args[0].startswith("/") else sender
        if service not in items:
            items[service] = Gio.bus_watch_name_on_connection(
                bus, service, Gio.BusNameWatcherFlags.NONE, None,
                lambda _c, name: unregister(name))
            layout_updates[service] = 0
            emit("StatusNotifierItemRegistered", service)
    return None


def unregister(service):
    if service in items:
        Gio.bus_unwatch_name(items.pop(service))
        emit("StatusNotifierItemUnregistered", service)


def on_property(name):
    return {"RegisteredStatusNotifierItems": GLib.Variant("as", list(items)),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
            "ProtocolVersion": GLib.Variant("i", 0)}[name]


def on_layout_updated(connection, sender, path, interface, signal, parameters):
    for service in items:
        owner = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "GetNameOwner",
                              GLib.Variant("(s)", (service,)), None, Gio.DBusCallFlags.NONE, -1,
                              None).unpack()[0]
        if owner == sender:
            layout_updates[service] += 1


def call(service, path, interface, method, args=None, signature=None):
    value = GLib.Variant(signature, tuple(args)) if signature else None
    return bus.call_sync(service, path, interface, method, value, None, Gio.DBusCallFlags.NONE,
                         10000, None).unpack()


def get(service, name):
    return call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                (ITEM, name), "(ss)")[0]


def properties(service):
    pixmaps = get(service, "IconPixmap")
    tooltip = get(service, "ToolTip")
    return {name: get(service, name) for name in
            ("Id", "Title", "Category", "Status", "IconName", "ItemIsMenu", "Menu")} | {
        "IconPixmap": [[w, h, list(data)] for w, h, data in pixmaps],
        "ToolTip": {"icon_name": tooltip[0], "title": tooltip[2], "description": tooltip[3]}}


def menu_path(service):
    return get(service, "Menu")


def layout(service):
    revision, (root, props, children) = call(service, menu_path(service), MENU, "GetLayout",
                                             (0, -1, []), "(iias)")
    return {"revision": revision,
            "rows": [{"id": child[0], **child[1], "children": len(child[2])}
                     for child in children]}


def event(service, id, event="clicked"):
    call(service, menu_path(service), MENU, "Event", (id, event, GLib.Variant("s", ""), 0),
         "(isvu)")


def activate(service, method="Activate", x=0, y=0):
    call(service, "/StatusNotifierItem", ITEM, method, (x, y), "(ii)")


bus.signal_subscribe(None, MENU, "LayoutUpdated", None, None, Gio.DBusSignalFlags.NONE,
                     on_layout_updated)
export(bus, "/StatusNotifierWatcher", WATCHER_XML, on_call, on_property)
own_name(bus, "org.kde.StatusNotifierWatcher")
print("ready", flush=True)
serve({"items": lambda: sorted(items), "properties": properties, "layout": layout,
       "event": event, "activate": activate,
       "layout_updates": lambda service: layout_updates.get(service, 0)})
