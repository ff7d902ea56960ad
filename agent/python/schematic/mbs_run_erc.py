# Stand-in for the mbs_run_erc tool script, which ships with the suite's agent tools.
stand_in("mbs_run_erc", mbs)
