#!/usr/bin/python3
"""Drives a running Brisklet through AT-SPI alone, as a screen reader does: walks each window's tree
(roles, names, states, labels, key bindings), writes into the edits through the EditableText
interface, presses the buttons through the Action interface and reads the output area back through
the Text interface. Every wait polls with a deadline. Exit status 0 when all holds."""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
import pyatspi  # noqa: E402

TIMEOUT = 30


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, seconds=TIMEOUT):
    deadline = time.monotonic() + seconds
    while True:
        try:
            found = probe()
        except Exception:  # objects come and go while a window builds or hides
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what)
        time.sleep(0.05)


def children(accessible):
    return [child for child in accessible if child is not None]


def descendants(accessible):
    found = []
    for child in children(accessible):
        found.append(child)
        found.extend(descendants(child))
    return found


def states(accessible):
    return {pyatspi.stateToString(state) for state in accessible.getState().getStates()}


def the_application():
    def probe():
        for app in children(pyatspi.Registry.getDesktop(0)):
            if app.name == "brisklet" and app.childCount > 0:
                return app
        return None

    return wait_for("the program on the accessibility bus", probe)


def window(app, name, role):
    def probe():
        for each in children(app):
            if each.name == name and "showing" in states(each):
                return each
        return None

    found = wait_for('the window "%s"' % name, probe)
    if found.getRoleName() != role:
        fail('window "%s" is a %s, not a %s' % (name, found.getRoleName(), role))
    return found


def window_gone(app, name):
    wait_for('the window "%s" to hide' % name,
             lambda: not any(each.name == name and "showing" in states(each) for each in children(app)))


def control(win, role, name):
    for each in descendants(win):
        if each.getRoleName() == role and each.name == name:
            return each
    fail('no %s "%s" in window "%s"' % (role, name, win.name))


def press(button):
    action = button.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            if not action.doAction(i):
                fail('"%s" refused to be pressed' % button.name)
            return
    fail('"%s" has no press action' % button.name)


def key_binding(button):
    action = button.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            return action.getKeyBinding(i)
    return None


def whole_text(accessible):
    return accessible.queryText().getText(0, -1)


def check_buttons(win, expected):
    for name, keys in expected:
        button = control(win, "push button", name)
        if "focusable" not in states(button):
            fail('button "%s" cannot take the focus' % name)
        if key_binding(button) != keys:
            fail('button "%s" announces the key "%s", not "%s"' % (name, key_binding(button), keys))


def labels_of(accessible):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def said_texts(accessible):
    """What a screen reader says of a dialog as it opens: its name and description, then each
    descendant's, the description's lines each a text."""
    said = [text for text in [accessible.name] + accessible.description.split("\n") if text]
    for child in children(accessible):
        said += said_texts(child)
    return said


def said_once(dialog):
    said = said_texts(dialog)
    twice = sorted({text for text in said if said.count(text) > 1})
    if twice:
        fail('the %s "%s" says %s more than once (all it says: %s)' % (dialog.getRoleName(), dialog.name, twice,
                                                                     said))


