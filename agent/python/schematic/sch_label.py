# Stand-in for the sch_label tool script, which ships with the suite's agent tools.
stand_in("sch_label", sch)
