-- Demo rows of the table dictionaries: registration majors (one with a
-- specialization), acceptance conditions, qualifications, laboratories,
-- action definitions, school marks, forenames of both sexes and one without,
-- banks, a value dictionary with points, and a didactic unit that names an
-- institute without a faculty.

INSERT INTO REG_MAJORS (UNV, BRANCH, FAC, MJR, SPC, SPZ, SSYS, STYP, NME, VAR_NAME) VALUES (1, 0, 1, 1, 0, 0, 1, 1, 'Informatyka, studia I stopnia', 'INF1');
INSERT INTO REG_MAJORS (UNV, BRANCH, FAC, MJR, SPC, SPZ, SSYS, STYP, NME, VAR_NAME) VALUES (1, 2, 1, 1, 1, 3, 2, 1, 'Informatyka: systemy rozproszone', 'INF_SR');
INSERT INTO REG_MAJORS (UNV, BRANCH, FAC, MJR, SPC, SPZ, SSYS, STYP, NME, VAR_NAME) VALUES (1, 0, 2, 4, 0, 0, 1, 2, 'Matematyka, studia II stopnia', 'MAT2');

INSERT INTO DIC_ACCEPTCOND (CD, IDX, NME, NME_ENG, NME_GER, NME_FRA, ARC) VALUES (0, 0, '', '', '', '', {{FALSE}});
INSERT INTO DIC_ACCEPTCOND (CD, IDX, NME, NME_ENG, NME_GER, NME_FRA, ARC) VALUES (1, 1, 'Konkurs świadectw', 'Certificate competition', 'Zeugniswettbewerb', 'Concours', {{FALSE}});
INSERT INTO DIC_ACCEPTCOND (CD, IDX, NME, NME_ENG, NME_GER, NME_FRA, ARC) VALUES (2, 2, 'Egzamin wstępny', 'Entrance exam', NULL, NULL, {{TRUE}});

INSERT INTO DIC_QUALIF (CD, IDX, NME, NME_ENG, NME_GER, NME_FRA, ARC) VALUES (1, 1, 'licencjat', 'bachelor', 'Bachelor', 'licence', {{FALSE}});
INSERT INTO DIC_QUALIF (CD, IDX, NME, NME_ENG, NME_GER, NME_FRA, ARC) VALUES (2, 2, 'magister', 'master', 'Master', 'master', {{FALSE}});

INSERT INTO D_LABS (CODE, DUNV, DFAC, DINS, NAME) VALUES (2, 1, 1, 1, 'Pracownia sieci');
INSERT INTO D_LABS (CODE, DUNV, DFAC, DINS, NAME) VALUES (1, 1, 1, 0, 'Laboratorium komputerowe');

INSERT INTO E_TEACHERS_ACTIONS_DEF (CD, IDX, SHT, NME, ARC) VALUES (1, 1, 'ZAT', 'Zatrudnienie', {{FALSE}});
INSERT INTO E_TEACHERS_ACTIONS_DEF (CD, IDX, SHT, NME, ARC) VALUES (2, 2, 'ZWL', 'Zwolnienie', {{FALSE}});

INSERT INTO DIC_SCHOOLMARK (CD, IDX, SHT, NME, ARC, VAL, PTS) VALUES (1, 1, '6', 'celujący', {{FALSE}}, 6, 100);
INSERT INTO DIC_SCHOOLMARK (CD, IDX, SHT, NME, ARC, VAL, PTS) VALUES (2, 2, '5', 'bardzo dobry', {{FALSE}}, 5, 85.5);

INSERT INTO DIC_FORENAME (CD, NME, SEX) VALUES (1, 'Anna', 'K');
INSERT INTO DIC_FORENAME (CD, NME, SEX) VALUES (2, 'Jan', 'M');
INSERT INTO DIC_FORENAME (CD, NME, SEX) VALUES (3, 'Łucja', 'K');
INSERT INTO DIC_FORENAME (CD, NME, SEX) VALUES (4, 'Kim', NULL);
INSERT INTO DIC_FORENAME (CD, NME, SEX) VALUES (5, 'Kamil', 'k');

INSERT INTO DIC_BANKS (CD, IDX, SHT, NME, ARC, NUMBER, CRC) VALUES (1, 1, 'PKO', 'PKO Bank Polski', {{FALSE}}, '10201026', {{TRUE}});
INSERT INTO DIC_BANKS (CD, IDX, SHT, NME, ARC, NUMBER, CRC) VALUES (2, 2, 'ING', 'ING Bank Śląski', {{FALSE}}, '10501445', {{TRUE}});
INSERT INTO DIC_BANKS (CD, IDX, SHT, NME, ARC, NUMBER, CRC) VALUES (3, 3, 'BS|Ł', 'Bank Spółdzielczy | Łódź', {{TRUE}}, '87210001', {{FALSE}});

INSERT INTO DIC_VALUE (DIC, IDX, CD, SHT, NME, ARC, POINTS) VALUES (7, 1, 1, 'bdb', 'bardzo dobra', {{FALSE}}, 10);
INSERT INTO DIC_VALUE (DIC, IDX, CD, SHT, NME, ARC, POINTS) VALUES (7, 2, 2, 'db', 'dobra', {{FALSE}}, 7.5);
INSERT INTO DIC_VALUE (DIC, IDX, CD, SHT, NME, ARC, POINTS) VALUES (8, 1, 1, 'T', 'tak', {{FALSE}}, 1);

INSERT INTO D_DIDUNITS (SHT, NME, ARC, DUNV, DFAC, DINS, LCODE, NFROM, NTO) VALUES ('W E', 'Wydział Elektryczny', {{FALSE}}, 2, 1, 0, 'WE', 1, 99);
INSERT INTO D_DIDUNITS (SHT, NME, ARC, DUNV, DFAC, DINS, LCODE, NFROM, NTO) VALUES ('S IN', 'Studium bez wydziału', {{FALSE}}, 2, 0, 5, 'SIN', 1, 9);

INSERT INTO DIC_MARK (CD, IDX, NME, NME_EN, SHT, ARC, ENG_NME, ENG_SHT, VAL, IS_PASS) VALUES (0, 0, 'brak oceny', '', 'bo', {{FALSE}}, 'no mark', 'NM', -1, {{FALSE}});
