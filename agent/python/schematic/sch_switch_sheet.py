# Stand-in for the sch_switch_sheet tool script, which ships with the suite's agent tools.
stand_in("sch_switch_sheet", sch)
