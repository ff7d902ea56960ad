"""The stand-alone agent, signed in against the loopback service: a message typed and sent with
Enter gets its answer, which stays on the page after the turn and is kept in the stored chat."""

import glob
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey  # noqa: E402

ANSWER = "The LED needs a 330 ohm resistor in series."

with Journey("agent_answer") as j:
    fake, site = j.start_fake("journey_web_service", "--answer", ANSWER)
    j.signed_in(site)

    with j.step("start agent_launcher: it is signed in"):
        app = j.start("agent_launcher")
        agent = j.window("^Agent$", app, timeout=40)
        entry = j.wait_for(lambda: next((e for e in j.descendants(agent, "entry")
                                         if "Message the agent" in j.placeholder(e)), None),
                           "the message box", timeout=40)
        j.check("Sign in to start using Nuv" not in "\n".join(j.texts(agent)),
                "the page asks to sign in although a valid session is stored")

    with j.step("type a message and send it with Enter"):
        j.focus(entry)
        j.type("Agent", "Which resistor does the LED need?")
        j.keys("Agent", "Return")

    with j.step("the answer arrives"):
        j.wait_text(lambda: agent, ANSWER, "the answer on the page", timeout=40)

    with j.step("the stored chat holds the answer"):
        def stored():
            for name in glob.glob(os.path.join(j.home, "**", "agent_chats", "*.json"), recursive=True):
                with open(name, errors="replace") as f:
                    if ANSWER in f.read():
                        return name
            return None
        j.wait_for(stored, "a stored chat with the answer", timeout=30)

    with j.step("the answer stays on the page after the turn"):
        j.wait_for(lambda: any(b.get_name() == "Send" for b in j.descendants(agent, "push button")),
                   "the turn to end (Send is back)")
        j.check(ANSWER in "\n".join(j.texts(agent)), "the answer is gone from the page after the turn")
