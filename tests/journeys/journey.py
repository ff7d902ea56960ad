"""Drives the real programs as a person does, on a private X server, session bus and home.

A journey is a script of steps. Each step waits for what a person would see (a window, a label,
a file) with a time limit; when one fails, the step, what it waited for and a screenshot of the
screen are printed and the journey ends with a failure.
"""

import contextlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# How long a step waits for what it expects before it fails.
STEP_TIMEOUT = float(os.environ.get("JOURNEY_STEP_TIMEOUT", "20"))
POLL = 0.05


class JourneyFailure(Exception):
    pass


def _env_path(name):
    value = os.environ.get(name)
    if not value:
        raise JourneyFailure(f"{name} is not set: run journeys through ctest")
    return value


class App:
    """A program started by the journey."""

    def __init__(self, journey, proc, name):
        self.journey = journey
        self.proc = proc
        self.name = name

    @property
    def pid(self):
        return self.proc.pid

    def accessible(self):
        """The program's accessible application, or None while it is not on the bus."""
        return self.journey.find_app(self.pid)

    def wait_exit(self, timeout=STEP_TIMEOUT):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.journey.fail(f"{self.name} did not end within {timeout:.0f} s")

    def running(self):
        return self.proc.poll() is None


class Journey:
    """One journey: its own X server, session bus, accessibility bus, home and runtime
    folders."""

    def __init__(self, name):
        self.name = name
        self.bin_dir = _env_path("JOURNEY_BIN_DIR")
        self.fakes_dir = os.environ.get("JOURNEY_FAKES_DIR", "")
        self.out_dir = os.environ.get("JOURNEY_OUT_DIR") or tempfile.mkdtemp(prefix="journey-out-")
        os.makedirs(self.out_dir, exist_ok=True)
        # A short path: the API socket lives in the runtime folder, and socket paths are short.
        self.root = tempfile.mkdtemp(prefix="oj-", dir="/tmp")
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "run")
        self.work = os.path.join(self.root, "work")
        self.stub_bin = os.path.join(self.root, "stubs")
        for folder in (self.home, self.runtime, self.work, self.stub_bin):
            os.makedirs(folder, exist_ok=True)
        os.chmod(self.runtime, 0o700)
        self.processes = []
        self.apps = []
        self.step_name = "start"
        self.shots = 0
        self.env = self._make_env()

    # ----- set-up -------------------------------------------------------------------------------

    def _make_env(self):
        env = dict(os.environ)
        for key in ("GTK_USE_PORTAL", "WAYLAND_DISPLAY", "NO_AT_BRIDGE", "ORVIL_USER_TEMPLATE_DIR",
                    "XDG_CONFIG_DIRS", "XDG_DATA_DIRS_EXTRA", "XDG_DOCUMENTS_DIR", "SESSION_MANAGER"):
            env.pop(key, None)
        env.update({
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_STATE_HOME": os.path.join(self.home, ".local", "state"),
            "GTK_MODULES": "gail:atk-bridge",
            "GTK_A11Y": "atspi",
            "NO_AT_BRIDGE": "0",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "BROWSER": os.path.join(self.stub_bin, "xdg-open"),
            "PATH": self.stub_bin + ":" + env.get("PATH", "/usr/bin:/bin"),
            "GIT_CONFIG_NOSYSTEM": "1",
        })
        # The browser a program would start only leaves a line in a file.
        opened = os.path.join(self.root, "browser.log")
        self.browser_log = opened
        stub = os.path.join(self.stub_bin, "xdg-open")
        with open(stub, "w") as f:
            f.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >> "{opened}"\n')
        os.chmod(stub, 0o755)
        with open(os.path.join(self.home, ".gitconfig"), "w") as f:
            f.write("[user]\n\tname = Journey User\n\temail = journey@example.invalid\n"
                    "[init]\n\tdefaultBranch = main\n")
        return env

    def __enter__(self):
        self._start_display()
        return self

    def __exit__(self, kind, value, tb):
        failed = value is not None
        if failed and not isinstance(value, JourneyFailure):
            self._report(f"{kind.__name__}: {value}")
        for app in self.apps:
            if app.running():
                app.proc.terminate()
                try:
                    app.proc.wait(5)
                except subprocess.TimeoutExpired:
                    app.proc.kill()
                    app.proc.wait()
        for proc in reversed(self.processes):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        if not failed:
            shutil.rmtree(self.root, ignore_errors=True)
        else:
            print(f"journey files kept in {self.root}", file=sys.stderr)
        if isinstance(value, JourneyFailure):
            sys.exit(1)
        return False

    def _spawn(self, argv, **kw):
        proc = subprocess.Popen(argv, env=self.env, start_new_session=True, **kw)
        self.processes.append(proc)
        return proc

    def _start_display(self):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        self.processes.append(xvfb)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise JourneyFailure("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        # A session bus of this journey's own, whose services (a secret store a program asks
        # for, say) start with the private home.
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise JourneyFailure("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        # The accessibility bus of this session; programs register on it through atk-bridge.
        launcher = "/usr/libexec/at-spi-bus-launcher"
        self._spawn([launcher, "--launch-immediately"], stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
        self.wait_for(lambda: self._a11y_bus_up(), "the accessibility bus", 10)

    def _a11y_bus_up(self):
        out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                              "/org/a11y/bus", "org.a11y.Bus.GetAddress"], capture_output=True,
                             env=self.env)
        return out.returncode == 0

    # ----- settings and files -------------------------------------------------------------------

    @property
    def config_dir(self):
        """The programs' own settings folder."""
        return os.path.join(self.home, ".config", "orvil")

    def write_settings(self, name, values):
        """Merges aValues (nested dictionaries) into the settings file aName of the programs."""
        path = os.path.join(self.config_dir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = {}
        if os.path.exists(path):
            with open(path) as f:
                data = json.load(f)

        def merge(into, values):
            for key, value in values.items():
                if isinstance(value, dict):
                    merge(into.setdefault(key, {}), value)
                else:
                    into[key] = value

        merge(data, values)
        with open(path, "w") as f:
            json.dump(data, f, indent=2)

    def user_hotkeys(self, keys):
        """The user's own hot keys (Preferences > Hotkeys saves them here): action name -> key
        text such as "Ctrl+Shift+V"."""
        os.makedirs(self.config_dir, exist_ok=True)
        with open(os.path.join(self.config_dir, "user.hotkeys"), "a") as f:
            for action, key in keys.items():
                f.write(f"{action}\t{key}\t\n")

    def signed_in(self, site, email="journey@example.invalid", token="journey-token"):
        """A stored session that the fake web service accepts, and the programs' web address
        pointed at it."""
        self.write_settings("common.json", {"web": {"site_base_url": site}})
        # Every program keeps the session in the folder "orvil" beside its own data folder, which
        # is ~/.<program>: so ~/orvil.
        folder = os.path.join(self.home, "orvil")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "agent_session.json"), "w") as f:
            json.dump({"access_token": token, "refresh_token": token + "-refresh",
                       "token_expiry": int(time.time()) + 3600 * 24, "user_email": email,
                       "first_name": "Journey", "avatar_url": ""}, f)

    def project_repo(self, name, files=None):
        """A project folder work/<name> holding <name>.orvil_pro and files (relative path ->
        text), committed as "First" on branch main; returns its path."""
        project = self.path(name)
        os.makedirs(project)
        for relative, text in {name + ".orvil_pro": "{}\n", **(files or {})}.items():
            full = os.path.join(project, relative)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        self.git(project, "init", "-q", "-b", "main")
        self.git(project, "add", ".")
        self.git(project, "commit", "-qm", "First")
        return project

    def git(self, folder, *args):
        subprocess.run(["git", *args], cwd=folder, env=self.env, check=True)

    def git_out(self, folder, *args):
        return subprocess.run(["git", *args], cwd=folder, env=self.env, check=True,
                              capture_output=True, text=True).stdout

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    # ----- programs -----------------------------------------------------------------------------

    def start(self, program, *args, cwd=None):
        exe = os.path.join(self.bin_dir, program)
        log = open(os.path.join(self.out_dir, f"{self.name}-{program}.log"), "ab")
        proc = subprocess.Popen([exe, *args], env=self.env, cwd=cwd or self.work, stdout=log,
                                stderr=subprocess.STDOUT, start_new_session=True)
        app = App(self, proc, program)
        self.apps.append(app)
        return app

    def start_fake(self, program, *args):
        """Starts a loopback fake from the tests' own folder; returns it and the first line it
        printed (its address)."""
        exe = os.path.join(self.fakes_dir, program)
        proc = self._spawn([exe, *args], stdout=subprocess.PIPE, stderr=None, text=True)
        line = proc.stdout.readline().strip()
        if not line:
            raise JourneyFailure(f"the fake {program} did not start")
        return proc, line

    # ----- waiting ------------------------------------------------------------------------------

    def wait_for(self, predicate, what, timeout=STEP_TIMEOUT):
        """Waits until predicate() gives a true value and returns it."""
        deadline = time.monotonic() + timeout
        last_error = None
        while True:
            try:
                value = predicate()
                if value:
                    return value
            except JourneyFailure:
                raise
            except Exception as e:  # the accessibility tree changes under us
                last_error = e
            if time.monotonic() > deadline:
                extra = f" (last error: {last_error})" if last_error else ""
                self.fail(f"waited {timeout:.0f} s for {what}{extra}")
            time.sleep(POLL)

    @staticmethod
    def _poll(predicate, timeout):
        """predicate()'s first true value within timeout seconds, else None (errors pass)."""
        deadline = time.monotonic() + timeout
        while True:
            value = predicate()
            if value or time.monotonic() > deadline:
                return value
            time.sleep(POLL)

    def wait_file(self, path, what=None, timeout=STEP_TIMEOUT, predicate=None):
        """Waits for a file to exist (and predicate(text) to hold), using inotify on its folder."""
        folder = os.path.dirname(path)
        deadline = time.monotonic() + timeout

        def ok():
            if not os.path.exists(path):
                return False
            if predicate is None:
                return True
            try:
                with open(path, errors="replace") as f:
                    return predicate(f.read())
            except OSError:
                return False

        while not ok():
            left = deadline - time.monotonic()
            if left <= 0:
                self.fail(f"waited {timeout:.0f} s for {what or path}")
            if os.path.isdir(folder):
                subprocess.run(["inotifywait", "-qq", "-t", str(max(1, int(min(left, 2)))), "-e",
                                "create,close_write,moved_to,modify", folder],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            else:
                time.sleep(POLL)
        return path

    # ----- steps and failures -------------------------------------------------------------------

    @contextlib.contextmanager
    def step(self, name):
        self.step_name = name
        print(f"[{self.name}] {name}", flush=True)
        yield

    def screenshot(self, label):
        self.shots += 1
        safe = re.sub(r"[^A-Za-z0-9_.-]+", "_", label)[:60]
        path = os.path.join(self.out_dir, f"{self.name}-{self.shots:02d}-{safe}.png")
        subprocess.run(["import", "-display", self.env["DISPLAY"], "-window", "root", path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        return path

    def _report(self, message):
        shot = self.screenshot(self.step_name)
        programs = ", ".join(f"{app.name} " + ("running" if app.proc.poll() is None
                                               else f"ended with status {app.proc.returncode}")
                             for app in self.apps)
        print(f"JOURNEY FAILED: {self.name}\n  step: {self.step_name}\n  {message}\n"
              f"  screenshot: {shot}\n  windows: {self.window_titles()}\n  programs: {programs}",
              file=sys.stderr, flush=True)

    def fail(self, message):
        self._report(message)
        raise JourneyFailure(message)

    def check(self, condition, message):
        if not condition:
            self.fail(message)

    # ----- the accessibility tree ---------------------------------------------------------------

    def find_app(self, pid):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid:
                # Nothing here runs the bus's event loop, so cached parts of the tree would go
                # stale: every question goes to the program.
                app.clear_cache()
                return app
        return None

    def windows(self, app=None):
        """(title, accessible) of every shown top-level window, of one program or of all."""
        desktop = Atspi.get_desktop(0)
        result = []
        apps = [app.accessible()] if app else [desktop.get_child_at_index(i)
                                                for i in range(desktop.get_child_count())]
        for acc in apps:
            if acc is None:
                continue
            acc.clear_cache()
            for i in range(acc.get_child_count()):
                win = acc.get_child_at_index(i)
                if win is None:
                    continue
                states = win.get_state_set()
                if states.contains(Atspi.StateType.SHOWING) or states.contains(Atspi.StateType.VISIBLE):
                    result.append((win.get_name() or "", win))
        return result

    def window_titles(self, app=None):
        try:
            return [title for title, _ in self.windows(app)]
        except Exception as e:
            return [f"<cannot list: {e}>"]

    def window(self, title, app=None, timeout=STEP_TIMEOUT):
        """Waits for a shown window whose title matches the pattern (search, not full match)."""
        pattern = re.compile(title)

        def find():
            for name, win in self.windows(app):
                if pattern.search(name):
                    return win
            return None

        return self.wait_for(find, f'a window titled "{title}" (shown: {self.window_titles(app)})',
                             timeout)

    def no_window(self, title, app=None, timeout=STEP_TIMEOUT):
        pattern = re.compile(title)
        self.wait_for(lambda: not any(pattern.search(n) for n, _ in self.windows(app)),
                      f'the window "{title}" to close', timeout)

    @staticmethod
    def descendants(acc, role=None, depth=40):
        """Every accessible below acc (depth first), optionally of one role name."""
        out = []
        stack = [(acc, 0)]
        while stack:
            node, level = stack.pop()
            if node is None or level > depth:
                continue
            if role is None or node.get_role_name() == role:
                out.append(node)
            count = node.get_child_count()
            for i in reversed(range(count)):
                stack.append((node.get_child_at_index(i), level + 1))
        return out

    def find(self, root, name=None, role=None, timeout=STEP_TIMEOUT, showing=True):
        """Waits for an accessible below root whose name matches (regular expression, full
        match) and role name is role."""
        pattern = re.compile(name) if name is not None else None

        def look():
            for node in self.descendants(root, role):
                if pattern is not None and not pattern.fullmatch(node.get_name() or ""):
                    continue
                if showing and not node.get_state_set().contains(Atspi.StateType.SHOWING):
                    continue
                return node
            return None

        return self.wait_for(look, f'{role or "control"} "{name}"', timeout)

    def texts(self, root, depth=60):
        """Every name and text content shown below root, for checks on what a person can read."""
        out = []
        for node in self.descendants(root, None, depth):
            if not node.get_state_set().contains(Atspi.StateType.SHOWING):
                continue
            name = node.get_name()
            if name:
                out.append(name)
            text = node.get_text_iface()
            if text is not None:
                try:
                    content = text.get_text(0, text.get_character_count())
                except Exception:
                    content = ""
                if content:
                    out.append(content)
        return out

    @staticmethod
    def is_focused(acc):
        return acc.get_state_set().contains(Atspi.StateType.FOCUSED)

    @staticmethod
    def placeholder(acc):
        """The hint an empty field shows (a web page's placeholder)."""
        try:
            return (acc.get_attributes() or {}).get("placeholder-text", "")
        except Exception:
            return ""

    def wait_text(self, root_fn, pattern, what=None, timeout=STEP_TIMEOUT):
        """Waits until some text below root_fn() matches pattern (search)."""
        regex = re.compile(pattern)

        def look():
            for text in self.texts(root_fn()):
                if regex.search(text):
                    return text
            return None

        return self.wait_for(look, what or f'the text "{pattern}"', timeout)

    # ----- acting -------------------------------------------------------------------------------

    def act(self, acc, action=None):
        iface = acc.get_action_iface()
        if iface is None:
            self.fail(f'"{acc.get_name()}" cannot be pressed')
        index = 0
        if action is not None:
            names = [iface.get_action_name(i) for i in range(iface.get_n_actions())]
            if action not in names:
                self.fail(f'"{acc.get_name()}" has no action {action} ({names})')
            index = names.index(action)
        iface.do_action(index)

    def press(self, root, label, role="push button", timeout=STEP_TIMEOUT):
        """Presses the button labelled label (regular expression) below root."""
        button = self.find(root, label, role, timeout)
        self.wait_for(lambda: button.get_state_set().contains(Atspi.StateType.ENABLED),
                      f'the button "{label}" to be enabled', timeout)
        self.act(button)

    def menu(self, frame, *labels, window_title=None):
        """Picks a menu item of the menu bar of frame by its labels, e.g. ("File", "Open
        Project..."), with the keyboard as a person would: F10, arrows to the item, Return.
        (An accessibility action would run the item inside the bus call, and a modal dialog it
        opens would then block the bus until it closes.)"""
        try:
            self._menu_once(frame, labels, window_title)
        except GLib.Error:
            # The program built its menu bar anew (it does after a project opens or closes)
            # while it was being walked: once more, on the new one.
            subprocess.run(["xdotool", "key", "Escape"], env=self.env, timeout=10)
            time.sleep(0.5)
            self._menu_once(frame, labels, window_title)

    def menu_enabled_shown(self, frame, *labels):
        """Whether the item at labels is enabled as the opened menu shows it (a menu updates its
        items' states when it opens); the menus are closed again."""
        try:
            return self._menu_once(frame, labels, None, pick=False)
        except GLib.Error:
            subprocess.run(["xdotool", "key", "Escape"], env=self.env, timeout=10)
            time.sleep(0.5)
            return self._menu_once(frame, labels, None, pick=False)

    def _settle_menu_bar(self, title):
        """A menu bar closed with Escape keeps the keyboard's menu mode for the next F10 (which
        then only leaves it): one more round of F10 and Escape ends it."""
        self.keys(title, "F10", "Escape", "Escape")

    def _menu_once(self, frame, labels, window_title, pick=True):
        bar = self.wait_for(lambda: (self.descendants(frame, "menu bar", 8) or [None])[0],
                            "the window's menu bar")
        title = window_title or frame.get_name()
        path = " > ".join(labels)

        def child(node, label):
            for i in range(node.get_child_count()):
                item = node.get_child_at_index(i)
                if item is not None and (item.get_name() or "") == label:
                    return item
            names = [node.get_child_at_index(i).get_name() for i in range(node.get_child_count())]
            self.fail(f'no menu item "{label}" in "{node.get_name()}" (there are {names})')

        def selected(node):
            return node.get_state_set().contains(Atspi.StateType.SELECTED)

        def press(key):
            subprocess.run(["xdotool", "key", key], env=self.env, check=True, timeout=10)

        def any_selected(node):
            return any(selected(node.get_child_at_index(i)) for i in range(node.get_child_count()))

        # A program busy on its GUI thread takes the F10 later: arrows pressed before it would
        # walk a menu bar that is not yet open. A key lost (pressed while the window took the
        # focus back from a dialog) is pressed once more.
        self.keys(title, "Escape", "F10")
        if not self._poll(lambda: any_selected(bar), 10):
            self.keys(title, "Escape", "F10")
            self.wait_for(lambda: any_selected(bar), "the menu bar to open with F10", 10)
        node = bar
        for depth, label in enumerate(labels):
            item = child(node, label)
            if not pick and depth == len(labels) - 1:
                enabled = item.get_state_set().contains(Atspi.StateType.ENABLED)
                # Each open menu, then the menu bar itself.
                for _ in range(len(labels) + 1):
                    press("Escape")
                self._settle_menu_bar(title)
                return enabled
            if not item.get_state_set().contains(Atspi.StateType.ENABLED):
                for _ in range(depth + 2):
                    press("Escape")
                self._settle_menu_bar(title)
                self.fail(f'the menu item "{path}" is disabled')
            count = node.get_child_count() + 2
            key = "Right" if depth == 0 else "Down"
            for _ in range(count):
                if selected(item):
                    break
                before = [selected(node.get_child_at_index(i)) for i in range(node.get_child_count())]
                press(key)
                # The key moved the selection (or found nothing more to select).
                deadline = time.monotonic() + 2
                while time.monotonic() < deadline and not selected(item) and \
                        before == [selected(node.get_child_at_index(i)) for i in range(node.get_child_count())]:
                    time.sleep(POLL)
            if not selected(item):
                press("Escape")
                self.fail(f'could not reach the menu item "{path}" with the keyboard')
            if depth < len(labels) - 1:
                if depth > 0:
                    press("Right")
                node = item
                self.wait_for(lambda: node.get_child_count() > 0 and any(
                    node.get_child_at_index(i).get_state_set().contains(Atspi.StateType.SHOWING)
                    for i in range(node.get_child_count())), f'the menu "{label}" to open', 5)
        press("Return")

    def menu_item(self, frame, *labels):
        """The accessible menu item at labels, without picking it."""
        node = self.descendants(frame, "menu bar", 8)[0]
        for label in labels:
            node = next(node.get_child_at_index(i) for i in range(node.get_child_count())
                        if node.get_child_at_index(i).get_name() == label)
        return node

    def menu_enabled(self, frame, *labels):
        return self.menu_item(frame, *labels).get_state_set().contains(Atspi.StateType.ENABLED)

    def menu_paths(self, frame):
        """The label paths of every item of the menu bar (submenus opened into their items)."""
        bar = self.wait_for(lambda: (self.descendants(frame, "menu bar", 8) or [None])[0],
                            "the window's menu bar")
        paths = []

        def walk(node, prefix):
            for i in range(node.get_child_count()):
                item = node.get_child_at_index(i)
                if item is None or item.get_role_name() == "separator":
                    continue
                label = item.get_name() or ""
                if item.get_role_name() == "menu":
                    walk(item, prefix + (label,))
                else:
                    paths.append(prefix + (label,))

        walk(bar, ())
        return paths

    def xid(self, title):
        """The X window of a top-level window titled exactly title."""
        def look():
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(title) + "$"],
                                 capture_output=True, text=True, env=self.env)
            ids = out.stdout.split()
            return ids[-1] if ids else None
        return self.wait_for(look, f'the X window "{title}"')

    def keys(self, window_title, *keys):
        """Sends keys (xdotool names, e.g. "ctrl+n", "Return") to the window titled
        window_title, after giving it the focus."""
        xid = self.xid(window_title)
        subprocess.run(["xdotool", "windowactivate", "--sync", xid], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
        subprocess.run(["xdotool", "windowfocus", "--sync", xid], env=self.env, check=True, timeout=10)
        for key in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", key], env=self.env, check=True,
                           timeout=10)

    def type(self, window_title, text):
        xid = self.xid(window_title)
        subprocess.run(["xdotool", "windowfocus", "--sync", xid], env=self.env, check=True, timeout=10)
        subprocess.run(["xdotool", "type", "--delay", "5", text], env=self.env, check=True, timeout=60)

    def focus(self, acc):
        """Gives the keyboard focus to a control (as a click into it would)."""
        component = acc.get_component_iface()
        if component is None or not component.grab_focus():
            self.fail(f'"{acc.get_name()}" cannot take the focus')
        self.wait_for(lambda: acc.get_state_set().contains(Atspi.StateType.FOCUSED),
                      f'the focus in "{acc.get_name()}"', 5)

    def set_text(self, acc, text):
        """Replaces the text of an editable field."""
        editable = acc.get_editable_text_iface()
        if editable is None:
            self.fail(f'"{acc.get_name()}" is not an editable field')
        editable.set_text_contents(text)

    def new_project(self, app, name):
        """New Project (Ctrl+N) in the manager, saved as work/<name>; returns the manager's
        window once its title names the project. A fresh home has the built-in templates: the
        template selector comes first, its first template ("default") highlighted, and OK takes
        it; then the new project's folder is asked for."""
        frame = self.window(r"^Nuv \d|^[^ ]+$", app)
        self.keys(frame.get_name(), "ctrl+n")
        selector = self.window("^Project Template Selector$", app)
        self.press(selector, "OK")
        dialog = self.window("^New Project Folder$", app)
        self.type("New Project Folder", self.path(name))
        self.press(dialog, "Save")
        frame = self.window("^" + re.escape(name) + "$", app)
        self.wait_file(self.path(name, name + ".orvil_pro"))
        return frame

    def choose_file(self, title, path, accept=None):
        """Answers a GTK file chooser titled title with path: Ctrl+L, the path, then Enter (or
        the button accept)."""
        dialog = self.window("^" + re.escape(title) + "$")
        self.keys(title, "ctrl+l")
        # A save dialog selects only the proposed name's stem: the whole field goes.
        self.keys(title, "ctrl+a")
        self.type(title, path)
        if accept:
            self.press(dialog, accept)
        else:
            self.keys(title, "Return")
        return dialog
