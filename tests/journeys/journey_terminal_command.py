"""A command typed into the manager's terminal window runs in a shell of the project."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey  # noqa: E402

with Journey("terminal_command") as j:
    j.user_hotkeys({"orvil.Control.showTerminal": "Ctrl+Alt+T"})

    with j.step("start the manager on a new project"):
        app = j.start("orvil")
        j.new_project(app, "blinky")

    with j.step("open the terminal (the user's hot key for Terminal)"):
        j.keys("blinky", "ctrl+alt+t")
        terminal = j.window("^Terminal$", app)
        entry = j.find(terminal, "Terminal input", "entry", timeout=30)

    with j.step("type pwd > out.txt and Enter"):
        j.focus(entry)
        j.type("Terminal", "pwd > out.txt")
        j.keys("Terminal", "Return")

    with j.step("the file holds the shell's folder"):
        # The shell starts in the manager's working folder (here: work).
        out = j.path("out.txt")
        j.wait_file(out, "out.txt written by the shell", predicate=lambda t: t.endswith("\n"))
        with open(out) as f:
            folder = f.read().strip()
        j.check(os.path.samefile(folder, j.work), f'out.txt holds "{folder}", not the shell\'s folder')
