-- The student edit window: the semester header's study marks that the
-- critical-data change writes with the student's ("IPS", "Zwolniony z
-- opłat").
ALTER TABLE D_STDSEM ADD IPS {{BOOL}} DEFAULT {{FALSE}}, ADD STUDY_FREE {{BOOL}} DEFAULT {{TRUE}};
