# Stand-in for the pcb_delete tool script, which ships with the suite's agent tools.
stand_in("pcb_delete", board)
