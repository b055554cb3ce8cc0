-- The reads of the didactics printouts, one student at a time: his course
-- entries (by key, and the later semesters of one semester number that mark
-- a repeated one), his groups, practices and dissertation.
CREATE INDEX IX_DCOURSES_STUDENT ON D_COURSES (UNV, ALBUM, DEGNO, SEMNO, SEM);
CREATE INDEX IX_DSTDGRP_STUDENT ON D_STDGRP (UNV, ALBUM, DEGNO, SEM);
CREATE INDEX IX_EPRACTICES_STUD ON E_PRACTICES (STUD_ID);
CREATE INDEX IX_EDISSERTATION_STUD ON E_DISSERTATION (STUD_ID);
-- A list's students by name with their practices: the students in the
-- list's order (name, then ID) straight from the index, each with its
-- practices, with nothing left to sort.
CREATE INDEX IX_ESTUDENTS_NAME_ID ON E_STUDENTS (NAME, ID, ALBUM, DEGNO, UNV);
-- The classes of a room grid's meetings by their codes, whatever their
-- semester (its progress counts them so).
CREATE INDEX IX_DUNITS_CODE ON D_UNITS (CODE);
