"""A modified file of the project's repository is staged and committed from the version-control
window with Ctrl+Enter."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey  # noqa: E402

with Journey("vcs_commit") as j:
    j.user_hotkeys({"orvil.Control.showVersionControl": "Ctrl+Alt+G"})
    project = j.project_repo("blinky", {"notes.txt": "first line\n"})
    with open(os.path.join(project, "notes.txt"), "a") as f:
        f.write("second line\n")

    with j.step("open the project in the manager"):
        app = j.start("orvil", os.path.join(project, "blinky.orvil_pro"))
        j.window("^blinky$", app)

    with j.step("open the version-control window (the user's hot key for Version Control)"):
        j.keys("blinky", "ctrl+alt+g")
        vcs = j.window("^Version Control$", app)
        message = j.find(vcs, r"Commit message.*", "entry", timeout=30)

    with j.step("stage notes.txt (its box in the changes list)"):
        j.act(j.find(vcs, "Stage notes.txt", "check box", timeout=30))
        j.wait_for(lambda: j.git_out(project, "diff", "--cached", "--name-only").strip() == "notes.txt",
                   "notes.txt in the index")

    with j.step("type a message and commit with Ctrl+Enter"):
        j.focus(message)
        j.type("Version Control", "Second line of notes")
        j.keys("Version Control", "ctrl+Return")

    with j.step("git log shows the commit"):
        j.wait_for(lambda: j.git_out(project, "log", "-1", "--format=%s").strip() == "Second line of notes",
                   "the new commit in git log")
        j.check(j.git_out(project, "status", "--porcelain", "notes.txt").strip() == "",
                "notes.txt is still changed after the commit")
