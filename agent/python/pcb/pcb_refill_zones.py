# Stand-in for the pcb_refill_zones tool script, which ships with the suite's agent tools.
stand_in("pcb_refill_zones", board)
