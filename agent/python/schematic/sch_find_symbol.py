# Stand-in for the sch_find_symbol tool script, which ships with the suite's agent tools.
stand_in("sch_find_symbol", sch)
