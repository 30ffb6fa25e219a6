"""The desktop portal's GlobalShortcuts interface as the portal publishes it, written for the
tests: sessions made through Request objects, each bound once, shortcuts activated on the
test's word. `--refuse` answers every bind with response 2 (the desktop refused)."""

import sys
import time

from gi.repository import GLib

from service_loop import export, own_name, serve, session_bus

PORTAL_XML = """<node><interface name="org.freedesktop.portal.GlobalShortcuts">
  <method name="CreateSession">
    <arg type="a{sv}" name="options" direction="in"/>
    <arg type="o" name="handle" direction="out"/>
  </method>
  <method name="BindShortcuts">
    <arg type="o" name="session_handle" direction="in"/>
    <arg type="a(sa{sv})" name="shortcuts" direction="in"/>
    <arg type="s" name="parent_window" direction="in"/>
    <arg type="a{sv}" name="options" direction="in"/>
    <arg type="o" name="request_handle" direction="out"/>
  </method>
  <method name="ListShortcuts">
    <arg type="o" name="session_handle" direction="in"/>
    <arg type="a{sv}" name="options" direction="in"/>
    <arg type="o" name="request_handle" direction="out"/>
  </method>
  <signal name="Activated">
    <arg type="o" name="session_handle"/><arg type="s" name="shortcut_id"/>
    <arg type="t" name="timestamp"/><arg type="a{sv}" name="options"/>
  </signal>
  <signal name="Deactivated">
    <arg type="o" name="session_handle"/><arg type="s" name="shortcut_id"/>
    <arg type="t" name="timestamp"/><arg type="a{sv}" name="options"/>
  </signal>
  <signal name="ShortcutsChanged">
    <arg type="o" name="session_handle"/><arg type="a(sa{sv})" name="shortcuts"/>
  </signal>
  <property name="version" type="u" access="read"/>
</interface></node>"""
REQUEST_XML = """<node><interface name="org.freedesktop.portal.Request">
  <method name="Close"/>
  <signal name="Response"><arg type="u" name="response"/><arg type="a{sv}" name="results"/></signal>
</interface></node>"""
SESSION_XML = """<node><interface name="org.freedesktop.portal.Session">
  <method name="Close"/>
  <signal name="Closed"><arg type="a{sv}" name="details"/></signal>
  <property name="version" type="u" access="read"/>
</interface></node>"""
ROOT = "/org/freedesktop/portal/desktop"

refuse = "--refuse" in sys.argv
bus = session_bus()
sessions = {}  # path -> {"owner", "bound": None or [[id, description, trigger]], "closed"}
log = []


def object_path(kind, sender, token):
    return f"{ROOT}/{kind}/{sender[1:].replace('.', '_')}/{token}"


def respond(path, response, results):
    """A Request object at `path`, its Response sent once the method's own reply is out."""
    registration = export(bus, path, REQUEST_XML, lambda *a: None)

    def send():
        bus.emit_signal(None, path, "org.freedesktop.portal.Request", "Response",
                        GLib.Variant("(ua{sv})", (response, results)))
        bus.unregister_object(registration)
        return False

    GLib.idle_add(send)
    return GLib.Variant("(o)", (path,))


def close_session(path):
    sessions[path]["closed"] = True
    log.append(["Close", path])
    return None


def on_call(sender, method, args):
    log.append([method] + ([args[0]] if method != "CreateSession" else []))
    if method == "CreateSession":
        options = args[0]
        path = object_path("session", sender, options["session_handle_token"])
        sessions[path] = {"owner": sender, "bound": None, "closed": False}
        export(bus, path, SESSION_XML, lambda _s, m, _a, p=path: close_session(p),
               lambda name: GLib.Variant("u", 1))
        return respond(object_path("request", sender, options["handle_token"]), 0,
                       {"session_handle": GLib.Variant("s", path)})
    session = sessions.get(args[0])
    if session is None or session["owner"] != sender or session["closed"]:
        raise GLib.Error("no such session")
    request = object_path("request", sender, args[-1].get("handle_token", f"t{len(log)}"))
    if method == "ListShortcuts":
        return respond(request, 0, {"shortcuts": GLib.Variant("a(sa{sv})", [])})
    if session["bound"] is not None:
        raise Exception("the shortcuts of a session are bound once")
    if refuse:
        session["bound"] = []
        return respond(request, 2, {})
    session["bound"] = [[sid, info.get("description"), info.get("preferred_trigger")]
                        for sid, info in args[1]]
    granted = [(sid, {"description": GLib.Variant("s", info["description"]),
                      "trigger_description": GLib.Variant("s", info.get("preferred_trigger", ""))})
               for sid, info in args[1]]
    return respond(request, 0, {"shortcuts": GLib.Variant("a(sa{sv})", granted)})


def live_session():
    live = [p for p, s in sessions.items() if not s["closed"] and s["bound"]]
    if len(live) != 1:
        raise Exception(f"{len(live)} live bound sessions")
    return live[0]


def send(signal, id):
    bus.emit_signal(None, ROOT, "org.freedesktop.portal.GlobalShortcuts", signal,
                    GLib.Variant("(osta{sv})", (live_session(), id, int(time.time() * 1000), {})))


export(bus, ROOT, PORTAL_XML, on_call, lambda name: GLib.Variant("u", 1))
own_name(bus, "org.freedesktop.portal.Desktop")
print("ready", flush=True)
serve({"sessions": lambda: sessions, "log": lambda: log,
       "activate": lambda id: send("Activated", id),
       "deactivate": lambda id: send("Deactivated", id)})
