-- Student 7 (album 100006) with every supplement item, the further name and
-- address columns, semester figures, frame requirements and group
-- memberships; student 8 (album 100007) with none of them. The practice
-- targets dictionary.

UPDATE E_STUDENTS SET NAME_PREFIX = 'de', FORENAME2 = 'Julia', YEARNO = 2, FINNO = 77, ID_CARD_NO = 'ABC123456',
  EMAIL = 'student7@uczelnia.example', PA_PLACE = 'Kraków', PA_ZIP = '30-001', PA_STREET = 'Długa 1',
  PA_PHONE_NO = '12 345 67 89', PA_COUNTRY = 'Polska', PA_POWIAT = 1261, PA_COMMUNE = 'Kraków', PA_PROVINCE = '12',
  PA_POSTOFFICE = 'Kraków 1', TA_PLACE = 'Gdańsk', TA_ZIP = '80-001', TA_STREET = 'Akademicka 5/12',
  TA_PROVINCE = 22, CA_PLACE = 'Sopot', CA_ZIP = '81-701', CA_STREET = 'Morska 3', CA_EMAIL = 'korespondencja7@example.org'
  WHERE ID = 7;

INSERT INTO G_DICTIONARIES (NAME, DESCR, CAPTION, DESCRIPTION, VIRTUAL, ARC, DISPLAY_FIELD) VALUES ('DIC_PRACTICE_TARGETS', 'Cele praktyk', 'Cele praktyk', 'Cele praktyk studenckich', {{TRUE}}, {{FALSE}}, 'nme');
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 1, 1, 'Przygotowanie zawodowe', 'Vocational training', 'PZ', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_PRACTICE_TARGETS';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 2, 2, 'Praca badawcza', 'Research', 'PB', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_PRACTICE_TARGETS';

