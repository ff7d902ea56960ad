# Stand-in for the mbs_refresh tool script, which ships with the suite's agent tools.
stand_in("mbs_refresh", mbs)
