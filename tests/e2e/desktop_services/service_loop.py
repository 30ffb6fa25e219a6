"""What the test's own desktop services share: a GLib main loop that takes one JSON command a
line on standard input and answers each with one JSON line, so a test drives them in order."""

import json
import sys

from gi.repository import Gio, GLib


def serve(commands):
    """Runs until standard input closes; `commands` maps a command's name to a function of its
    fields that returns the answer."""
    loop = GLib.MainLoop()

    def on_line(channel, condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        request = json.loads(line)
        try:
            answer = {"ok": commands[request.pop("cmd")](**request)}
        except Exception as error:  # the test sees what went wrong
            answer = {"error": f"{type(error).__name__}: {error}"}
        sys.stdout.write(json.dumps(answer) + "\n")
        sys.stdout.flush()
        return True

    channel = GLib.IOChannel.unix_new(sys.stdin.fileno())
    GLib.io_add_watch(channel, GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP, on_line)
    loop.run()


def session_bus():
    return Gio.bus_get_sync(Gio.BusType.SESSION, None)


def own_name(bus, name):
    """Owns `name` on `bus` before returning."""
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "RequestName", GLib.Variant("(su)", (name, 4)), None,
                          Gio.DBusCallFlags.NONE, -1, None)
    if reply.unpack()[0] != 1:
        raise RuntimeError(f"{name} is owned already")


def export(bus, path, xml, on_call, on_property=None):
    info = Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0]

    def method_call(connection, sender, object_path, interface, method, parameters, invocation):
        try:
            result = on_call(sender, method, parameters.unpack())
        except GLib.Error as error:
            invocation.return_gerror(error)
            return
        except Exception as error:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.Failed", str(error))
            return
        invocation.return_value(result)

    def get_property(connection, sender, object_path, interface, name):
        return on_property(name)

    return bus.register_object(path, info, method_call, get_property if on_property else None,
                               None)
