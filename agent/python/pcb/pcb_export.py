# Stand-in for the pcb_export tool script, which ships with the suite's agent tools.
stand_in("pcb_export", board)