-- Other schools: one before this study (the English text's fourth line), one alongside it.
INSERT INTO E_STUDENT_INFO (STUD_ID, KIND, DESCR1, DESCR2, DESCR3, DESCR4, AMOUNT1, AMOUNT2, SUPLEMENT) VALUES (7, 3, 'Akademia Muzyczna{@}polski{@}słuchacz', 'Music Academy{@}Polish{@}listener{@}N', 'Musikakademie{@}Polnisch{@}Hörer', 'Académie de musique{@}polonais{@}auditeur', 20211, 20212, {{FALSE}});
INSERT INTO E_STUDENT_INFO (STUD_ID, KIND, DESCR1, DESCR2, DESCR3, DESCR4, AMOUNT1, AMOUNT2, SUPLEMENT) VALUES (7, 3, 'Politechnika Gdańska{@}polski{@}student', 'Gdansk University of Technology{@}Polish{@}student{@} T ', 'Technische Universität Danzig', 'École polytechnique de Gdańsk{@}polonais{@}étudiant', 20191.0, 20202.4, {{TRUE}});
-- Prizes: two on the supplement (the later one first in the table), one not.
INSERT INTO E_STUDENT_INFO (STUD_ID, KIND, DESCR1, DESCR2, DESCR3, DESCR4, DATE1, SUPLEMENT) VALUES (7, 1, 'Stypendium rektora', 'Rector''s scholarship', 'Stipendium des Rektors', 'Bourse du recteur', '2024-06-01', {{TRUE}});
INSERT INTO E_STUDENT_INFO (STUD_ID, KIND, DESCR1, DESCR2, DESCR3, DESCR4, DATE1, SUPLEMENT) VALUES (7, 1, 'Nagroda DATE i DESCRIPTION', 'Prize DATE', 'Preis', 'Prix', '2023-05-10', {{TRUE}});
INSERT INTO E_STUDENT_INFO (STUD_ID, KIND, DESCR1, DESCR2, DESCR3, DESCR4, DATE1, SUPLEMENT) VALUES (7, 1, 'Wyróżnienie wewnętrzne', 'Internal distinction', '', '', '2022-01-15', {{FALSE}});
INSERT INTO E_STUDENT_INFO (STUD_ID, KIND, DESCR1, DESCR2, DESCR3, DESCR4, SUPLEMENT) VALUES (7, 2, 'Koło Naukowe Informatyków', 'Computer Science Students'' Circle', 'Informatikkreis', 'Cercle informatique', {{TRUE}});
INSERT INTO E_STUDENT_INFO (STUD_ID, KIND, SUBKIND, DESCR1, DESCR2, DATE1, SUPLEMENT) VALUES (7, 4, 1, '  Przyjęcie na pierwszy rok  ', 'decyzja KIND 12/2022', '2022-10-01', {{TRUE}});

INSERT INTO C_FIRMS (NAME1, NAME2, ADDRES) VALUES ('Zakład Energetyczny', 'S.A. ', 'ul. Prądowa 1, 30-002 Kraków');
-- Practices: 30, 10 and 21 days; marks "5", one not in the marks table and
-- "zal"; one left off the supplement.
INSERT INTO E_PRACTICES (STUD_ID, KIND, DATE_FROM, DATE_TO, MARK, FIRM_ID, COMMENTS, COMMENTS_ENG, SEMNO, ZALICZONO, ZREALIZOWANO, TARGET, SUPLEMENT) SELECT 7, 1, '2020-07-01', '2020-07-31', '6', ID, 'bez uwag', 'no remarks', 4, 120, 160, 1, {{TRUE}} FROM C_FIRMS WHERE NAME1 = 'Zakład Energetyczny';
INSERT INTO E_PRACTICES (STUD_ID, KIND, DATE_FROM, DATE_TO, MARK, FIRM_ID, SEMNO, ZALICZONO, ZREALIZOWANO, TARGET, SUPLEMENT) VALUES (7, 2, '2021-02-01', '2021-02-11', '999', -1, 2, 40, 40, 2, {{TRUE}});
INSERT INTO E_PRACTICES (STUD_ID, KIND, DATE_FROM, DATE_TO, MARK, FIRM_ID, SEMNO, ZALICZONO, ZREALIZOWANO, TARGET, SUPLEMENT) VALUES (7, 1, '2021-09-01', '2021-09-22', '7', -1, 5, 80, 84, 0, {{TRUE}});
INSERT INTO E_PRACTICES (STUD_ID, KIND, DATE_FROM, DATE_TO, MARK, FIRM_ID, SEMNO, SUPLEMENT) VALUES (7, 1, '2019-07-01', '2019-07-10', '6', -1, 1, {{FALSE}});

INSERT INTO D_STDSEM (ALBUM, UNV, DEGNO, FAC, MJR, SPC, SPZ, SSYS, STYP, SEMNO, SEM, HR, HR_REG, HR_ALL, CP, CP_REG, CP_ALL) VALUES ('100006', 1, 1, 1, 3, 0, 0, 1, 1, 2, 20242, 300, 280, 320, 30, 30, 31.5);
INSERT INTO D_STDSEM (ALBUM, UNV, DEGNO, FAC, MJR, SPC, SPZ, SSYS, STYP, SEMNO, SEM, HR, HR_REG, HR_ALL, CP, CP_REG, CP_ALL) VALUES ('100006', 1, 1, 1, 3, 0, 0, 1, 1, 1, 20241, 310, 300, 310, 29, 30, 29);

-- Frame RAMA1: semester 3 has a university-wide row and a row of faculty 1.
INSERT INTO D_SEMCTRL (FRM_CD, UNV, FAC, MJR, SEMNO, CP_ALL, CP_ALL_COND, CP_SEM, CP_SEM_COND, HR_ALL, HR_ALL_COND, HR_SEM, HR_SEM_COND) VALUES ('RAMA1', 1, 0, 0, 3, 90, 80, 30, 25, 900, 850, 300, 280);
INSERT INTO D_SEMCTRL (FRM_CD, UNV, FAC, MJR, SEMNO, CP_ALL, CP_ALL_COND, CP_SEM, CP_SEM_COND, HR_ALL, HR_ALL_COND, HR_SEM, HR_SEM_COND) VALUES ('RAMA1', 1, 1, 0, 3, 91, 81, 31, 26, 910, 860, 310, 290);
INSERT INTO D_SEMCTRL (FRM_CD, UNV, FAC, MJR, SEMNO, CP_ALL, CP_ALL_COND, CP_SEM, CP_SEM_COND, HR_ALL, HR_ALL_COND, HR_SEM, HR_SEM_COND) VALUES ('RAMA1', 1, 0, 0, 1, 30, 28, 30, 28, 300, 290, 300, 290);
INSERT INTO D_SEMCTRL (FRM_CD, UNV, FAC, MJR, SEMNO, CP_ALL) VALUES ('RAMA1', 1, 2, 0, 1, 99);
INSERT INTO D_SEMCTRL (FRM_CD, UNV, FAC, MJR, SEMNO, CP_ALL) VALUES ('RAMA2', 1, 0, 0, 1, 98);

INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) VALUES (1, '100006', 1, 20251, 'INF1A');
INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) VALUES (1, '100006', 1, -1, 'INF1B');
INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) VALUES (1, '100006', 1, 20242, 'INF1A');
INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) VALUES (1, '100006', 1, 20251, 'MAT1');
