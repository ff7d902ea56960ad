# Stand-in for the mbs_get_summary tool script, which ships with the suite's agent tools.
stand_in("mbs_get_summary", mbs)
