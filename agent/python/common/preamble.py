# Shared helpers of the agent's tool scripts; runs after TOOL_ARGS and the document are bound.
import json as _json


def tool_result(value):
    """Prints a tool result as JSON: keys sorted, two-space indent."""
    print(_json.dumps(value, indent=2, sort_keys=True))


def stand_in(tool, document):
    """Fails a tool whose script is a stand-in, naming the document it would have worked on."""
    kind = type(document).__name__ if document is not None else "no document"
    raise RuntimeError(tool + ": this installation has only a stand-in for the tool's script (" + kind + ")")
