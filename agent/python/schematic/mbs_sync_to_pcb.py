# Stand-in for the mbs_sync_to_pcb tool script, which ships with the suite's agent tools.
stand_in("mbs_sync_to_pcb", mbs)
