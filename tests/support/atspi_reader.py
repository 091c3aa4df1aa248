#!/usr/bin/python3
"""Reads and drives vesk's windows as a screen reader would, through AT-SPI.

  atspi_reader.py [--title TITLE] COMMAND ...
  atspi_reader.py bus                 starts the accessibility bus and its registry
  atspi_reader.py describe PID        one line for PID's window and each of its parts:
                                      role<TAB>name<TAB>label<TAB>states<TAB>description
  atspi_reader.py label PID TEXT      the whole text of a label that holds TEXT
  atspi_reader.py choose PID LABEL ITEM
                                      opens the pop-up labelled LABEL and picks ITEM with the
                                      keyboard, as a user would
  atspi_reader.py type PID LABEL TEXT puts TEXT into the text field labelled LABEL and presses
                                      Return there, as a user would
  atspi_reader.py press PID NAME      presses the button named NAME
  atspi_reader.py toggle PID NAME     toggles the check box named NAME
  atspi_reader.py listen PID SECONDS  prints the changes of accessible names and descriptions in
                                      PID's windows for SECONDS, one line each:
                                      name|description<TAB>role<TAB>new text
                                      ("listening" first, once it listens)
  atspi_reader.py tab-to PID NAME     presses Tab until the control named NAME has the focus, as
                                      a keyboard user would, and prints where it is on the
                                      screen: x y width height

The window is the one titled TITLE ("vesk° Preferences", the options window, unless given).
Each waits for what it needs for at most 20 s and exits 1 with a message when it does not come.
"""

import subprocess
import sys
import time

import pyatspi

window_title = "vesk° Preferences"
DEADLINE_SECONDS = 20
LISTED_ROLES = {"frame", "image", "combo box", "check box", "push button", "text", "label", "heading"}
STATES = {
    pyatspi.STATE_ENABLED: "enabled",
    pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_SHOWING: "showing",
}


def wait_for(what, find):
    deadline = time.monotonic() + DEADLINE_SECONDS
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # the tree changes under the reader while the window is built
            found = None
        if found:
            return found
        time.sleep(0.1)
    sys.exit(f"atspi_reader: {what} never came")


