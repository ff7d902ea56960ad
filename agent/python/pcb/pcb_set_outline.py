# Stand-in for the pcb_set_outline tool script, which ships with the suite's agent tools.
stand_in("pcb_set_outline", board)
