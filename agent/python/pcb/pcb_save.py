# Stand-in for the pcb_save tool script, which ships with the suite's agent tools.
stand_in("pcb_save", board)