def walk(accessible):
    yield accessible
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def windows_of(pid):
    """The windows of process PID titled window_title that are showing, newest last."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.get_process_id() != pid:
            continue
        for index in range(app.childCount):
            window = app.getChildAtIndex(index)
            if window is not None and window.name == window_title \
                    and window.getState().contains(pyatspi.STATE_SHOWING):
                yield window


def window_of(pid):
    return wait_for(f"the window “{window_title}” of process {pid}", lambda: next(windows_of(pid), None))


def label_of(accessible):
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets() > 0:
            return relation.getTarget(0).name
    return ""


def states_of(accessible):
    present = accessible.getState()
    return ",".join(name for state, name in STATES.items() if present.contains(state))


def describe(pid):
    window = window_of(pid)
    # The window is announced as soon as it exists; its rows come while it is laid out.
    wait_for("the button “Done”", lambda: any(a.name == "Done" for a in walk(window)))
    for accessible in walk(window):
        role = accessible.getRoleName()
        if role in LISTED_ROLES:
            print(f"{role}\t{accessible.name}\t{label_of(accessible)}\t{states_of(accessible)}\t{accessible.description}")


def label_containing(pid, text):
    label = wait_for(f"a label with “{text}” in a window “{window_title}” of process {pid}", lambda: next(
        (a for window in windows_of(pid) for a in walk(window) if a.getRoleName() == "label" and text in a.name), None))
    print(label.name)


def combo_labelled(window, label):
    return wait_for(f"a pop-up labelled “{label}”", lambda: next(
        (a for a in walk(window) if a.getRoleName() == "combo box" and label_of(a) == label), None))


def items_of(combo):
    return [a.name for a in walk(combo) if a.getRoleName() == "list item"]


def choose(pid, label, item):
    combo = combo_labelled(window_of(pid), label)
    items = items_of(combo)
    if item not in items or combo.name not in items:
        sys.exit(f"atspi_reader: “{item}” is not an item of {items}")
    steps = items.index(item) - items.index(combo.name)
    menu = next(a for a in walk(combo) if a.getRoleName() == "list")
    combo.queryAction().doAction(0)  # ShowMenu
    wait_for("the open pop-up menu", lambda: menu.getState().contains(pyatspi.STATE_SHOWING))
    keys = ["Down" if steps > 0 else "Up"] * abs(steps) + ["Return"]
    subprocess.run(["xdotool", "key", "--delay", "50", *keys], check=True)
    wait_for(f"“{item}” in the pop-up “{label}”", lambda: combo.name == item)


def type_into(pid, label, text):
    window = window_of(pid)
    field = wait_for(f"a text field labelled “{label}”", lambda: next(
        (a for a in walk(window) if a.getRoleName() == "text" and label_of(a) == label), None))
    field.queryComponent().grabFocus()
    wait_for(f"the focus in “{label}”", lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
    field.queryEditableText().setTextContents(text)
    wait_for(f"“{text}” in “{label}”", lambda: field.queryText().getText(0, -1) == text)
    subprocess.run(["xdotool", "key", "Return"], check=True)


def act_on(pid, role, name, action_name):
    # One dialog may follow another under the same title: the control is looked for in each.
    control = wait_for(f"the {role} “{name}” in a window “{window_title}” of process {pid}", lambda: next(
        (a for window in windows_of(pid) for a in walk(window) if a.getRoleName() == role and a.name == name), None))
    action = control.queryAction()
    names = [action.getName(index) for index in range(action.nActions)]
    if action_name not in names:
        sys.exit(f"atspi_reader: the {role} “{name}” has no action {action_name}, only {names}")
    action.doAction(names.index(action_name))


def listen(pid, seconds):
    from gi.repository import GLib

    window_of(pid)
    kinds = {"object:property-change:accessible-name": "name",
             "object:property-change:accessible-description": "description"}

    def heard(event):
        try:
            if event.source.get_process_id() != pid:
                return
            text = event.source.name if kinds[event.type] == "name" else event.source.description
            print(f"{kinds[event.type]}\t{event.source.getRoleName()}\t{text}", flush=True)
        except Exception:  # the source went away before it was read
            pass

    for kind in kinds:
        pyatspi.Registry.registerEventListener(heard, kind)
    print("listening", flush=True)
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()


def tab_to(pid, name, most_presses=60):
    window = window_of(pid)
    control = wait_for(f"a control “{name}”", lambda: next(
        (a for a in walk(window) if a.name == name and a.getRoleName() != "label"), None))
    for _ in range(most_presses):
        if control.getState().contains(pyatspi.STATE_FOCUSED):
            # Scrolling it into view follows the focus.
            time.sleep(0.3)
            extents = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print(extents.x, extents.y, extents.width, extents.height)
            return
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        time.sleep(0.05)
    sys.exit(f"atspi_reader: Tab never reached “{name}”")


def main(arguments):
    global window_title
    if len(arguments) >= 2 and arguments[0] == "--title":
        window_title = arguments[1]
        arguments = arguments[2:]
    command = arguments[0] if arguments else ""
    if command == "bus":
        print(pyatspi.Registry.getDesktop(0).childCount)
    elif command == "describe" and len(arguments) == 2:
        describe(int(arguments[1]))
    elif command == "label" and len(arguments) == 3:
        label_containing(int(arguments[1]), arguments[2])
    elif command == "choose" and len(arguments) == 4:
        choose(int(arguments[1]), arguments[2], arguments[3])
    elif command == "type" and len(arguments) == 4:
        type_into(int(arguments[1]), arguments[2], arguments[3])
    elif command == "press" and len(arguments) == 3:
        act_on(int(arguments[1]), "push button", arguments[2], "Press")
    elif command == "listen" and len(arguments) == 3:
        listen(int(arguments[1]), float(arguments[2]))
    elif command == "tab-to" and len(arguments) == 3:
        tab_to(int(arguments[1]), arguments[2])
    elif command == "toggle" and len(arguments) == 3:
        act_on(int(arguments[1]), "check box", arguments[2], "Toggle")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
