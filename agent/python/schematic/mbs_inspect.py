# Stand-in for the mbs_inspect tool script, which ships with the suite's agent tools.
stand_in("mbs_inspect", mbs)
