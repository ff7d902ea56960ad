# Stand-in for the pcb_get_summary tool script, which ships with the suite's agent tools.
stand_in("pcb_get_summary", board)
