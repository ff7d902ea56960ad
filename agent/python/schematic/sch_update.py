# Stand-in for the sch_update tool script, which ships with the suite's agent tools.
stand_in("sch_update", sch)
