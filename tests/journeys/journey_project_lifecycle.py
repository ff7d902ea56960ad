"""New Project, Close Project, Open Project, Open Recent and Quit in the manager."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Journey  # noqa: E402
import project_lifecycle  # noqa: E402

with Journey("project_lifecycle") as j:
    project_lifecycle.run(j, with_agent=False)
