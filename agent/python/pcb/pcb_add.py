# Stand-in for the pcb_add tool script, which ships with the suite's agent tools.
stand_in("pcb_add", board)
