-- The entrance exam of the CEM results (its kind "EGZ") over two subjects of
-- the new school-leaving exam, with the codes the KReM files name them by,
-- and the bank account a verified registration was given on the portal.
INSERT INTO ENR_EXAM_TYPE (CD, IDX, NME, SHT, ARC) VALUES (60, 60, 'Egzamin wstępny (CEM)', 'EGZ', {{FALSE}});
INSERT INTO V_EXAMS (VAR_NAME, EXAM_NAME, EXAM_TYPE_NAME, CD_EXAM_NAME, CD_EXAM_TYPE, CD_GCSE_TYPE) VALUES ('CEM_MAT', 'Matematyka', 'Egzamin wstępny (CEM)', 1, 60, 1);
INSERT INTO V_EXAMS (VAR_NAME, EXAM_NAME, EXAM_TYPE_NAME, CD_EXAM_NAME, CD_EXAM_TYPE, CD_GCSE_TYPE) VALUES ('CEM_POL', 'Język polski', 'Egzamin wstępny (CEM)', 3, 60, 1);
INSERT INTO ENR_EXAM (CD_EXAM_NAME, CD_EXAM_TYPE, CD_GCSE_TYPE, KREM_CODES) VALUES (1, 60, 1, 'MATEMATYKA_PODST,MATEMATYKA_ROZSZ');
INSERT INTO ENR_EXAM (CD_EXAM_NAME, CD_EXAM_TYPE, CD_GCSE_TYPE, KREM_CODES) VALUES (3, 60, 1, 'JEZYK_POLSKI_PODST');
UPDATE REG_PREFERENCE SET CK = '27', BANKNO = '10201026', SCHOOLNO = '0042', ACCNO = '0199A0261003' WHERE CAND_REGNO = '261003';
