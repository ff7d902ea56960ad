# Stand-in for the sch_delete tool script, which ships with the suite's agent tools.
stand_in("sch_delete", sch)
