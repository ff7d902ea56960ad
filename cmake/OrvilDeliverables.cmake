# What ships: the programs, and the module files and shared libraries they load. build/bin holds
# these and nothing else; an install puts the programs into its binary folder and the rest into
# its library folder's "orvil".
# orvil_confine starts the agent's hidden shell under the kernel's confinement.
set(ORVIL_DELIVERABLE_PROGRAMS orvil agent_launcher orvil_confine)
set(ORVIL_DELIVERABLE_LIBRARIES _agent.qoface _terminal.qoface _vcs.qoface libsuite_common.so libsuite_scripting.so
    liborvil_webview.so)
# Programs that only some configurations build.
set(ORVIL_OPTIONAL_PROGRAMS)
