# Stand-in for the sch_update_sheet tool script, which ships with the suite's agent tools.
stand_in("sch_update_sheet", sch)
