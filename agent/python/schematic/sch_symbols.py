# Stand-in for the sch_symbols tool script, which ships with the suite's agent tools.
stand_in("sch_symbols", sch)
