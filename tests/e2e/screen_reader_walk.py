#!/usr/bin/python3
"""Drives a running Brisklet from the keyboard while Orca reads it, and checks what Orca says, from
the speech its debug log records: the output area read row by row as it moves down a wrapped line,
and the about box and the information message each saying its texts once. Every wait polls with a
deadline. Usage: screen_reader_walk.py ORCA-DEBUG-LOG"""

import re
import subprocess
import sys
import time

TIMEOUT = 30
LOG = sys.argv[1]
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?\{'established'", re.DOTALL)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def utterances():
    try:
        with open(LOG, encoding="utf-8", errors="replace") as log:
            return SPOKEN.findall(log.read())
    except FileNotFoundError:  # Orca writes it once it runs
        return []


def wait_for(what, probe):
    deadline = time.monotonic() + TIMEOUT
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() > deadline:
            fail("timed out waiting for %s; Orca said lately: %s" % (what, utterances()[-12:]))
        time.sleep(0.05)


def said_since(mark):
    return utterances()[mark:]


def wait_said(mark, text):
    """Waits until Orca says `text` after the utterance numbered `mark`; gives all it said since."""
    def probe():
        said = said_since(mark)
        return said[:said.index(text) + 1] if text in said else None
    return wait_for(repr(text), probe)


def words(said):
    """What Orca said apart from its echo of the keys pressed."""
    return [each for each in said if not each.endswith(" ")]


def keys(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)


def window(title):
    def probe():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None
    return wait_for('the window "%s"' % title, probe)


def activate(title):
    subprocess.run(["xdotool", "windowactivate", "--sync", window(title)], check=True)


def said_once(said, texts, what):
    for text in texts:
        times = sum(each.count(text) for each in said)
        if times != 1:
            fail("%s: Orca said %r %d times: %s" % (what, text, times, said))


def main():
    wait_for("Orca to start", lambda: "Screen reader on." in utterances())
    mark = len(utterances())
    activate("Brisklet - Input")
    wait_said(mark, "Enter Here The TITLE of your Homepage text.")

    # The about box, by the keys on its button: its texts said once as it opens.
    mark = len(utterances())
    keys("shift+Tab")
    wait_said(mark, "About push button.")
    mark = len(utterances())
    keys("space")
    said = wait_said(mark, "OK push button.")
    said_once(said, ["Version 1.4 - May 1998", "Copyright © 1998 Orvanta"], "the about box")
    keys("ctrl+w")
    wait_said(mark, "Brisklet - Input frame.")

    # A description long enough to wrap in the output area, read there a row at a time.
    description = "Recipes for slow bread, baked every morning in the old stone oven"
    mark = len(utterances())
    keys("Tab")
    wait_said(mark, "Enter Here The TITLE of your Homepage text.")
    subprocess.run(["xdotool", "type", "--delay", "60", "Home"], check=True)
    keys("Tab")
    subprocess.run(["xdotool", "type", "--delay", "60", description], check=True)
    mark = len(utterances())
    keys("ctrl+Return")
    wait_said(mark, "Brisklet frame.")
    # From the first line down: Orca reads the line the caret comes to, here each row of the
    # wrapped description, until the rows read make up the whole line.
    activate("Brisklet")
    keys("ctrl+Home")
    line = '<META NAME="DESCRIPTION" CONTENT="%s">' % description
    read = []
    for _ in range(6):
        mark = len(utterances())
        keys("Down")
        read += wait_for("Orca to read a line", lambda: words(said_since(mark)))
        if line in read:
            fail("Orca read the wrapped line whole: %s" % read)
        rows = next((read[i:j] for i in range(len(read)) for j in range(i + 2, len(read) + 1)
                     if " ".join(read[i:j]) == line), None)
        if rows:
            break
    else:
        fail("moving down, Orca read %s, not the rows of %r" % (read, line))

    # The information message says its text once.
    for _ in range(5):
        mark = len(utterances())
        keys("Tab")
        button = wait_for("a button to take the focus",
                          lambda: [each for each in said_since(mark) if each.endswith("push button.")])[0]
        if button == "Copy To Clipboard push button.":
            break
    else:
        fail("Tab never reached Copy To Clipboard")
    mark = len(utterances())
    keys("Return")
    said = wait_said(mark, "OK push button.")
    said_once(said, ["Paste the code into your HTML document.", "Information"], "the information message")
    keys("Return")
    wait_said(mark, "Brisklet frame.")

    activate("Brisklet - Input")
    keys("ctrl+q")


if __name__ == "__main__":
    main()
