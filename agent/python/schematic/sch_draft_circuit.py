# Stand-in for the sch_draft_circuit tool script, which ships with the suite's agent tools.
stand_in("sch_draft_circuit", sch)
