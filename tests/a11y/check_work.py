#!/usr/bin/python3
# The learner's work in the real window, read and driven through the accessibility bus: Ctrl+Tab
# keeps to the program tabs in view and the editor shown is the current program's; File > Open
# refuses a compiled file and a compiled file named on the command line loads ready to run; a
# slot's language follows the program typed into it; the note beside RUNNING says what a run
# waits for; a PCode mode button pressed by a screen reader changes the grid.
#
# Commands that start a run or open a dialog are given as keys (the bus answers a menu item's
# action only once the command returns, which a run or a dialog would hold up).
#
# Usage: check_work.py SKELMAR SKELMARC; run inside a D-Bus session and an X display.

import os
import subprocess
import sys
import tempfile
import time

import pyatspi

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def role(a):
    return a.getRoleName()


def walk(a, out):
    out.append(a)
    if role(a) in ("table", "tree table"):
        return
    for child in a:
        if child is not None:
            walk(child, out)


def nodes(app):
    out = []
    walk(app, out)
    return out


def showing(a):
    s = a.getState()
    return s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


def wait_for(what, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        try:
            found = what()
        except Exception:  # an object that went away while it was read
            found = None
        if found:
            return found
        time.sleep(0.1)
    return None


def find_app(timeout=30):
    def look():
        for a in pyatspi.Registry.getDesktop(0):
            if a is not None and a.name == "Skelmar" and a.childCount > 0:
                return a
        return None
    return wait_for(look, timeout)


_programs = {}


def editors(app):
    # The editors live in the program tab widget: only that part of the tree is read again.
    where = _programs.get(id(app))
    if where is None:
        found = [a for a in nodes(app) if role(a) == "page tab list" and a.name == "Program tabs"]
        if not found:
            return []
        where = _programs[id(app)] = found[0].parent
    return [a for a in nodes(where) if role(a) == "text" and a.name.startswith("Program editor ")]


def shown_editors(app):
    return [a.name for a in editors(app) if showing(a)]


def text_of(a):
    t = a.queryText()
    return t.getText(0, t.characterCount)


def named(app, name, roles=None):
    for a in nodes(app):
        if a.name == name and (roles is None or role(a) in roles):
            return a
    return None


def keys(combo):
    """Presses a key with modifiers, e.g. keys('ctrl+Tab'); the window must have the focus."""
    parts = combo.split("+")
    mask = 0
    for m in parts[:-1]:
        mask |= {"ctrl": 1 << 2, "shift": 1 << 0, "alt": 1 << 3}[m]
    sym = {"Tab": 0xFF09, "Return": 0xFF0D, "Escape": 0xFF1B, "Insert": 0xFF63}.get(parts[-1], None)
    if sym is None:
        sym = ord(parts[-1])
    if mask:
        pyatspi.Registry.generateKeyboardEvent(mask, None, pyatspi.KEY_LOCKMODIFIERS)
    pyatspi.Registry.generateKeyboardEvent(sym, None, pyatspi.KEY_SYM)
    if mask:
        pyatspi.Registry.generateKeyboardEvent(mask, None, pyatspi.KEY_UNLOCKMODIFIERS)
    time.sleep(0.3)


def menu_item(app, menu, caption):
    frame = [a for a in app if role(a) == "frame"][0]
    bar = [a for a in frame if role(a) == "menu bar"][0]
    for m in bar:
        if m.name == menu:
            for i in m.getChildAtIndex(0):
                if i.name == caption:
                    return i
    return None


def focus_editor(app):
    shown = [a for a in editors(app) if showing(a)]
    if shown:
        shown[0].queryComponent().grabFocus()
        time.sleep(0.2)
    return shown[0] if shown else None


def start(skelmar, argument, cwd):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", HOME=cwd)
    return subprocess.Popen([skelmar, argument], env=env, cwd=cwd)


def stop(proc):
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()


def message_box(app):
    """The text of the message box shown, or None."""
    for w in app:
        if role(w) in ("dialog", "alert") and showing(w):
            texts = [a.name for a in nodes(w) if role(a) == "label" and a.name]
            return w, " ".join(texts)
    return None


def check_slots_and_languages(app):
    # ---- 1: Ctrl+Tab walks only the slots in use, and what shows is the current program
    focus_editor(app)
    keys("ctrl+Tab")
    if shown_editors(app) != ["Program editor 1: first"]:
        fail("one program: after Ctrl+Tab the editors shown are %r" % shown_editors(app))
    menu_item(app, "File", "New program").queryAction().doAction(0)  # a second slot in use
    if not wait_for(lambda: [n for n in shown_editors(app) if n.startswith("Program editor 2")]):
        fail("File > New program shows %r" % shown_editors(app))
        return
    seen = []
    for combo in ("ctrl+Tab", "ctrl+Tab", "ctrl+shift+Tab", "ctrl+Tab"):
        focus_editor(app)
        keys(combo)
        seen.append(shown_editors(app))
    for shown in seen:
        if len(shown) != 1 or not shown[0].startswith(("Program editor 1", "Program editor 2")):
            fail("Ctrl+Tab between two programs shows %r" % seen)
            break
    if [s[0][:16] for s in seen if s] != ["Program editor 1", "Program editor 2", "Program editor 1",
                                          "Program editor 2"]:
        fail("Ctrl+Tab does not go back and forth between the two programs: %r" % seen)

    tabs = [a.name for a in nodes(app) if role(a) == "page tab" and showing(a)
            and a.parent is not None and a.parent.name == "Program tabs"]
    if len(tabs) != 2:
        fail("a screen reader is told of the program tabs %r, not the two in use" % tabs)

    # ---- 8: the empty second slot takes BASIC, and the BASIC program typed there stays BASIC
    item = menu_item(app, "Language", "Skelmar BASIC")
    if item is None:
        fail("no Language menu item 'Skelmar BASIC'")
        return
    item.queryAction().doAction(0)
    editor = wait_for(lambda: [a for a in editors(app) if showing(a) and a.name.startswith("Program editor 2")])
    if not editor:
        fail("the second program's editor went away")
        return
    source = 'REM basic\nWRITELN("from basic")\nEND\n'
    editor[0].queryEditableText().insertText(0, source, len(source))
    focus_editor(app)
    keys("ctrl+Tab")  # to the Pascal program and back
    focus_editor(app)
    keys("ctrl+Tab")
    language = [a for a in nodes(app) if role(a) == "label" and a.description == "Current language"]
    if not language or "BASIC" not in language[0].name:
        fail("back on the BASIC program the language label reads %r" % [a.name for a in language])
    # This run ends by itself: the menu item's action may be used.
    menu_item(app, "Run", "Run program").queryAction().doAction(0)
    output = named(app, "Output", ("text",))
    if output is None or not wait_for(lambda: "from basic" in text_of(output), 10):
        fail("the BASIC program in the second slot did not run: output %r, editors %r, message %r"
             % (text_of(output) if output else None, shown_editors(app), (message_box(app) or (0, None))[1]))


def check_waiting(app):
    # ---- the note beside RUNNING while the program reads a line
    focus_editor(app)
    keys("ctrl+r")
    note = wait_for(lambda: [a for a in nodes(app) if a.name == "Run state" and a.description], 10)
    if not note or note[0].description != "waiting for a line":
        fail("while the program reads a line the run state says %r" % (note[0].description if note else None))
    keys("ctrl+h")
    if not wait_for(lambda: not [a for a in nodes(app) if a.name == "Run state" and a.description], 10):
        fail("after HALT the run state still says something")


def check_pcode_mode(app):
    # ---- a PCode mode button pressed through the bus changes the grid as a click does
    grids = {a.name: a for a in nodes(app) if role(a) == "table"}
    pcode = grids.get("PCode")
    hexa = named(app, 'Hexadecimal "Machine Code"', ("radio button",))
    if pcode is None or hexa is None:
        return  # the PCode tab is a power user's; the QTest checks the button itself
    t = pcode.queryTable()
    before = [t.getAccessibleAt(0, c).name for c in range(min(t.nColumns, 4))] if t.nRows else []
    hexa.queryAction().doAction(0)
    time.sleep(0.5)
    after = [t.getAccessibleAt(0, c).name for c in range(min(t.nColumns, 4))] if t.nRows else []
    if before == after:
        fail("pressing %r through the bus left the PCode grid as it was: %r" % (hexa.name, after))


def check_open_refuses_compiled(app, folder):
    # ---- 2: File > Open refuses a compiled file and names it; the slot keeps its program
    before = shown_editors(app)
    first = [a for a in editors(app) if showing(a)][0]
    text_before = text_of(first)
    focus_editor(app)
    keys("ctrl+o")
    dialog = wait_for(lambda: [w for w in app if role(w) in ("dialog", "file chooser") and showing(w)])
    if not dialog:
        fail("File > Open (Ctrl+O) showed no dialog")
        return
    entries = [a for a in nodes(dialog[0]) if role(a) in ("text", "entry") and
               a.getState().contains(pyatspi.STATE_EDITABLE)]
    if not entries:
        fail("the Open dialog has no file name box")
        return
    box = entries[-1]
    path = os.path.join(folder, "ready.skc")
    box.queryEditableText().setTextContents(path)
    box.queryComponent().grabFocus()
    keys("Return")
    shown = wait_for(lambda: message_box(app))
    if not shown:
        fail("opening %s as program text gave no message" % path)
        return
    box_window, text = shown
    if "ready.skc" not in text:
        fail("the message about the compiled file does not name it: %r" % text)
    keys("Return")
    wait_for(lambda: not message_box(app), 5)
    # The file dialog may stay open after the refusal; it is cancelled.
    if [w for w in app if role(w) in ("dialog", "file chooser") and showing(w)]:
        keys("Escape")
    if shown_editors(app) != before or text_of(first) != text_before:
        fail("after the refused open the slot shows %r" % shown_editors(app))


def check_compiled_argument(skelmar, folder):
    # ---- 2: a compiled file named on the command line is loaded ready to run
    proc = start(skelmar, os.path.join(folder, "ready.skc"), folder)
    try:
        app = wait_for(lambda: (lambda a: a if a and len(nodes(a)) > 50 else None)(find_app(30)), 30)
        if app is None:
            fail("the window with ready.skc never appeared on the bus")
            return
        wait_for(lambda: [n for n in shown_editors(app) if "ready" in n], 15)
        focus_editor(app)
        keys("ctrl+r")
        output = named(app, "Output", ("text",))
        if output is None or not wait_for(lambda: "compiled and ready" in text_of(output), 10):
            fail("the compiled file named on the command line did not run: editors %r, output %r"
                 % (shown_editors(app), text_of(output) if output else None))
    finally:
        stop(proc)


def check_find_and_recent(app):
    # ---- the find bar and the recent programs, reached by their captions
    item = menu_item(app, "Edit", "Find...")
    if item is None:
        fail("no Edit menu item 'Find...'")
        return
    item.queryAction().doAction(0)
    box = wait_for(lambda: [a for a in nodes(app) if role(a) == "text" and a.name == "Find" and showing(a)], 10)
    if not box:
        fail("Edit > Find... shows no box named 'Find'")
        return
    box[0].queryEditableText().setTextContents("writeln")
    if not wait_for(lambda: named(app, "1 match", ("label",)), 5):
        fail("the find bar does not say how many matches there are")
    next_button = named(app, "Next", ("push button",))
    if next_button is None:
        fail("the find bar has no button 'Next'")
    else:
        next_button.queryAction().doAction(0)
        def selected():
            editor = [a for a in editors(app) if showing(a)]
            if not editor:
                return None
            t = editor[0].queryText()
            start, end = t.getSelection(0) if t.getNSelections() else (0, 0)
            return t.getText(start, end)
        if not wait_for(lambda: (selected() or "").lower() == "writeln", 5):
            fail("after Next the editor's selection is %r" % selected())
    menu_item(app, "Edit", "Find and replace...").queryAction().doAction(0)
    replace = wait_for(lambda: [a for a in nodes(app) if role(a) == "text" and a.name == "Replace with"
                                and showing(a)], 10)
    if not replace:
        fail("Edit > Find and replace... shows no box named 'Replace with'")
    else:
        replace[0].queryEditableText().setTextContents("writeln")
        everything = named(app, "Replace all", ("push button",))
        if everything is None:
            fail("the find bar has no button 'Replace all'")
        else:
            everything.queryAction().doAction(0)
            if not wait_for(lambda: named(app, "1 replaced", ("label",)), 5):
                fail("Replace all does not say what it replaced")
    close = named(app, "Close find bar", ("push button",))
    if close is not None:
        close.queryAction().doAction(0)

    recent = menu_item(app, "File", "Open recent")
    if recent is None:
        fail("no File menu item 'Open recent'")
        return
    items = [i.name for m in recent for i in ([m] + list(m)) if i is not None and i.name]
    if not [n for n in items if n.startswith("1  first.skp")]:
        fail("File > Open recent does not offer first.skp first: %r" % items)


def main():
    skelmar, skelmarc = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="skelmar-a11y-")
    with open(os.path.join(folder, "first.skp"), "w") as f:
        f.write("program first;\nvar s: string;\nbegin\n  s := readln;\n  writeln(s)\nend.\n")
    with open(os.path.join(folder, "ready.skp"), "w") as f:
        f.write("program ready;\nbegin\n  writeln('compiled and ready')\nend.\n")
    subprocess.run([skelmarc, "compile", os.path.join(folder, "ready.skp")], check=True)

    proc = start(skelmar, "first.skp", folder)
    try:
        app = find_app()
        if app is None:
            fail("the window never appeared on the accessibility bus")
            return
        if not wait_for(lambda: "Program editor 1: first" in shown_editors(app), 30):
            fail("first.skp was not loaded: %r" % shown_editors(app))
            return
        check_waiting(app)
        check_open_refuses_compiled(app, folder)
        check_slots_and_languages(app)
        check_pcode_mode(app)
        check_find_and_recent(app)
    finally:
        stop(proc)
    check_compiled_argument(skelmar, folder)
    print("checked slots, languages, the open refusal, the compiled argument, the run state, find and recent")


if __name__ == "__main__":
    main()
    if failures:
        sys.exit(1)
