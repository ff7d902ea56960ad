"""The project's life in the manager: new, close, open from the chooser and from Open Recent,
quit. Shared by the journeys with and without the agent window."""

import os
import re

LOCK = "~blinky.orvil_pro.lck"
# Without a project the manager's title is the program's name and version at start, and
# "[no project loaded]" once a project was closed.
MANAGER = r"^Nuv \d|^\[no project loaded\]$"


def recent_item(j, frame, name):
    """The label of the Open Recent entry that names the project file name."""
    menu = j.menu_item(frame, "File", "Open Recent")
    labels = [menu.get_child_at_index(i).get_name() or "" for i in range(menu.get_child_count())]
    for label in labels:
        if re.search(r"(^|[/ ])" + re.escape(name) + "$", label):
            return label
    j.fail(f'no entry for {name} in File > Open Recent (there are {labels})')


def run(j, with_agent):
    project_file = j.path("blinky", "blinky.orvil_pro")
    lock = j.path("blinky", LOCK)

    with j.step("start the manager"):
        app = j.start("orvil")
        frame = j.window(MANAGER, app)
        manager_title = frame.get_name()

    if with_agent:
        with j.step("open the agent window (Ctrl+K) and leave it open"):
            j.keys(manager_title, "ctrl+k")
            j.window("^Agent$", app, timeout=40)

    with j.step("New Project (Ctrl+N): name it blinky"):
        frame = j.new_project(app, "blinky")
        j.wait_file(lock, "the project's lock file")

    with j.step("File > Close Project"):
        j.menu(frame, "File", "Close Project")
        frame = j.window(MANAGER, app)
        j.wait_for(lambda: not os.path.exists(lock), "the lock file to be removed")

    with j.step("File > Open Project...: pick blinky.orvil_pro"):
        j.menu(frame, "File", "Open Project...")
        j.choose_file("Open Existing Project", project_file)
        frame = j.window("^blinky$", app)
        j.wait_file(lock, "the project's lock file")

    with j.step("File > Close Project again"):
        j.menu(frame, "File", "Close Project")
        frame = j.window(MANAGER, app)

    with j.step("File > Open Recent: the project"):
        label = recent_item(j, frame, "blinky.orvil_pro")
        j.menu(frame, "File", "Open Recent", label)
        frame = j.window("^blinky$", app)

    with j.step("Quit (Ctrl+Q): the program ends with status 0 and the lock file is gone"):
        j.keys("blinky", "ctrl+q")
        status = app.wait_exit(30)
        j.check(status == 0, f"orvil ended with status {status}")
        j.check(not os.path.exists(lock), "the lock file is still there after Quit")
