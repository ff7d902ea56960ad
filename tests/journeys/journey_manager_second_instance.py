"""A second manager asked to open the project the first one has open warns before it takes the
project over; Cancel leaves it to the first, whose lock stays."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey  # noqa: E402
from project_lifecycle import LOCK, MANAGER  # noqa: E402

with Journey("manager_second_instance") as j:
    lock = j.path("blinky", LOCK)

    with j.step("start the manager and make the project blinky"):
        first = j.start("orvil")
        j.new_project(first, "blinky")
        j.wait_file(lock, "the project's lock file")
        with open(lock) as f:
            held = f.read()

    with j.step("start a second manager on blinky's project file: it warns that blinky is open"):
        second = j.start("orvil", j.path("blinky", "blinky.orvil_pro"))
        warning = j.window("^Warning$", second)
        j.wait_text(lambda: warning, r"Project '.*blinky\.orvil_pro' is already open by", "the warning's text")
        j.find(warning, "Open Anyway", "push button")

    with j.step("Cancel: the second manager has no project, the first keeps blinky and its lock"):
        j.press(warning, "Cancel")
        j.window(MANAGER, second)
        j.check(first.running(), "the first manager ended")
        j.window("^blinky$", first)
        with open(lock) as f:
            j.check(f.read() == held, "the lock file changed hands")

    with j.step("Quit the second manager (Ctrl+Q): the first still holds the lock"):
        j.keys(j.window(MANAGER, second).get_name(), "ctrl+q")
        j.check(second.wait_exit() == 0, "the second manager did not end with status 0")
        j.check(os.path.exists(lock), "the lock file went with the second manager")
