"""With no exporter installed, the version-control window's visual diff of a changed schematic
says so instead of showing blank pictures."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey  # noqa: E402

with Journey("vcs_visual_diff_no_exporter") as j:
    j.user_hotkeys({"orvil.Control.showVersionControl": "Ctrl+Alt+G"})
    project = j.project_repo("blinky", {"blinky.orvil_sch": "(orvil_sch (version 1))\n"})
    with open(os.path.join(project, "blinky.orvil_sch"), "w") as f:
        f.write("(orvil_sch (version 1) (symbol R1))\n")

    with j.step("open the project in the manager"):
        app = j.start("orvil", os.path.join(project, "blinky.orvil_pro"))
        j.window("^blinky$", app)

    with j.step("open the version-control window"):
        j.keys("blinky", "ctrl+alt+g")
        vcs = j.window("^Version Control$", app)
        j.find(vcs, "blinky.orvil_sch", "list item", timeout=30)

    with j.step("select the changed schematic (Down): its visual diff opens"):
        j.keys("Version Control", "Down")

    with j.step("the visual diff says that no exporter is installed"):
        j.wait_text(lambda: vcs, "SVG export unavailable", "the missing exporter's message", timeout=30)
        j.wait_text(lambda: vcs, "orvil-cli not found", "what is missing")
