# Stand-in for the pcb_setup tool script, which ships with the suite's agent tools.
stand_in("pcb_setup", board)
