"""Quitting the manager the moment its window shows a project ends the program, however far its
start-up had got (the agent window and the terminal are made in the background at start)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey  # noqa: E402

ROUNDS = 5

with Journey("manager_quit_at_start") as j:
    small = j.project_repo("tiny", {"notes.txt": "one file\n"})
    for n in range(1, ROUNDS + 1):
        with j.step(f"start {n} of {ROUNDS}: the project's window shows, Ctrl+Q at once, the program ends"):
            app = j.start("orvil", os.path.join(small, "tiny.orvil_pro"))
            j.window("^tiny$", app, timeout=60)
            j.keys("tiny", "ctrl+q")
            app.wait_exit(30)
