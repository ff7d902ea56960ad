# Stand-in for the sch_save tool script, which ships with the suite's agent tools.
stand_in("sch_save", sch)
