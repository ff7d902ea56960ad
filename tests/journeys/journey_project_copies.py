"""Save As copies the project to a new folder and the manager shows the copy; Archive, then
Unarchive into a new folder, brings the files back."""

import os
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey  # noqa: E402

with Journey("project_copies") as j:
    with j.step("start the manager on a new project with a notes file"):
        app = j.start("orvil")
        frame = j.new_project(app, "blinky")
        with open(j.path("blinky", "notes.txt"), "w") as f:
            f.write("pin 3 drives the LED\n")

    with j.step("File > Save As...: a new folder named copy"):
        j.menu(frame, "File", "Save As...")
        j.choose_file("Save Project To", j.path("copy"), accept="Save")
        frame = j.window("^copy$", app)
        j.check(os.path.isfile(j.path("copy", "copy.orvil_pro")), "copy/copy.orvil_pro is missing")
        with open(j.path("copy", "notes.txt")) as f:
            j.check(f.read() == "pin 3 drives the LED\n", "the copy's notes.txt differs")

    with j.step("File > Archive Project...: copy.zip"):
        archive = j.path("copy.zip")
        j.menu(frame, "File", "Archive Project...")
        j.choose_file("Archive Project Files", archive, accept="Save")
        j.wait_file(archive, "the archive", predicate=lambda _: zipfile.is_zipfile(archive)
                    and "notes.txt" in zipfile.ZipFile(archive).namelist())

    with j.step("File > Unarchive Project...: copy.zip into a new folder"):
        target = j.path("unpacked")
        os.makedirs(target)
        j.menu(frame, "File", "Unarchive Project...")
        j.choose_file("Unzip Project", archive, accept="Open")
        j.choose_file("Target Directory", target)
        notes = os.path.join(target, "notes.txt")
        j.wait_file(notes, "notes.txt unpacked")
        with open(notes) as f:
            j.check(f.read() == "pin 3 drives the LED\n", "the unpacked notes.txt differs")
        j.check(os.path.isfile(os.path.join(target, "copy.orvil_pro")), "the unpacked project file is missing")
