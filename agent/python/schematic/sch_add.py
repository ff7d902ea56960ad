# Stand-in for the sch_add tool script, which ships with the suite's agent tools.
stand_in("sch_add", sch)
