# Stand-in for the pcb_run_drc tool script, which ships with the suite's agent tools.
stand_in("pcb_run_drc", board)
