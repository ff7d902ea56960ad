# Stand-in for the sch_setup tool script, which ships with the suite's agent tools.
stand_in("sch_setup", sch)
