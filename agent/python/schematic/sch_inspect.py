# Stand-in for the sch_inspect tool script, which ships with the suite's agent tools.
stand_in("sch_inspect", sch)
