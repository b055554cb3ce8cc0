-- A student's course entries and their marks as the entry editor keeps
-- them: the charge a mark came from, whether the course is paid, and the
-- remarks dictionary whose code D_COURSES.REM holds ("0" none).
ALTER TABLE D_CRSMRK ADD CHARGE_ID INTEGER;
ALTER TABLE D_COURSES ADD TO_PAY {{BOOL}} DEFAULT {{FALSE}};
-- COST is a flag (the entry counts against the student's limit), NULL when
-- the course's own applies.
ALTER TABLE D_COURSES DROP COST;
ALTER TABLE D_COURSES ADD COST {{BOOL}};
CREATE TABLE DIC_REM (
  CD INTEGER NOT NULL PRIMARY KEY,
  IDX INTEGER, NME VARCHAR(100), NME_EN VARCHAR(100), SHT VARCHAR(20), ARC {{BOOL}} DEFAULT {{FALSE}}
);
CREATE INDEX IX_DCRSMRK_CRS ON D_CRSMRK (CRS_ID, MARK_NO);
-- The semester header's session end, the return of the record book and the
-- header's POL-on note.
ALTER TABLE D_STDSEM ADD SESSION_ENDDATE DATE, ADD INDEXBACK DATE, ADD POLON_NOTE VARCHAR(250);
