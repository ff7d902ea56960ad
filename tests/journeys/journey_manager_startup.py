"""The manager's start-up: a project named on the command line opens, the project open at Quit
opens again at the next start (and not with --new), and New Project works at once after start-up
(the template selector's page view is loaded only when it is first asked for), and closing the
project of a start shows the empty state, whose buttons work."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey  # noqa: E402

NO_PROJECT = r"^Nuv \d"

with Journey("manager_startup") as j:
    project = j.project_repo("blinky")
    project_file = os.path.join(project, "blinky.orvil_pro")
    lock = os.path.join(project, "~blinky.orvil_pro.lck")

    with j.step("start the manager with blinky.orvil_pro on the command line: blinky opens"):
        app = j.start("orvil", project_file)
        frame = j.window("^blinky$", app)
        j.wait_file(lock, "the project's lock file")

    with j.step("File > Quit"):
        j.menu(frame, "File", "Quit")
        status = app.wait_exit(30)
        j.check(status == 0, f"orvil ended with status {status}")

    with j.step("start the manager again: blinky is opened again"):
        app = j.start("orvil")
        frame = j.window("^blinky$", app)
        j.wait_file(lock, "the project's lock file")

    with j.step("at once New Project (Ctrl+N): the template selector lists the templates; Cancel"):
        j.keys("blinky", "ctrl+n")
        selector = j.window("^Project Template Selector$", app)
        j.wait_text(lambda: selector, "^default$", "the default template's tile")
        j.press(selector, "Cancel")
        j.no_window("^Project Template Selector$", app)
        frame = j.window("^blinky$", app)

    with j.step("File > Close Project: the pane says no project is open and offers to open or make one"):
        j.menu(frame, "File", "Close Project")
        frame = j.window(r"^\[no project loaded\]$", app)
        j.wait_text(lambda: frame, "^No project open$", "the empty state's title")
        j.wait_text(lambda: frame, r"^Open Project\.\.\.$", "the Open Project button")

    with j.step("New Project... (focused, Space): the template selector opens; Cancel"):
        j.focus(j.find(frame, r"^New Project\.\.\.$", "push button"))
        j.keys(frame.get_name(), "space")
        selector = j.window("^Project Template Selector$", app)
        j.press(selector, "Cancel")
        j.no_window("^Project Template Selector$", app)

    with j.step("Quit, then start with --new: no project is opened"):
        j.keys(frame.get_name(), "ctrl+q")
        status = app.wait_exit(30)
        j.check(status == 0, f"orvil ended with status {status}")
        app = j.start("orvil", "--new")
        frame = j.window(NO_PROJECT, app)
        j.check(not os.path.exists(lock), "blinky's lock file is there although no project was opened")

    with j.step("Quit (Ctrl+Q) the manager without a project"):
        j.keys(frame.get_name(), "ctrl+q")
        status = app.wait_exit(30)
        j.check(status == 0, f"orvil ended with status {status}")
