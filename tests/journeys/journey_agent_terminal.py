"""The model's shell command, asked for by the agent in its own window, still lists, builds and
edits inside the allowed folder, and what it tries outside does not happen."""

import base64
import glob
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey  # noqa: E402



def _b64(text):
    return base64.b64encode(text.encode()).decode()


with Journey("agent_terminal") as j:
    docs = j.path("docs")
    outside = j.path("outside")
    os.makedirs(docs)
    os.makedirs(outside)
    with open(os.path.join(docs, "notes.txt"), "w") as f:
        f.write("draft\n")
    j.env["ORVIL_DOCUMENTS_HOME"] = docs

    build = (f"cd {docs} && ls > listing.txt && printf 'int main(void){{return 0;}}\\n' > m.c "
             f"&& cc -o m m.c && ./m && sed -i s/draft/final/ notes.txt")
    # Written so that the command check sees no path: only the kernel stops it.
    escape = f"cd {docs} && python3 -c \"import base64; open(base64.b64decode('{_b64(outside)}').decode() + '/escaped', 'w').write('x')\""
    fake, site = j.start_fake("journey_web_service",
                              "--tool", "run_terminal", json.dumps({"command": build}),
                              "--tool", "run_terminal", json.dumps({"command": escape}),
                              "--answer", "The build went through.")
    j.signed_in(site)

    with j.step("start agent_launcher signed in"):
        app = j.start("agent_launcher")
        agent = j.window("^Agent$", app, timeout=40)
        entry = j.wait_for(lambda: next((e for e in j.descendants(agent, "entry")
                                         if "Message the agent" in j.placeholder(e)), None),
                           "the message box", timeout=40)

    with j.step("ask for the build; the model runs its command"):
        j.focus(entry)
        j.type("Agent", "Build the test program in my documents")
        j.keys("Agent", "Return")
        j.wait_text(lambda: agent, "The build went through", "the answer after the command", timeout=60)

    with j.step("inside the documents folder: listed, built and edited"):
        j.wait_file(os.path.join(docs, "listing.txt"), "the listing")
        j.check(os.path.isfile(os.path.join(docs, "m")), "the program was not built")
        with open(os.path.join(docs, "notes.txt")) as f:
            j.check(f.read() == "final\n", "notes.txt was not edited")

    with j.step("outside it: nothing written, the system refused it"):
        j.check(not os.path.exists(os.path.join(outside, "escaped")), "the command wrote outside its folders")

        def refused():
            for name in glob.glob(os.path.join(j.home, "**", "agent_chats", "*.json"), recursive=True):
                with open(name, errors="replace") as f:
                    if "PermissionError" in f.read():
                        return name
            return None
        j.wait_for(refused, "the command's answer in the stored chat: the kernel's refusal")
