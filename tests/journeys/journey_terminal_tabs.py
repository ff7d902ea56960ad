"""The terminal window's keys work while typing in a shell: Ctrl+T adds a tab; `exit` closes
its tab, and the last tab's `exit` closes the window."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey  # noqa: E402
from gi.repository import Atspi  # noqa: E402


def inputs(j, terminal, showing=False):
    """The shells' inputs of the terminal's tabs; with showing, only the shown tab's."""
    return [e for e in j.descendants(terminal, "entry") if (e.get_name() or "") == "Terminal input"
            and (not showing or e.get_state_set().contains(Atspi.StateType.SHOWING))]


def tabs(j, terminal):
    """The tabs the Window menu lists."""
    return [p[1] for p in j.menu_paths(terminal) if p[0] == "Window"]


with Journey("terminal_tabs") as j:
    j.user_hotkeys({"orvil.Control.showTerminal": "Ctrl+Alt+T"})

    with j.step("start the manager on a new project and open the terminal"):
        app = j.start("orvil")
        j.new_project(app, "blinky")
        j.keys("blinky", "ctrl+alt+t")
        terminal = j.window("^Terminal$", app)
        entry = j.find(terminal, "Terminal input", "entry", timeout=30)
        j.wait_for(lambda: len(tabs(j, terminal)) == 1, "one tab in the Window menu")

    with j.step("Ctrl+T while typing in the shell: a second tab"):
        j.focus(entry)
        j.keys("Terminal", "ctrl+t")
        j.wait_for(lambda: len(tabs(j, terminal)) == 2, "two tabs in the Window menu")
        j.check(all(t.startswith(f"Terminal {i + 1}:") for i, t in enumerate(tabs(j, terminal))),
                f"the Window menu lists {tabs(j, terminal)}")

    with j.step("exit in the new tab: the tab closes"):
        # Into the new tab's shell, the one shown, as a click into it would (the hidden tab's
        # input is in the tree too, in no fixed order).
        j.wait_for(lambda: len(inputs(j, terminal)) == 2, "the new tab's shell input")
        j.focus(inputs(j, terminal, showing=True)[0])
        j.type("Terminal", "exit")
        j.keys("Terminal", "Return")
        j.wait_for(lambda: len(tabs(j, terminal)) == 1, "one tab left in the Window menu")

    with j.step("exit in the last tab: the window closes, the manager stays"):
        entry = j.find(terminal, "Terminal input", "entry")
        j.focus(entry)
        j.type("Terminal", "exit")
        j.keys("Terminal", "Return")
        j.no_window("^Terminal$", app)
        j.window("^blinky$", app)
