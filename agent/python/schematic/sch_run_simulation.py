# Stand-in for the sch_run_simulation tool script, which ships with the suite's agent tools.
stand_in("sch_run_simulation", sch)
