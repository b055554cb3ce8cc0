-- Demo rows of the teacher register: statuses, a dozen teachers of the four
-- record kinds (current and archival, of either payer kind), their personal
-- data, a service account, consultations, a portal permission and a busy
-- Wednesday term.

INSERT INTO G_DICTIONARIES (NAME, DESCR, DESCRIPTION, VIRTUAL) VALUES ('DIC_TCHSTATUS', NULL, NULL, {{FALSE}});
INSERT INTO DIC_TCHSTATUS (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (0, 0, '', '', '', {{FALSE}});
INSERT INTO DIC_TCHSTATUS (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (1, 1, 'Pracownik etatowy', 'Employee', 'PR', {{FALSE}});
INSERT INTO DIC_TCHSTATUS (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (2, 2, 'Emeryt', 'Retired', 'EM', {{FALSE}});
INSERT INTO DIC_TCHSTATUS (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (3, 3, 'Doktorant', 'PhD student', 'DR', {{FALSE}});
INSERT INTO DIC_TCHSTATUS (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (4, 4, 'Współpracownik', 'Contractor', 'WS', {{FALSE}});

UPDATE E_TEACHERS SET PESEL = '70010112345', PREVNAME = NULL, CONSULT = 'pn 12:00-13:00, s. 204', CONSULTATION_LIMIT = 2, ZIP = '00-950', PLACE = 'Warszawa', STREET = 'Polna 1', PHONE_DUTY = '22 100 20 30', EMAIL_DUTY = 'j.kowalski@uczelnia.example' WHERE CODE = 'T001';
UPDATE E_TEACHERS SET PESEL = '75020254321', PREVNAME = 'Zielińska', CONSULT = 'śr 14:00-15:00', CONSULTATION_LIMIT = 1 WHERE CODE = 'T002';
UPDATE E_TEACHERS SET PESEL = '50030398765', ACCOUNT_ACTIVE = {{FALSE}} WHERE CODE = 'T003';

INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, ENG, DUNV, DFAC, DINS, STATUS, EMAIL, REC_KIND, PESEL, DUTY_CX, DUTY_COR, DUTY_LOW, DUTY, OVERDUTY, CONSULT) VALUES ('T004', 'Lewandowska', 'Maria', 5, 1, 1, 1, 0, 1, 'maria.lewandowska@uczelnia.example', 1, '62040411111', 1, 0, 0, 220, 10, 'wt 10:00-11:00');
INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, ENG, DUNV, DFAC, DINS, STATUS, EMAIL, REC_KIND, PESEL, DUTY_CX, DUTY_COR, DUTY_LOW, DUTY, OVERDUTY) VALUES ('T005', 'Wójcik', 'Tomasz', 3, 2, 1, 2, 0, 1, 'tomasz.wojcik@uczelnia.example', 1, '80050522222', 1, 0, 20, 200, 0);
INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, ENG, DUNV, DFAC, DINS, STATUS, EMAIL, REC_KIND, PESEL, DUTY_CX, DUTY_COR, DUTY_LOW, DUTY, OVERDUTY) VALUES ('T006', 'Kamińska', 'Ewa', 1, 3, 1, 1, 0, 3, 'ewa.kaminska@uczelnia.example', 1, '92060633333', 0, 0, 0, 60, 0);
INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, ENG, DUNV, DFAC, DINS, STATUS, EMAIL, REC_KIND, PESEL, DUTY_CX, DUTY_COR, DUTY_LOW, DUTY, OVERDUTY) VALUES ('T007', 'Zieliński', 'Marek', 4, 2, 1, 2, 0, 4, 'marek.zielinski@uczelnia.example', 2, '68070744444', 0.5, 0, 0, 90, 0);
INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, ENG, DUNV, DFAC, DINS, STATUS, EMAIL, REC_KIND, PESEL, DUTY_CX, DUTY_COR, DUTY_LOW, DUTY, OVERDUTY) VALUES ('T008', 'Szymańska', 'Katarzyna', 2, 3, 1, 1, 0, 1, 'katarzyna.szymanska@uczelnia.example', 1, '85080855555', 1, 0, 0, 360, 25);
INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, ENG, DUNV, DFAC, DINS, STATUS, EMAIL, REC_KIND, PESEL, DUTY_CX, DUTY_COR, DUTY_LOW, DUTY, OVERDUTY) VALUES ('T009', 'Dąbrowski', 'Paweł', 3, 2, 1, 2, 0, 2, 'pawel.dabrowski@uczelnia.example', 101, '48090966666', 0, 0, 0, 0, 0);
INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, ENG, DUNV, DFAC, DINS, STATUS, EMAIL, REC_KIND, PESEL, DUTY_CX, DUTY_COR, DUTY_LOW, DUTY, OVERDUTY) VALUES ('T010', 'Kozłowska', 'Agnieszka', 1, 3, 1, 1, 0, 4, 'agnieszka.kozlowska@uczelnia.example', 102, '77101077777', 0, 0, 0, 0, 0);
INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, ENG, DUNV, DFAC, DINS, STATUS, EMAIL, REC_KIND, PESEL, DUTY_CX, DUTY_COR, DUTY_LOW, DUTY, OVERDUTY) VALUES ('T011', 'Jankowski', 'Krzysztof', 4, 1, 1, 2, 0, 1, 'krzysztof.jankowski@uczelnia.example', 1, '66111188888', 1, 10, 0, 200, 0);
INSERT INTO E_TEACHERS (CODE, NAME, FORENAME, DEGREE, ENG, DUNV, DFAC, DINS, STATUS, EMAIL, REC_KIND, SERVICE_ACCOUNT, DUTY_CX, DUTY_COR, DUTY_LOW, DUTY, OVERDUTY) VALUES ('SERWIS', 'Konto serwisowe', 'Dziekanat', 0, 0, 1, 0, 0, 0, 'dziekanat@uczelnia.example', 1, {{TRUE}}, 0, 0, 0, 0, 0);

