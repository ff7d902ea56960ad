"""Every item of the manager's menu bar, picked in turn on an open project, opens its window or
dialog or does its work: none is silently dead."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey  # noqa: E402

# Menu path -> the title of the window or dialog that must appear (closed again with Escape).
OPENS = {
    ("File", "New Project..."): "Project Template Selector",
    ("File", "Open Project..."): "Open Existing Project",
    ("File", "New Jobset File..."): "Create New Jobset",
    ("File", "Open Jobset File..."): "Open Jobset",
    ("File", "Save As..."): "Save Project To",
    ("File", "Archive Project..."): "Archive Project Files",
    ("File", "Unarchive Project..."): "Unzip Project",
}

with Journey("manager_menus") as j:
    with j.step("start the manager on a new project"):
        app = j.start("orvil")
        frame = j.new_project(app, "blinky")

    paths = j.menu_paths(frame)
    missing = [p for p in paths if p not in OPENS]

    for path, title in OPENS.items():
        with j.step(" > ".join(path) + f': "{title}" appears'):
            j.check(path in paths, "the menu bar has no such item")
            j.menu(frame, *path)
            j.window("^" + title + "$", app)
            j.keys(title, "Escape")
            j.no_window("^" + title + "$", app)
            frame = j.window("^blinky$", app)

    with j.step("every menu item is in the table"):
        j.check(not missing, "items with no expectation: " + ", ".join(" > ".join(p) for p in missing))
