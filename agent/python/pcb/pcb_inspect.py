# Stand-in for the pcb_inspect tool script, which ships with the suite's agent tools.
stand_in("pcb_inspect", board)
