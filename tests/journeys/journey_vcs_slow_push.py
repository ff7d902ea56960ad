"""A push to a remote that holds it for 20 seconds: the version-control window shows that the
push runs, stays usable meanwhile (a file is staged), and ends with the push's real result."""

import http.server
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey  # noqa: E402

HOLD_SECONDS = 20


class SlowGitServer:
    """git's smart-HTTP protocol on the loopback address through "git http-backend", serving the
    repositories below root. The first request of a push is held for hold seconds."""

    def __init__(self, root, hold):
        self.root = root
        self.hold = hold
        self.held = threading.Event()
        self.released = threading.Event()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def body(self):
                if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
                    data = b""
                    while True:
                        size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                        if size == 0:
                            self.rfile.readline()
                            return data
                        data += self.rfile.read(size)
                        self.rfile.readline()
                return self.rfile.read(int(self.headers.get("Content-Length") or 0))

            def serve(self):
                data = self.body()
                if "git-receive-pack" in self.path and not server.held.is_set():
                    server.held.set()
                    time.sleep(server.hold)
                    server.released.set()
                path, _, query = self.path.partition("?")
                env = dict(os.environ, GIT_PROJECT_ROOT=server.root, GIT_HTTP_EXPORT_ALL="1",
                           PATH_INFO=path, QUERY_STRING=query, REQUEST_METHOD=self.command,
                           CONTENT_TYPE=self.headers.get("Content-Type", ""),
                           CONTENT_LENGTH=str(len(data)), REMOTE_ADDR="127.0.0.1",
                           REMOTE_USER="journey")
                out = subprocess.run(["git", "http-backend"], input=data, env=env,
                                     capture_output=True, timeout=60).stdout
                cut = out.find(b"\r\n\r\n")
                head, rest = (out[:cut], out[cut + 4:]) if cut >= 0 else out.split(b"\n\n", 1)
                status = 200
                headers = []
                for line in head.splitlines():
                    name, _, value = line.decode().partition(":")
                    if name.lower() == "status":
                        status = int(value.split()[0])
                    elif name:
                        headers.append((name, value.strip()))
                self.send_response(status)
                for name, value in headers:
                    self.send_header(name, value)
                self.send_header("Content-Length", str(len(rest)))
                self.end_headers()
                self.wfile.write(rest)

            do_GET = serve
            do_POST = serve

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path):
        return f"http://127.0.0.1:{self.httpd.server_address[1]}/{path}"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


with Journey("vcs_slow_push") as j:
    j.user_hotkeys({"orvil.Control.showVersionControl": "Ctrl+Alt+G"})
    remotes = j.path("remotes")
    os.makedirs(remotes)
    j.git(remotes, "init", "-q", "--bare", "origin.git")
    j.git(os.path.join(remotes, "origin.git"), "config", "http.receivepack", "true")

    project = j.project_repo("blinky", {"notes.txt": "first line\n"})
    j.git(project, "remote", "add", "origin", os.path.join(remotes, "origin.git"))
    j.git(project, "push", "-q", "-u", "origin", "main")

    server = SlowGitServer(remotes, HOLD_SECONDS)
    j.git(project, "remote", "set-url", "origin", server.url("origin.git"))
    with open(os.path.join(project, "schematic.txt"), "w") as f:
        f.write("a part\n")
    j.git(project, "add", "schematic.txt")
    j.git(project, "commit", "-qm", "Second")
    tip = j.git_out(project, "rev-parse", "HEAD").strip()
    with open(os.path.join(project, "notes.txt"), "a") as f:
        f.write("second line\n")

    try:
        with j.step("open the project in the manager"):
            app = j.start("orvil", os.path.join(project, "blinky.orvil_pro"))
            j.window("^blinky$", app)

        with j.step("open the version-control window (the user's hot key for Version Control)"):
            j.keys("blinky", "ctrl+alt+g")
            vcs = j.window("^Version Control$", app)
            j.find(vcs, "Stage notes.txt", "check box", timeout=30)

        with j.step("press Push; the remote holds it"):
            j.press(vcs, r".*Push.*", timeout=30)
            j.wait_for(server.held.is_set, "the remote to receive the push")
            held_at = time.monotonic()

        with j.step("the Push button says that the push runs"):
            j.find(vcs, "Pushing…", "push button")

        with j.step("stage notes.txt while the push runs"):
            j.act(j.find(vcs, "Stage notes.txt", "check box"))
            j.wait_for(lambda: j.git_out(project, "diff", "--cached", "--name-only").strip() == "notes.txt",
                       "notes.txt in the index", timeout=8)
            j.check(not server.released.is_set(), "the push was no longer held when the window answered")

        with j.step("past the usual request time (15 s) the push still shows as running"):
            time.sleep(max(0.0, 16 - (time.monotonic() - held_at)))
            j.check(not server.released.is_set(), "the remote let the push go early")
            j.find(vcs, "Pushing…", "push button", timeout=1)

        with j.step("the push ends as it went: pushed, the button back"):
            j.find(vcs, r"↑ Push.*", "push button", timeout=HOLD_SECONDS + 30)
            j.wait_for(lambda: j.git_out(os.path.join(remotes, "origin.git"), "rev-parse", "main").strip() == tip,
                       "the pushed commit on the remote")
    finally:
        server.close()
