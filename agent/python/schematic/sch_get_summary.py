# Stand-in for the sch_get_summary tool script, which ships with the suite's agent tools.
stand_in("sch_get_summary", sch)
