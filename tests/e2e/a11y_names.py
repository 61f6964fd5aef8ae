#!/usr/bin/python3
"""What a screen reader finds on the desktop, through the accessibility bus
(AT-SPI) of the test's own session bus.

  a11y_names.py --start   starts the accessibility bus (before the programs,
                          which look for it once, as they start)
  a11y_names.py           one line per top-level object shown on a screen:
                          PID <tab> ROLE <tab> NAME
  a11y_names.py --items PID
                          one line per item of each list shown in a window of
                          that process: ROLE <tab> NAME (what a screen reader
                          reads of the list's lines); and one per button:
                          push button <tab> NAME <tab> enabled|disabled
  a11y_names.py --labels PID
                          the text of each label shown in a window of that
                          process, one a line (what a message box says)
"""
import sys

from gi.repository import Gio, GLib

STATE_ENABLED = 8
STATE_SHOWING = 25


def a11y_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), 0, 10000, None).unpack()[0]
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def main():
    bus = a11y_bus()
    if sys.argv[1:] == ["--start"]:
        return

    def call(name, path, iface, method, args, rtype):
        return bus.call_sync(name, path, iface, method, args, GLib.VariantType(rtype), 0, 5000, None).unpack()

    def accessible(name, path, method, rtype):
        return call(name, path, "org.a11y.atspi.Accessible", method, None, rtype)[0]

    def state(name, path, bit):
        states = accessible(name, path, "GetState", "(au)")
        bits = sum(word << (32 * i) for i, word in enumerate(states))
        return bits & (1 << bit)

    def showing(name, path):
        return state(name, path, STATE_SHOWING)

    def name_of(name, path):
        return call(name, path, "org.freedesktop.DBus.Properties", "Get",
                    GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name")), "(v)")[0]

    def items(name, path, depth):
        role = accessible(name, path, "GetRoleName", "(s)")
        children = accessible(name, path, "GetChildren", "(a(so))")
        if sys.argv[1:2] == ["--labels"]:
            if role == "label":
                print(name_of(name, path).replace("\n", " "))
                return
        elif role == "list":
            for child_name, child in children:
                print("%s\t%s" % (accessible(child_name, child, "GetRoleName", "(s)"),
                                   name_of(child_name, child).replace("\n", " ")))
            return
        elif role == "push button":
            print("%s\t%s\t%s" % (role, name_of(name, path),
                                   "enabled" if state(name, path, STATE_ENABLED) else "disabled"))
            return
        if depth < 8:
            for child_name, child in children:
                if showing(child_name, child):
                    items(child_name, child, depth + 1)

    apps = accessible("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", "GetChildren", "(a(so))")
    for app, path in apps:
        try:
            pid = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                       "GetConnectionUnixProcessID", GLib.Variant("(s)", (app,)), "(u)")[0]
            if sys.argv[1:2] in (["--items"], ["--labels"]):
                if str(pid) == sys.argv[2]:
                    for name, child in accessible(app, path, "GetChildren", "(a(so))"):
                        if showing(name, child):
                            items(name, child, 0)
                continue
            for name, child in accessible(app, path, "GetChildren", "(a(so))"):
                if not showing(name, child):
                    continue
                role = accessible(name, child, "GetRoleName", "(s)")
                title = name_of(name, child)
                print("%d\t%s\t%s" % (pid, role, title.replace("\n", " ")))
        except GLib.Error:
            # An application that went away while it was being read.
            continue


main()
