-- Students' course entries carry the teacher's code with the degree and
-- engagement the teacher had in the course's semester.

ALTER TABLE D_COURSES ADD TDEG INTEGER, ADD TENG INTEGER;

-- What a student's course list shows of each entry: the unit and offer
-- codes, the offer this course repeats, hours and credit points, the rest of
-- the study vector, the semester number and its range, the registration
-- kind, the closing kind, the flags, the means it counts in (a comma list)
-- and the student's statuses of the semester.
ALTER TABLE D_COURSES ALTER UTS_CD TYPE VARCHAR(20);
ALTER TABLE D_COURSES ALTER OFR_CD TYPE CHAR(12);
ALTER TABLE D_COURSES ADD REPOFR_CD CHAR(15), ADD HR DOUBLE PRECISION,
  ADD SPC INTEGER, ADD SPZ INTEGER, ADD STYP INTEGER, ADD SSYS INTEGER, ADD SEMNO INTEGER, ADD REGKIND INTEGER,
  ADD CLOSING INTEGER, ADD FAILED {{BOOL}} DEFAULT {{FALSE}}, ADD UNPAID {{BOOL}} DEFAULT {{FALSE}},
  ADD OVERFRAME {{BOOL}} DEFAULT {{FALSE}}, ADD INFRAME {{BOOL}} DEFAULT {{TRUE}},
  ADD SEMNO_LO INTEGER, ADD SEMNO_HI INTEGER, ADD MEAN_NO VARCHAR(40),
  ADD SEMBEG_STATUS INTEGER, ADD SEM_STATUS INTEGER, ADD SEMEND_STATUS INTEGER;
