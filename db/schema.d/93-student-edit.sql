-- The student edit window: the semester header's study marks that the
-- critical-data change writes with the student's ("IPS", "Zwolniony z
-- opłat"), and the languages of the "Języki" box (a table dictionary).
ALTER TABLE D_STDSEM ADD IPS {{BOOL}} DEFAULT {{FALSE}}, ADD STUDY_FREE {{BOOL}} DEFAULT {{TRUE}};

CREATE TABLE DIC_LANGUAGE (
  CD INTEGER NOT NULL PRIMARY KEY,
  IDX INTEGER, NME VARCHAR(100), NME_EN VARCHAR(100), SHT VARCHAR(20), ARC {{BOOL}} DEFAULT {{FALSE}}
);
