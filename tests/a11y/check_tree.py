#!/usr/bin/python3
# Reads the real window the way a screen reader does, through the accessibility bus: starts
# skelmar on a program, walks its accessible tree and checks the menus, the tab captions, a grid's
# column headers, the canvas's name and description (also after a run started from the Run menu
# by its caption), and that no control a learner can reach is without a name.
#
# Usage: check_tree.py SKELMAR PROGRAM; run inside a D-Bus session and an X display.

import os
import subprocess
import sys
import time

import pyatspi

# Roles of the controls a learner reaches, which must say what they are.
INTERACTIVE = {
    "push button", "toggle button", "check box", "radio button", "text", "entry", "password text",
    "combo box", "list", "table", "tree table", "tree", "page tab list", "page tab", "slider",
    "spin button", "menu item", "check menu item", "radio menu item", "menu",
}
MENUS = ["File", "Edit", "Language", "Compile", "Run", "View", "Tabs", "Options", "Help"]

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def role(a):
    return a.getRoleName()


def path_of(a):
    names = []
    while a is not None and role(a) != "application":
        names.append("%s '%s'" % (role(a), a.name))
        a = a.parent
    return " < ".join(names)


def find_app(timeout):
    end = time.time() + timeout
    while time.time() < end:
        for a in pyatspi.Registry.getDesktop(0):
            if a is not None and a.name == "Skelmar" and a.childCount > 0:
                frame = a.getChildAtIndex(0)
                if frame is not None and frame.childCount > 0:
                    return a
        time.sleep(0.2)
    return None


def loaded(app, editor_name):
    nodes = []
    walk(app, nodes)
    return any(role(a) == "text" and a.name == editor_name for a, _ in nodes)


def walk(a, out, inside_combo=False):
    """Every accessible under `a`; a table's cells are read through its table interface instead."""
    out.append((a, inside_combo))
    if role(a) in ("table", "tree table"):
        return
    for child in a:
        if child is not None:
            walk(child, out, inside_combo or role(a) == "combo box")


def main():
    skelmar, program = sys.argv[1], sys.argv[2]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    proc = subprocess.Popen([skelmar, program], env=env)
    try:
        app = find_app(30)
        if app is None:
            fail("the window never appeared on the accessibility bus")
            return
        name = os.path.splitext(os.path.basename(program))[0]
        # The first activation reads the options and then loads the program: wait for its editor.
        end = time.time() + 30
        while time.time() < end and not loaded(app, "Program editor 1: " + name):
            time.sleep(0.2)
        check(app, name)
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()


def check(app, program_name):
    nodes = []
    walk(app, nodes)
    frames = [a for a, _ in nodes if role(a) == "frame" and a.name == "Skelmar Programming System"]
    if not frames:
        fail("no frame named 'Skelmar Programming System'")
        return

    # ---- no unnamed control
    for a, inside_combo in nodes:
        if role(a) in INTERACTIVE and not inside_combo and not a.name.strip():
            fail("unnamed control: " + path_of(a))

    # ---- the menus, their items, and the About box's place at the end of Help
    bars = [a for a, _ in nodes if role(a) == "menu bar" and a.parent == frames[0]]
    if not bars:
        fail("no menu bar")
        return
    titles = [m.name for m in bars[0]]
    for title in MENUS:
        if title not in titles:
            fail("menu %r missing from the menu bar %r" % (title, titles))
    help_items = [i.name for i in bars[0].getChildAtIndex(titles.index("Help")).getChildAtIndex(0)] \
        if "Help" in titles else []
    if not help_items or help_items[-1] != "About Skelmar\u2026":
        fail("the Help menu does not end with 'About Skelmar\u2026': %r" % help_items[-3:])
    run_items = {i.name: i for i in bars[0].getChildAtIndex(titles.index("Run")).getChildAtIndex(0)} \
        if "Run" in titles else {}
    for item in ("Run program", "Halt program", "Pause program", "Step line", "Step over", "Run to cursor"):
        if item not in run_items:
            fail("Run menu item %r missing" % item)

    # ---- tab captions: the tab set's and the program's
    tabs = [a.name for a, _ in nodes if role(a) == "page tab"]
    for caption in ("Canvas & Console", "Output"):
        if caption not in tabs:
            fail("tab %r missing from %r" % (caption, tabs))
    editors = [a for a, _ in nodes if role(a) == "text" and a.name.startswith("Program editor 1")]
    if not editors or editors[0].name != "Program editor 1: " + program_name:
        fail("the program's editor is not named by slot and program: %r" % [e.name for e in editors])

    # ---- a grid's column headers
    grids = {a.name: a for a, _ in nodes if role(a) == "table"}
    if "Commands" not in grids:
        fail("no grid named 'Commands' among %r" % sorted(grids))
    else:
        t = grids["Commands"].queryTable()
        headers = [t.getColumnDescription(i) for i in range(t.nColumns)]
        if headers[:3] != ["Identifier", "Type", "Parameters"] or t.nRows == 0:
            fail("the Commands grid reads %d rows with headers %r" % (t.nRows, headers))

    # ---- the canvas, before and after a run started by the Run menu's caption
    canvases = [a for a, _ in nodes if a.name == "Canvas"]
    if not canvases:
        fail("no control named 'Canvas'")
        return
    canvas = canvases[0]
    if role(canvas) != "image":
        fail("the canvas is a %r, not an image" % role(canvas))
    before = canvas.description
    if not before.startswith("Turtle at x "):
        fail("the canvas describes %r, not the turtle" % before)
    if "Run program" in run_items:
        action = run_items["Run program"].queryAction()
        action.doAction(0)
        end = time.time() + 10
        while time.time() < end and not canvas.description.endswith("heading 90"):
            time.sleep(0.1)
        if not canvas.description.endswith("heading 90"):
            fail("after the run the canvas describes %r (before: %r)" % (canvas.description, before))

    print("read %d accessible objects, %d grids, %d tabs" % (len(nodes), len(grids), len(tabs)))


if __name__ == "__main__":
    main()
    if failures:
        sys.exit(1)
