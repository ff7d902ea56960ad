"""A project in a git repository of 20,000 files opens without freezing the manager, and once its
tree has settled the program rests."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey, Atspi  # noqa: E402

FILES = 20000
LONGEST_STALL = 2.0   # seconds the window may take to answer while the tree fills (a busy machine
                      # runs other tests beside it; before, 100k files froze it for 18 s)
RESTING_CPU = 0.25    # CPU seconds allowed over five quiet seconds
SLOWER_START = 1.0    # seconds the big project may add to the window's first showing


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


with Journey("tree_large_repository") as j:
    project = j.path("blinky")
    with j.step(f"a project in a repository of {FILES} files in nested folders"):
        os.makedirs(project)
        with open(os.path.join(project, "blinky.orvil_pro"), "w") as f:
            f.write("{}\n")
        # Forty folders at the top, each with 500 files.
        for n in range(FILES):
            folder = os.path.join(project, f"part{n // 500:02d}")
            if n % 500 == 0:
                os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, f"note{n:05d}.txt"), "w") as f:
                f.write(f"note {n}\n")
        j.git(project, "init", "-q", "-b", "main")
        j.git(project, "add", "-A")
        j.git(project, "commit", "-qm", "First")
        with open(os.path.join(project, "part03", "note01912.txt"), "a") as f:
            f.write("changed\n")
        with open(os.path.join(project, "part39", "fresh.txt"), "w") as f:
            f.write("not yet added\n")

    small = j.project_repo("tiny", {"notes.txt": "one file\n"})

    def shown_after(project_file):
        started = time.monotonic()
        app = j.start("orvil", project_file)
        frame = j.window(".", app, timeout=60)
        return app, frame, started, time.monotonic() - started

    with j.step("for comparison: the manager opens a project of one file, and quits (Ctrl+Q)"):
        tiny, _, _, tiny_shown = shown_after(os.path.join(small, "tiny.orvil_pro"))
        j.window("^tiny$", tiny, timeout=60)
        j.keys("tiny", "ctrl+q")
        tiny.wait_exit(30)

    with j.step("the manager's window appears with the big project as soon as with the small one"):
        app, frame, started, shown = shown_after(os.path.join(project, "blinky.orvil_pro"))
        print(f"  shown after {shown:.2f} s (one-file project: {tiny_shown:.2f} s)", flush=True)
        j.check(shown <= tiny_shown + SLOWER_START,
                f"the window took {shown:.2f} s to appear, {tiny_shown:.2f} s with a one-file project")

    with j.step("the window keeps answering while the project opens and its tree fills"):
        longest = 0.0
        longest_at = 0.0
        titled = None
        deadline = time.monotonic() + 90
        while time.monotonic() < deadline:
            asked = time.monotonic()
            frame.get_extents(Atspi.CoordType.SCREEN)
            name = frame.get_name() or ""
            answered = time.monotonic()
            if answered - asked > longest:
                longest, longest_at = answered - asked, answered - started
            if titled is None and name == "blinky":
                titled = answered
            if titled is not None and answered - titled > 10:
                break
            time.sleep(0.02)
        print(f"  longest wait for an answer: {longest:.2f} s, ending {longest_at:.2f} s after the start; "
              f"titled after {(titled or started) - started:.2f} s", flush=True)
        j.check(titled is not None, "the window never took the project's name")
        j.check(longest <= LONGEST_STALL,
                f"the window did not answer for {longest:.2f} s while the tree filled "
                f"(at most {LONGEST_STALL} s)")

    with j.step("once settled, the program rests"):
        before = cpu_seconds(app.pid)
        time.sleep(5)
        used = cpu_seconds(app.pid) - before
        print(f"  CPU in 5 quiet seconds: {used:.2f} s", flush=True)
        j.check(used <= RESTING_CPU, f"the settled program used {used:.2f} s of CPU in 5 s")

    with j.step("the menus still work: File > Close Project"):
        j.menu(frame, "File", "Close Project")
        j.window(r"\[no project loaded\]", app, timeout=30)