def check_rows(area, line, line_start):
    """The text area's lines, as a screen reader asks for them, are the rows it shows: a wrapped
    line is read row by row, never whole."""
    text = area.queryText()
    rows, offset, line_end = [], line_start, line_start + len(line)
    while offset < line_end:
        row, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        if not start <= offset <= end or (rows and start != rows[-1][2] + 1 and start != rows[-1][2]):
            fail("offset %d of the output area reads the row %r from %d to %d" % (offset, row, start, end))
        middle, middle_start, middle_end = text.getTextAtOffset((start + end) // 2, pyatspi.TEXT_BOUNDARY_LINE_START)
        if (middle, middle_start, middle_end) != (row, start, end):
            fail("the middle of the row %r reads %r" % (row, middle))
        rows.append((row, start, end))
        offset = end + 1
    if len(rows) < 2 or rows[0][1] != line_start or rows[-1][2] != line_end:
        fail("the output area reads the line %r as the rows %s" % (line, rows))
    if " ".join(row for row, _, _ in rows) != line:
        fail("the rows %s do not make up the line %r" % ([row for row, _, _ in rows], line))


def main():
    app = the_application()

    # The input window: five edits, each labelled by its prompt, and four buttons.
    input_window = window(app, "Brisklet - Input", "frame")
    prompts = ["Enter Here The TITLE of your Homepage", "Enter Here The CONTENT of  Your Homepage",
               "Enter Here The KEYWORDS separated by commas", "Revisit After", "Copyright info:"]
    edits = {}
    for prompt in prompts:
        control(input_window, "label", prompt)
        edit = control(input_window, "text", prompt)
        if not {"editable", "focusable", "enabled"} <= states(edit):
            fail('edit "%s" has the states %s' % (prompt, sorted(states(edit))))
        if labels_of(edit) != [prompt]:
            fail('edit "%s" is labelled by %s' % (prompt, labels_of(edit)))
        edits[prompt] = edit
    if edits[prompts[0]].description != "(Optional)":
        fail("the title edit is not described as optional")
    control(input_window, "image", "Orvanta logo")
    check_buttons(input_window, [("Create Code", "Ctrl+Return"), ("Quit", "Ctrl+Q"), ("Help", "F1"),
                                 ("About", "")])

    # Written through the EditableText interface, each goes the way typing goes.
    writes = [
        (prompts[0], "insert", "Bread & Butter", "Bread & Butter"),
        (prompts[1], "set", 'Recipes for "slow" bread', 'Recipes for "slow" bread'),
        (prompts[2], "insert", "bread\nbaking", "bread baking"),
        (prompts[3], "set", "14 days", "14 days"),
        (prompts[4], "insert", "Grün & Söhne 1998", "Grün & Söhne 1998"),
    ]
    for prompt, how, text, expected in writes:
        editable = edits[prompt].queryEditableText()
        if how == "set":
            editable.setTextContents(text)
        else:
            editable.insertText(0, text, len(text))
        wait_for('the edit "%s" to hold %r' % (prompt, expected),
                 lambda: whole_text(edits[prompt]) == expected)

    press(control(input_window, "push button", "Create Code"))
    output_window = window(app, "Brisklet", "frame")
    area = control(output_window, "text", "HTML code")
    if not {"editable", "multi line"} <= states(area):
        fail("the output area has the states %s" % sorted(states(area)))
    expected = "".join(line + "\n" for line in [
        "<TITLE>Bread & Butter</TITLE>",
        '<META NAME="DESCRIPTION" CONTENT="Recipes for &quot;slow&quot; bread">',
        '<META NAME="KEYWORDS" CONTENT="bread baking">',
        '<META NAME="REVISIT-AFTER" CONTENT="14 days">',
        '<META NAME="COPYRIGHT" CONTENT="Grün & Söhne 1998">',
    ])
    wait_for("the tag lines in the output area", lambda: whole_text(area) == expected)
    check_buttons(output_window, [("Close", "Ctrl+W"), ("Clear", ""), ("Copy To Clipboard", "")])
    check_rows(area, expected.split("\n")[1], expected.index("<META"))

    # The information message: an alert that says its message once, from its label.
    press(control(output_window, "push button", "Copy To Clipboard"))
    message = window(app, "Information", "alert")
    control(message, "label", "Paste the code into your HTML document.")
    said_once(message)
    press(control(message, "push button", "OK"))
    window_gone(app, "Information")

    # The help window: a dialog whose text a client can read but not change.
    press(control(input_window, "push button", "Help"))
    help_window = window(app, "Help", "dialog")
    help_text = control(help_window, "text", "Help text")
    before = whole_text(help_text)
    if "Instructions:" not in before:
        fail("the help text does not read as the help text")
    if "editable" in states(help_text) or "read only" not in states(help_text):
        fail("the help text has the states %s" % sorted(states(help_text)))
    try:
        Atspi.EditableText.set_text_contents(help_text, "gone")
    except Exception:
        pass  # refused, as it should be
    if whole_text(help_text) != before:
        fail("a client changed the help text")
    check_buttons(help_window, [("Close", "Ctrl+W")])
    press(control(help_window, "push button", "Close"))
    window_gone(app, "Help")

    # The about box: a dialog whose four texts are its labels, each said once.
    press(control(input_window, "push button", "About"))
    about = window(app, "About", "dialog")
    for text in ["Brisklet", "Version 1.4 - May 1998", "Copyright © 1998 Orvanta"]:
        control(about, "label", text)
    said_once(about)
    check_buttons(about, [("OK", "Ctrl+W")])
    press(control(about, "push button", "OK"))
    window_gone(app, "About")

    # "Quit" ends the program; the caller sees it exit.
    press(control(input_window, "push button", "Quit"))


if __name__ == "__main__":
    main()
