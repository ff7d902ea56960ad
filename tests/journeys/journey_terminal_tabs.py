"""The terminal window's keys work while typing in a shell: Ctrl+T adds a tab; `exit` closes
its tab, and the last tab's `exit` closes the window."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey  # noqa: E402
from gi.repository import Atspi  # noqa: E402


def inputs(j, terminal):
    """The shells' inputs of the terminal's tabs."""
    return [e for e in j.descendants(terminal, "entry") if (e.get_name() or "") == "Terminal input"]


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
        # Into the new tab's shell once its page shows, as a click into it would. Both tabs'
        # inputs are in the tree, in no fixed order, and both count as shown once laid out (the
        # hidden tab's page does not say otherwise): the new one is the one that is not the first
        # tab's.
        j.wait_for(lambda: len(inputs(j, terminal)) == 2, "the new tab's shell input")
        fresh = [e for e in inputs(j, terminal) if e is not entry]
        j.check(len(fresh) == 1, f"one shell input besides the first tab's, not {len(fresh)}")
        j.wait_for(lambda: fresh[0].get_state_set().contains(Atspi.StateType.SHOWING),
                   "the new tab's page shown")
        j.focus(fresh[0])
        j.type("Terminal", "exit")
        j.keys("Terminal", "Return")
        j.wait_for(lambda: len(tabs(j, terminal)) == 1, "one tab left in the Window menu")

    with j.step("exit in the last tab: the window closes, the manager stays"):
        # The closed tab's input may stay in the tree for a moment: the first tab's is the one.
        j.wait_for(lambda: [e for e in inputs(j, terminal) if e is not entry] == [],
                   "the closed tab's shell input gone")
        j.focus(entry)
        j.type("Terminal", "exit")
        j.keys("Terminal", "Return")
        j.no_window("^Terminal$", app)
        j.window("^blinky$", app)
