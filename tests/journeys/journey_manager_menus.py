"""Every item of the manager's menu bar, picked in turn on an open project, opens its window or
dialog or does its work: none is silently dead."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Atspi, Journey  # noqa: E402


MESSAGE_BOXES = ("Error", "Information", "Warning")


class Opens:
    """A window or dialog of this title appears (showing text, when given); it is closed again
    with Escape (a message box with its OK button), with a button of the label close_with, or
    left open when close_with is None."""

    def __init__(self, title, text=None, close_with="default"):
        if close_with == "default":
            close_with = "OK" if title in MESSAGE_BOXES else "Escape"
        self.title, self.text, self.close_with = title, text, close_with


class Browses:
    """The desktop is asked to open an address or folder that matches pattern."""

    def __init__(self, pattern):
        self.pattern = pattern


class Disabled:
    """The item is disabled on a fresh single-board project, for the reason given."""

    def __init__(self, reason):
        self.reason = reason


class Checks:
    """The item is a choice that shows as checked once picked."""


class Quiet:
    """The item works on what the toolkit draws (not readable here): nothing else appears."""

    def __init__(self, what):
        self.what = what


class Titles:
    """The manager's title becomes title (a pattern) afterwards."""

    def __init__(self, pattern):
        self.pattern = pattern


class EmptiesRecent:
    """Open Recent has no entries left afterwards (and is disabled)."""


class Quits:
    """The program ends with status 0."""


NOT_INSTALLED = "Application failed to load:\n(The {} is not installed.)"

# Menu path -> what must happen. Picked in this order; the project is named blinky. A label given
# as a compiled pattern (the Open Recent entry) is matched by it.
EXPECTED = [
    (("File", "New Project..."), Opens("Project Template Selector")),
    (("File", "Clone Project from Repository..."), Opens("Clone Project from Git Repository")),
    (("File", "Open Project..."), Opens("Open Existing Project")),
    (("File", "Open Recent", re.compile(r"1 blinky\.orvil_pro")), Titles("^blinky$")),
    (("File", "3D Assembly Viewer"), Disabled("blinky is no multi-board project")),
    (("File", "View Jobsets..."), Opens("Information", "No jobset files")),
    (("File", "New Jobset File..."), Opens("Create New Jobset")),
    (("File", "Open Jobset File..."), Opens("Open Jobset")),
    (("File", "Restore Project from Local History..."), Disabled("blinky has no local history yet")),
    (("File", "Save As..."), Opens("Save Project To")),
    (("File", "Import Non-Orvil Project...", "Altium Project..."), Opens("Import Altium Project Files")),
    (("File", "Import Non-Orvil Project...", "CADSTAR Project..."), Opens("Import CADSTAR Archive Project Files")),
    (("File", "Import Non-Orvil Project...", "EAGLE Project..."), Opens("Import Eagle Project Files")),
    (("File", "Import Non-Orvil Project...", "EasyEDA (JLCEDA) Std Backup..."), Opens("Import EasyEDA Std Backup")),
    (("File", "Import Non-Orvil Project...", "EasyEDA (JLCEDA) Pro Project..."),
     Opens("Import EasyEDA Pro Project")),
    (("File", "Import Non-Orvil Project...", "PADS Project..."), Opens("Import PADS Project Files")),
    (("File", "Import Non-Orvil Project...", "gEDA / Lepton EDA Project..."),
     Opens("Import gEDA / Lepton EDA Project Files")),
    (("File", "Archive Project..."), Opens("Archive Project Files")),
    (("File", "Unarchive Project..."), Opens("Unzip Project")),
    (("Edit", "Cut"), Disabled("no text field has the focus")),
    (("Edit", "Copy"), Disabled("no text field has the focus")),
    (("Edit", "Paste"), Disabled("no text field has the focus")),
    (("View", "Panels", "Local History"), Checks()),
    (("View", "Refresh"), Quiet("rebuilds the project tree")),
    (("View", "Open Text Editor"), Opens("Select Preferred Editor")),
    (("View", "Browse Project Files"), Browses(r"/work/blinky/?$")),
    (("Tools", "Agent"), Opens("Agent", close_with=None)),
    (("Tools", "Schematic Editor"), Opens("Error", NOT_INSTALLED.format("schematic editor"))),
    (("Tools", "Symbol Editor"), Opens("Error", NOT_INSTALLED.format("schematic editor"))),
    (("Tools", "PCB Editor"), Opens("Error", NOT_INSTALLED.format("board editor"))),
    (("Tools", "Footprint Editor"), Opens("Error", NOT_INSTALLED.format("board editor"))),
    (("Tools", "Gerber Viewer"), Opens("Error")),
    (("Tools", "Image Converter"), Opens("Error")),
    (("Tools", "Calculator Tools"), Opens("Error")),
    (("Tools", "Drawing Sheet Editor"), Opens("Error")),
    (("Tools", "Plugin and Content Manager"), Opens("Plugin And Content Manager")),
    (("Tools", "Edit Local File..."), Opens("Edit File in Text Editor")),
    (("Preferences", "Configure Paths..."), Opens("Configure Paths")),
    (("Preferences", "Manage Symbol Libraries..."), Opens("Error", "The schematic editor is not installed.")),
    (("Preferences", "Manage Footprint Libraries..."), Opens("Error", "The board editor is not installed.")),
    (("Preferences", "Manage Design Block Libraries..."), Opens("Error", "The schematic editor is not installed.")),
    (("Preferences", "Preferences..."), Opens("Preferences")),
    (("Preferences", "Set Language", "English"), Checks()),
    (("Preferences", "Set Language", "Default"), Checks()),
    (("Help", "Documentation"), Browses(r"^https?://")),
    (("Help", "List Hotkeys..."), Opens("Hotkey List")),
    (("Help", "Get Involved"), Browses(r"^https?://")),
    (("Help", "Report Bug"), Browses(r"^https?://.*Application")),
    (("Help", "Check for Updates..."), Opens("Warning")),
    (("Help", "About Nuv"), Opens("About Nuv")),
    (("File", "Open Recent", "Clear Recent Projects"), EmptiesRecent()),
    # With the agent window still open: it hides, and the project closes.
    (("File", "Close Project"), Titles(r"^\[no project loaded\]$")),
    (("File", "Quit"), Quits()),
]


