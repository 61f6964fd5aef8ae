#!/usr/bin/python3 -S
"""The program's windows by their role (WM_WINDOW_ROLE, the form's design name:
FormHusen, FormOuterLeft, ...), which stays the same whatever the window's title
says (a note is titled by its first line). Read through Xlib itself (ctypes): no
command-line tool searches by role.

  xwindows.py find ROLE [--pid PID] [--visible]
      the ids (decimal) of the windows with that role, top-level ones and
      those framed by the window manager alike; --visible: mapped ones only
  xwindows.py roles
      "ID ROLE" for every window on the display that has a role
  xwindows.py snapshot
      one line per window in the window manager's stacking list, bottom
      first: "INDEX ID X Y W H NAME", NAME being the role where there is one,
      else the title (WM_NAME)
  xwindows.py selection-owner SELECTION
      the id (decimal) of the window that owns the selection (CLIPBOARD,
      CLIPBOARD_MANAGER, ...); nothing and status 1 when none does
"""
import ctypes
import sys

x = ctypes.CDLL("libX11.so.6")
Window = ctypes.c_ulong
Atom = ctypes.c_ulong
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = Window
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XInternAtom.restype = Atom
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                         ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
x.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                 Atom, ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_void_p)]
x.XFree.argtypes = [ctypes.c_void_p]
x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                    ctypes.POINTER(Window)]


class Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", Window), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Attributes)]
# A window that goes while it is read answers with an error: Xlib's default
# handler would end the program.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
x.XSetErrorHandler(ERROR_HANDLER)

IS_VIEWABLE = 2


def prop(d, w, atom, kind):
    """A property's bytes (8-bit) or items (32-bit), or None."""
    t, f, n, after, data = Atom(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    if x.XGetWindowProperty(d, w, atom, 0, 1 << 16, 0, kind, ctypes.byref(t), ctypes.byref(f),
                            ctypes.byref(n), ctypes.byref(after), ctypes.byref(data)) != 0 or not data:
        return None
    try:
        if f.value == 8:
            return ctypes.string_at(data, n.value)
        if f.value == 32:
            return list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:n.value])
        return None
    finally:
        x.XFree(data)


def children(d, w):
    root, parent, kids, n = Window(), Window(), ctypes.POINTER(Window)(), ctypes.c_uint()
    if not x.XQueryTree(d, w, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(kids), ctypes.byref(n)):
        return []
    result = list(kids[:n.value])
    if n.value:
        x.XFree(kids)
    return result


def walk(d, w):
    for c in children(d, w):
        yield c
        yield from walk(d, c)


def text(value):
    return value.decode("utf-8", "replace") if value is not None else ""


def main():
    d = x.XOpenDisplay(None)
    if not d:
        sys.exit("xwindows.py: cannot open the display")
    root = x.XDefaultRootWindow(d)
    any_type = 0
    role_atom = x.XInternAtom(d, b"WM_WINDOW_ROLE", 0)
    pid_atom = x.XInternAtom(d, b"_NET_WM_PID", 0)
    args = sys.argv[1:]
    if args[:1] == ["find"]:
        role, pid, visible = args[1].encode(), None, "--visible" in args
        if "--pid" in args:
            pid = int(args[args.index("--pid") + 1])
        for w in walk(d, root):
            if prop(d, w, role_atom, any_type) != role:
                continue
            if pid is not None and (prop(d, w, pid_atom, any_type) or [None])[0] != pid:
                continue
            if visible:
                a = Attributes()
                if not x.XGetWindowAttributes(d, w, ctypes.byref(a)) or a.map_state != IS_VIEWABLE:
                    continue
            print(w)
    elif args[:1] == ["roles"]:
        for w in walk(d, root):
            role = prop(d, w, role_atom, any_type)
            if role:
                print(w, text(role))
    elif args[:1] == ["snapshot"]:
        stack = prop(d, root, x.XInternAtom(d, b"_NET_CLIENT_LIST_STACKING", 0), any_type) or []
        name_atom = x.XInternAtom(d, b"WM_NAME", 0)
        for i, w in enumerate(stack):
            a = Attributes()
            if not x.XGetWindowAttributes(d, w, ctypes.byref(a)):
                continue
            ax, ay, child = ctypes.c_int(), ctypes.c_int(), Window()
            x.XTranslateCoordinates(d, w, root, 0, 0, ctypes.byref(ax), ctypes.byref(ay), ctypes.byref(child))
            name = text(prop(d, w, role_atom, any_type)) or text(prop(d, w, name_atom, any_type))
            print(i, w, ax.value, ay.value, a.width, a.height, name.replace("\n", " "))
    elif len(args) == 2 and args[0] == "selection-owner":
        x.XGetSelectionOwner.restype = Window
        x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, Atom]
        owner = x.XGetSelectionOwner(d, x.XInternAtom(d, args[1].encode(), 0))
        if not owner:
            sys.exit(1)
        print(owner)
    else:
        sys.exit(__doc__)


main()
