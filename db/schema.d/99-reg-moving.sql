-- The registration's columns the move into recruitment carries over under the
-- same names that the portal table lacked: the school-leaving certificate's
-- number, the current studies and the degree and credits of the previous
-- ones; the candidates' and students' table gets those it lacked too.
ALTER TABLE REG_CANDIDATE
  ADD SS_SWIAD_NR VARCHAR(40),
  ADD CURRENT_STUDY_UNV_NAME VARCHAR(70),
  ADD CURRENT_STUDY_MJR_NAME VARCHAR(70),
  ADD CURRENT_STUDY_ECTS INTEGER,
  ADD CURRENT_STUDY_SEMS INTEGER,
  ADD PREV_STUDY_DEGREE INTEGER;
ALTER TABLE E_STUDENTS
  ADD CURRENT_STUDY_UNV_NAME VARCHAR(70),
  ADD CURRENT_STUDY_MJR_NAME VARCHAR(70),
  ADD CURRENT_STUDY_ECTS INTEGER,
  ADD CURRENT_STUDY_SEMS INTEGER,
  ADD PREV_STUDY_DEGREE INTEGER,
  ADD PREV_STUDY_ECTS INTEGER;
