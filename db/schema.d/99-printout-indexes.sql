-- The reads of the didactics printouts, one student at a time: his course
-- entries (by key, and the later semesters of one semester number that mark
-- a repeated one), his groups, practices and dissertation.
CREATE INDEX IX_DCOURSES_STUDENT ON D_COURSES (UNV, ALBUM, DEGNO, SEMNO, SEM);
CREATE INDEX IX_DSTDGRP_STUDENT ON D_STDGRP (UNV, ALBUM, DEGNO, SEM);
CREATE INDEX IX_EPRACTICES_STUD ON E_PRACTICES (STUD_ID);
CREATE INDEX IX_EDISSERTATION_STUD ON E_DISSERTATION (STUD_ID);