-- Consultations of the winter semester 2025/26; one deleted.
INSERT INTO E_TEACHER_CONSULTATION (TEACHER_ID, SEM, DOW, TMFROM, TMTO, PLACE) SELECT ID, 20251, 1, '12:00', '13:00', '204' FROM E_TEACHERS WHERE CODE = 'T001';
INSERT INTO E_TEACHER_CONSULTATION (TEACHER_ID, SEM, DOW, TMFROM, TMTO, PLACE) SELECT ID, 20251, 3, '14:00', '15:00', 'B2' FROM E_TEACHERS WHERE CODE = 'T002';
INSERT INTO E_TEACHER_CONSULTATION (TEACHER_ID, SEM, DOW, TMFROM, TMTO, PLACE, DELETED) SELECT ID, 20251, 2, '10:00', '11:00', '12', {{TRUE}} FROM E_TEACHERS WHERE CODE = 'T004';

-- Portal permission of a teacher (kind 2).
INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) SELECT p.ID, 2, t.ID FROM AUTH_PERM p, E_TEACHERS t WHERE p.CODE = 'MARKS_EDIT' AND t.CODE = 'T004';

-- A bank account of a teacher (payer kind 2).
INSERT INTO C_USERSACC (WHO, WHO_ID, BANK_ID, NUMBER) SELECT 2, ID, 2, '22/1020/3040/0000/0000/0000/0504' FROM E_TEACHERS WHERE CODE = 'T004';

-- The busy Wednesday term is INF102's (Wednesdays of even weeks, 10:00 to
-- 11:30), which T001 teaches.

-- The dissertation teachers' kinds come with the diplomas' rows; the
-- choose-teacher dialog offers an empty kind too.
INSERT INTO DIC_DISSERTATION_TCH_TYPE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (0, 0, '', '', '', {{FALSE}});
