"""A branch made outside, with no upstream yet, is pushed from the version-control window to a
bare repository on disk that the project names by a relative path ("../remotes/origin.git");
the branch then tracks its remote twin, and a pull from the window brings in a commit made
there."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Atspi, Journey  # noqa: E402

with Journey("vcs_push_new_branch") as j:
    j.user_hotkeys({"orvil.Control.showVersionControl": "Ctrl+Alt+G"})
    remotes = j.path("remotes")
    os.makedirs(remotes)
    origin = os.path.join(remotes, "origin.git")
    j.git(remotes, "init", "-q", "--bare", "-b", "main", "origin.git")

    project = j.project_repo("blinky", {"notes.txt": "first line\n"})
    j.git(project, "remote", "add", "origin", "../remotes/origin.git")
    j.git(project, "push", "-q", "-u", "origin", "main")
    j.git(project, "checkout", "-q", "-b", "feature")
    with open(os.path.join(project, "feature.txt"), "w") as f:
        f.write("a feature\n")
    j.git(project, "add", "feature.txt")
    j.git(project, "commit", "-qm", "Feature")
    tip = j.git_out(project, "rev-parse", "HEAD").strip()

    with j.step("open the project in the manager"):
        app = j.start("orvil", os.path.join(project, "blinky.orvil_pro"))
        j.window("^blinky$", app)

    with j.step("open the version-control window on the new branch"):
        j.keys("blinky", "ctrl+alt+g")
        vcs = j.window("^Version Control$", app)
        j.wait_text(lambda: vcs, r"⎇\s*feature\b", "the branch name", timeout=30)

    with j.step("press Push (enabled for a branch without upstream)"):
        j.press(vcs, r".*Push.*", timeout=30)

    with j.step("the remote has the branch, and the branch tracks it"):
        j.wait_for(lambda: j.git_out(origin, "rev-parse", "--verify", "-q", "refs/heads/feature").strip() == tip,
                   "the branch on the remote")
        j.wait_for(lambda: j.git_out(project, "rev-parse", "--abbrev-ref", "feature@{upstream}").strip()
                   == "origin/feature", "origin/feature as the branch's upstream")
        push = j.find(vcs, r".*Push.*", "push button")
        j.wait_for(lambda: not push.get_state_set().contains(Atspi.StateType.ENABLED),
                   "Push disabled: nothing left to push")

    with j.step("a commit lands on the remote branch; Pull brings it in"):
        other = j.path("other")
        j.git(j.work, "clone", "-q", "-b", "feature", origin, other)
        with open(os.path.join(other, "notes.txt"), "a") as f:
            f.write("from elsewhere\n")
        j.git(other, "-c", "user.name=Other", "-c", "user.email=other@example.invalid",
              "commit", "-qam", "Elsewhere")
        j.git(other, "push", "-q", "origin", "feature")
        remote_tip = j.git_out(other, "rev-parse", "HEAD").strip()
        j.press(vcs, r".*Fetch.*", timeout=30)
        j.press(vcs, r".*Pull.*", timeout=30)
        j.wait_for(lambda: j.git_out(project, "rev-parse", "HEAD").strip() == remote_tip, "the pulled commit")
        j.check("from elsewhere" in open(os.path.join(project, "notes.txt")).read(),
                "notes.txt lacks the pulled line")