def matches(path, pattern_path):
    return len(path) == len(pattern_path) and all(
        pattern.fullmatch(label) if isinstance(pattern, re.Pattern) else pattern == label
        for pattern, label in zip(pattern_path, path))


def browser_lines(j):
    if not os.path.exists(j.browser_log):
        return []
    with open(j.browser_log) as f:
        return f.read().splitlines()


with Journey("manager_menus") as j:
    with j.step("start the manager on a new project"):
        app = j.start("orvil")
        frame = j.new_project(app, "blinky")

    paths = j.menu_paths(frame)

    with j.step("every menu item is in the table"):
        missing = [p for p in paths if not any(matches(p, e) for e, _ in EXPECTED)]
        j.check(not missing, "items with no expectation: " + ", ".join(" > ".join(p) for p in missing))

    for pattern_path, expected in EXPECTED:
        path = next((p for p in paths if matches(p, pattern_path)), None)
        name = " > ".join(path or pattern_path)

        with j.step(f"{name}: {type(expected).__name__.lower()}"):
            j.check(path is not None, "the menu bar has no such item")
            frame = j.window(r"^blinky$|^\[no project loaded\]$", app)

            if isinstance(expected, Disabled):
                j.check(not j.menu_enabled_shown(frame, *path), f"enabled although {expected.reason}")
                continue

            seen = len(browser_lines(j))
            j.menu(frame, *path)

            if isinstance(expected, Opens):
                window = j.window("^" + re.escape(expected.title) + "$", app)
                if expected.text:
                    j.wait_text(lambda: window, expected.text)
                if expected.close_with == "Escape":
                    j.keys(expected.title, "Escape")
                    j.no_window("^" + re.escape(expected.title) + "$", app)
                elif expected.close_with:
                    j.press(window, expected.close_with)
                    j.no_window("^" + re.escape(expected.title) + "$", app)
            elif isinstance(expected, Browses):
                j.wait_for(lambda: any(re.search(expected.pattern, line) for line in browser_lines(j)[seen:]),
                           f'the desktop asked to open "{expected.pattern}"')
            elif isinstance(expected, Checks):
                j.wait_for(lambda: j.menu_item(j.window(r"^blinky$", app), *path).get_state_set().contains(
                    Atspi.StateType.CHECKED), "the item to show as checked")
            elif isinstance(expected, Quiet):
                others = [t for t in j.window_titles(app) if t not in ("blinky", "Agent")]
                j.check(not others, f"{others} appeared although the item only {expected.what}")
            elif isinstance(expected, Titles):
                j.window(expected.pattern, app)
            elif isinstance(expected, EmptiesRecent):
                frame = j.window("^blinky$", app)
                j.check(not j.menu_enabled_shown(frame, "File", "Open Recent"),
                        "Open Recent is still enabled with no entries")
            elif isinstance(expected, Quits):
                status = app.wait_exit(30)
                j.check(status == 0, f"orvil ended with status {status}")
