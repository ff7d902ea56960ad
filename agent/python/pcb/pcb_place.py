# Stand-in for the pcb_place tool script, which ships with the suite's agent tools.
stand_in("pcb_place", board)
