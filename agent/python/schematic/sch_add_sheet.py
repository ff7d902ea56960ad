# Stand-in for the sch_add_sheet tool script, which ships with the suite's agent tools.
stand_in("sch_add_sheet", sch)
