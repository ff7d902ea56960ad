# Stand-in for the mbs_save tool script, which ships with the suite's agent tools.
stand_in("mbs_save", mbs)
