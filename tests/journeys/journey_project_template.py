"""New Project on a fresh home: the template selector offers the built-in templates, written to
~/Documents/orvil/template on first use, and the project made from "default" opens with the
template's schematic and board."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey  # noqa: E402

with Journey("project_template") as j:
    templates = os.path.join(j.home, "Documents", "orvil", "template")

    with j.step("start the manager on a fresh home"):
        j.check(not os.path.exists(templates), "the template folder exists before the first New Project")
        app = j.start("orvil")
        frame = j.window(r"^Nuv \d", app)

    with j.step("New Project (Ctrl+N): the template selector lists the built-in templates"):
        j.keys(frame.get_name(), "ctrl+n")
        selector = j.window("^Project Template Selector$", app)
        j.wait_text(lambda: selector, "^default$", "the default template's tile")
        j.wait_text(lambda: selector, "^multi_board$", "the multi_board template's tile")
        j.check(os.path.isfile(os.path.join(templates, "default", "meta", "info.html")),
                "the default template was not written to ~/Documents/orvil/template")

    with j.step("OK takes the highlighted default template; the new project's folder is blinky"):
        j.press(selector, "OK")
        j.window("^New Project Folder$", app)
        j.type("New Project Folder", j.path("blinky"))
        j.press(j.window("^New Project Folder$", app), "Save")

    with j.step("the manager shows blinky, made from the template"):
        j.window("^blinky$", app)
        board = j.path("blinky", "blinky.orvil_pcb")
        j.wait_file(board, "blinky.orvil_pcb")
        with open(board) as made, open(os.path.join(templates, "default", "default.orvil_pcb")) as template:
            j.check(made.read() == template.read(), "blinky.orvil_pcb is not the default template's board")
        for name in ("blinky.orvil_sch", "blinky.orvil_pro"):
            j.check(os.path.isfile(j.path("blinky", name)), name + " is missing")
