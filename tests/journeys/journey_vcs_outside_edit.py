"""A file edited outside while the version-control window is in the background shows in it once
the window is activated again, and is committed from there. The file lies in a subfolder, which
the window does not watch: activating it is what refreshes it."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey  # noqa: E402

with Journey("vcs_outside_edit") as j:
    j.user_hotkeys({"orvil.Control.showVersionControl": "Ctrl+Alt+G"})
    project = j.project_repo("blinky", {"docs/notes.txt": "first line\n"})

    with j.step("open the project in the manager"):
        app = j.start("orvil", os.path.join(project, "blinky.orvil_pro"))
        j.window("^blinky$", app)

    with j.step("open the version-control window: nothing to commit"):
        j.keys("blinky", "ctrl+alt+g")
        vcs = j.window("^Version Control$", app)
        message = j.find(vcs, r"Commit message.*", "entry", timeout=30)
        j.wait_text(lambda: vcs, r"^No changes$", "the empty list of changes", timeout=30)
        j.check("Ctrl+Enter" in j.placeholder(message) or "Ctrl+Enter" in (message.get_name() or ""),
                "the commit box does not name Ctrl+Enter")

    with j.step("go back to the manager and edit docs/notes.txt outside"):
        j.keys("blinky")
        with open(os.path.join(project, "docs", "notes.txt"), "a") as f:
            f.write("second line, written outside\n")

    with j.step("activate the version-control window: docs/notes.txt is listed"):
        j.keys("Version Control")
        j.act(j.find(vcs, r"Stage .*notes\.txt", "check box", timeout=30))
        j.wait_for(lambda: j.git_out(project, "diff", "--cached", "--name-only").strip() == "docs/notes.txt",
                   "docs/notes.txt in the index")

    with j.step("type a message and commit with Ctrl+Enter"):
        j.focus(message)
        j.type("Version Control", "Outside edit")
        j.keys("Version Control", "ctrl+Return")

    with j.step("git log shows the commit with the outside edit"):
        j.wait_for(lambda: j.git_out(project, "log", "-1", "--format=%s").strip() == "Outside edit",
                   "the new commit in git log")
        j.check("written outside" in j.git_out(project, "show", "HEAD:docs/notes.txt"),
                "the commit lacks the outside edit")

    with j.step("a file written into the top folder shows while the window stays in front"):
        with open(os.path.join(project, "todo.txt"), "w") as f:
            f.write("a new file\n")
        j.find(vcs, r"Stage .*todo\.txt", "check box", timeout=15)
