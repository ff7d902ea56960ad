# Stand-in for the pcb_update tool script, which ships with the suite's agent tools.
stand_in("pcb_update", board)
