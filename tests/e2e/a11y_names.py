#!/usr/bin/python3
"""What a screen reader finds on the desktop, through the accessibility bus
(AT-SPI) of the test's own session bus.

  a11y_names.py --start   starts the accessibility bus (before the programs,
                          which look for it once, as they start)
  a11y_names.py           one line per top-level object shown on a screen:
                          PID <tab> ROLE <tab> NAME
"""
import sys

from gi.repository import Gio, GLib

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

    apps = accessible("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", "GetChildren", "(a(so))")
    for app, path in apps:
        try:
            pid = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                       "GetConnectionUnixProcessID", GLib.Variant("(s)", (app,)), "(u)")[0]
            for name, child in accessible(app, path, "GetChildren", "(a(so))"):
                states = accessible(name, child, "GetState", "(au)")
                bits = sum(word << (32 * i) for i, word in enumerate(states))
                if not bits & (1 << STATE_SHOWING):
                    continue
                role = accessible(name, child, "GetRoleName", "(s)")
                title = call(name, child, "org.freedesktop.DBus.Properties", "Get",
                             GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name")), "(v)")[0]
                print("%d\t%s\t%s" % (pid, role, title.replace("\n", " ")))
        except GLib.Error:
            # An application that went away while it was being read.
            continue


main()
