-- A student with album 66001 and an IDKEY, and two candidates sharing one
-- PESEL. (The demo's students are all of university 1: the data-rights
-- templates are checked against that, so a holder of the same album at
-- university 2 is added by the tests that need it.)
INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, SEMNO, SEM, REC_KIND, STATUS, YEARNO, IDKEY) VALUES (1, '66001', 1, 'Żurawska', 'Helena', 'K', 1, 1, 0, 0, 1, 1, 1, 1, 3, 20251, 1, 2, 2, '1-66001-1');
INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, SEMNO, SEM, REC_KIND, PESEL, ENR_CAND_NO, IDKEY) VALUES (1, '66101', 1, 'Żmuda', 'Iga', 'K', 1, 1, 0, 0, 1, 1, 1, 1, 1, 20251, 3, '04250812345', 'K/66/001', '1-66101-1');
INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, SEMNO, SEM, REC_KIND, PESEL, ENR_CAND_NO, IDKEY) VALUES (1, '66102', 1, 'Żmuda', 'Igor', 'M', 2, 4, 0, 0, 1, 2, 1, 1, 1, 20251, 3, '04250812345', 'K/66/002', '1-66102-1');
