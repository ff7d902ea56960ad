# Stand-in for the sch_connect_net tool script, which ships with the suite's agent tools.
stand_in("sch_connect_net", sch)
