#!/usr/bin/python3
"""The D-Bus side of a StatusNotifierItem tray, for the end-to-end tests.

  sni.py watch               owns org.kde.StatusNotifierWatcher on the session
                             bus and says that a host is there, until killed;
                             prints "registered SERVICE PATH" for each item
  sni.py items [PID]         the registered items, "SERVICE PATH" a line (with
                             PID: only those of that process)
  sni.py menu SERVICE PATH   the item's menu: "ID<TAB>LABEL" a line, top to
                             bottom, "ID<TAB>-" for a separator
  sni.py click SERVICE PATH ID   chooses a menu entry as a panel does

A desktop panel is the watcher and the host that draws the icons: Xfce's
panel where the tests run one (items then asks it). Elsewhere this small
watcher stands in for it; the program's side (the item and its menu) is
real, and so is the bus.
"""

import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


def bus():
    return Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(connection, service, path, interface, method, args, reply):
    return connection.call_sync(service, path, interface, method, args,
                                GLib.VariantType.new(reply) if reply else None,
                                Gio.DBusCallFlags.NONE, 5000, None).unpack()


def watch():
    connection = bus()
    items = []  # "SERVICE PATH"

    def on_call(conn, sender, path, interface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            (name,) = params.unpack()
            # An item names either its service (its object then stands at
            # /StatusNotifierItem) or its object path on the caller's connection.
            if name.startswith("/"):
                item = f"{sender} {name}"
            else:
                item = f"{name} /StatusNotifierItem"
            if item not in items:
                items.append(item)
            print("registered", item, flush=True)
            conn.emit_signal(None, WATCHER_PATH, WATCHER, "StatusNotifierItemRegistered",
                             GLib.Variant("(s)", (item.split()[0],)))
        invocation.return_value(None)

    def on_get(conn, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", [i.split()[0] for i in items])
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        if name == "ProtocolVersion":
            return GLib.Variant("i", 0)
        return None

    info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
    connection.register_object(WATCHER_PATH, info, on_call, on_get, None)
    # The object stands before the name is owned: an item that sees the name
    # finds the object behind it.
    loop = GLib.MainLoop()

    def on_acquired(*_):
        print("watching", flush=True)

    def on_lost(*_):
        print("could not own", WATCHER, file=sys.stderr, flush=True)
        loop.quit()

    Gio.bus_own_name_on_connection(connection, WATCHER, Gio.BusNameOwnerFlags.NONE,
                                   on_acquired, on_lost)
    loop.run()
    return 1


def items(pid=None):
    connection = bus()
    (value,) = call(connection, WATCHER, WATCHER_PATH, "org.freedesktop.DBus.Properties", "Get",
                    GLib.Variant("(ss)", (WATCHER, "RegisteredStatusNotifierItems")), "(v)")
    for entry in value:
        # A watcher lists an item as its service, or as service and object
        # path in one ("SERVICE/PATH", as Xfce's panel does).
        service, slash, path = entry.partition("/")
        path = slash + path if slash else "/StatusNotifierItem"
        if pid is not None:
            (owner,) = call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                            GLib.Variant("(s)", (service,)), "(u)")
            if owner != int(pid):
                continue
        print(service, path)
    return 0


def menu_path(connection, service, path):
    (value,) = call(connection, service, path, "org.freedesktop.DBus.Properties", "Get",
                    GLib.Variant("(ss)", (ITEM, "Menu")), "(v)")
    return value


def menu(service, path):
    connection = bus()
    where = menu_path(connection, service, path)
    call(connection, service, where, MENU, "AboutToShow", GLib.Variant("(i)", (0,)), "(b)")
    _revision, layout = call(connection, service, where, MENU, "GetLayout",
                             GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
    _root_id, _root_props, children = layout
    for child_id, props, _grandchildren in children:
        if props.get("type") == "separator":
            print(f"{child_id}\t-")
        else:
            print(f"{child_id}\t{props.get('label', '')}")
    return 0


def click(service, path, entry):
    connection = bus()
    where = menu_path(connection, service, path)
    call(connection, service, where, MENU, "Event",
         GLib.Variant("(isvu)", (int(entry), "clicked", GLib.Variant("i", 0), int(time.time()))),
         None)
    return 0


def main(argv):
    commands = {"watch": (watch, (0,)), "items": (items, (0, 1)), "menu": (menu, (2,)),
                "click": (click, (3,))}
    if len(argv) < 2 or argv[1] not in commands or len(argv) - 2 not in commands[argv[1]][1]:
        print(__doc__, file=sys.stderr)
        return 2
    return commands[argv[1]][0](*argv[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
