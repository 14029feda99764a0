#!/usr/bin/python3
"""Reads and drives a running program through the desktop's accessibility bus, as a screen
reader does. Commands (each exits 0 when it holds, 1 with a message when not):

  wait-app NAME                       the application NAME appears on the bus
  clean-names NAME                    every showing control has a clean, non-empty name
  press NAME ROLE LABEL               runs the "Press" action of the showing ROLE named LABEL
  showing NAME ROLE LABEL             a ROLE named LABEL is showing
  not-showing NAME ROLE LABEL         no ROLE named LABEL is showing
  focused NAME ROLE LABEL             the focused object is a ROLE named LABEL
  tab-to NAME ROLE LABEL [KEY]        presses KEY (Tab) until the focus is on it (xdotool)
  state NAME ROLE LABEL STATE         the ROLE named LABEL has STATE (for example "checked")
"""
import subprocess
import sys
import time

import pyatspi

CONTROL_ROLES = {
    "push button", "check box", "slider", "progress bar", "entry", "text", "list", "toggle button",
    "radio button", "combo box", "spin button", "link",
}
DEADLINE_S = 15


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def find_app(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def app_or_wait(name):
    end = time.time() + DEADLINE_S
    while time.time() < end:
        app = find_app(name)
        if app is not None and app.childCount > 0:
            return app
        time.sleep(0.2)
    fail("no application named %r on the accessibility bus" % name)


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def states(node):
    try:
        return node.getState()
    except Exception:
        return None


def is_showing(node):
    s = states(node)
    return s is not None and s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


def matches(node, role, label):
    try:
        return node.getRoleName() == role and node.name == label
    except Exception:
        return False


def find_showing(app, role, label):
    for node in walk(app):
        if matches(node, role, label) and is_showing(node):
            return node
    return None


def focused(app):
    # The active window first: a window behind a dialog may still mark its last focus.
    windows = [w for w in app if w is not None]
    active = [w for w in windows if states(w) is not None and states(w).contains(pyatspi.STATE_ACTIVE)]
    for window in active + windows:
        for node in walk(window):
            s = states(node)
            if s is not None and s.contains(pyatspi.STATE_FOCUSED):
                return node
    return None


def describe(node):
    if node is None:
        return "nothing"
    return "%s %r" % (node.getRoleName(), node.name)


def private_use(text):
    return any(0xE000 <= ord(c) <= 0xF8FF or ord(c) >= 0xF0000 for c in text)


def clean_names(app):
    bad = []
    seen = 0
    for node in walk(app):
        try:
            role = node.getRoleName()
        except Exception:
            continue
        if role not in CONTROL_ROLES or not is_showing(node):
            continue
        seen += 1
        name = node.name or ""
        if not name.strip() or name != name.strip() or "  " in name or private_use(name) or name == "Click me":
            bad.append("%s %r" % (role, name))
    if seen == 0:
        fail("no showing control found")
    if bad:
        fail("badly named controls: " + "; ".join(bad))
    print("%d showing controls, all named" % seen)


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            return
    fail("%s has no Press action" % describe(node))


def until(check, what):
    end = time.time() + DEADLINE_S
    while time.time() < end:
        result = check()
        if result:
            return result
        time.sleep(0.2)
    fail(what)


def main(argv):
    if len(argv) < 3:
        fail(__doc__)
    command, app_name = argv[1], argv[2]
    app = app_or_wait(app_name)
    if command == "wait-app":
        return
    if command == "clean-names":
        clean_names(app)
        return
    role, label = argv[3], argv[4]
    if command == "press":
        node = until(lambda: find_showing(app, role, label), "no showing %s %r to press" % (role, label))
        press(node)
    elif command == "showing":
        until(lambda: find_showing(app, role, label), "no %s %r is showing" % (role, label))
    elif command == "not-showing":
        until(lambda: find_showing(app, role, label) is None, "%s %r is still showing" % (role, label))
    elif command == "focused":
        until(lambda: matches(focused(app), role, label),
              "the focus is on %s, not on %s %r" % (describe(focused(app)), role, label))
    elif command == "tab-to":
        key = argv[5] if len(argv) > 5 else "Tab"
        for _ in range(60):
            if matches(focused(app), role, label):
                return
            subprocess.run(["xdotool", "key", key], check=True)
            until(lambda: focused(app) is not None, "nothing has the focus")
        fail("%s never reached %s %r; the focus is on %s" % (key, role, label, describe(focused(app))))
    elif command == "state":
        state_name = argv[5]
        state = getattr(pyatspi, "STATE_" + state_name.upper())
        until(lambda: (lambda n: n is not None and states(n).contains(state))(find_showing(app, role, label)),
              "%s %r is not %s" % (role, label, state_name))
    else:
        fail("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv)
