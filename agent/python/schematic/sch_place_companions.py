# Stand-in for the sch_place_companions tool script, which ships with the suite's agent tools.
stand_in("sch_place_companions", sch)
