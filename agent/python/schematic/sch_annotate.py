# Stand-in for the sch_annotate tool script, which ships with the suite's agent tools.
stand_in("sch_annotate", sch)
