# Stand-in for the sch_get_pins tool script, which ships with the suite's agent tools.
stand_in("sch_get_pins", sch)
