-- The candidate form's events (second documents page): two events of the
-- demo candidate Adam Adamczyk (candidate 103), one without a date.
INSERT INTO E_STUDENT_INFO (STUD_ID, KIND, SUBKIND, DESCR1, DATE1, SUPLEMENT) SELECT MIN(ID), 4, 1, 'Laureat olimpiady matematycznej', '2025-04-12', {{FALSE}} FROM E_STUDENTS WHERE REC_KIND = 3 AND ENR_CAND_NO = '103';
INSERT INTO E_STUDENT_INFO (STUD_ID, KIND, SUBKIND, DESCR1, SUPLEMENT) SELECT MIN(ID), 4, 2, 'Odwołanie od decyzji komisji', {{FALSE}} FROM E_STUDENTS WHERE REC_KIND = 3 AND ENR_CAND_NO = '103';
