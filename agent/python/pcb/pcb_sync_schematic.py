# Stand-in for the pcb_sync_schematic tool script, which ships with the suite's agent tools.
stand_in("pcb_sync_schematic", board)
