# Stand-in for the mbs_setup tool script, which ships with the suite's agent tools.
stand_in("mbs_setup", None)
