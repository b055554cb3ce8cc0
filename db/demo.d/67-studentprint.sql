-- A school of the register, two survey questions (a text answer and a
-- dictionary answer from DIC_VALUE 1), frame heads of faculty 1.
INSERT INTO E_SSCHOOLS (ID, NAME, SS_TYPE, PROFILE, ADDRESS, PLACE, ZIP, PHONE, PROVINCE) VALUES (100000001, 'I Liceum Ogólnokształcące', 1, 'MAT-FIZ', 'SZKOLNA 1', 'KRAKÓW', '30-001', '12 000 00 00', 6);
INSERT INTO ENR_QUESTION (CODE, NAME, DIC, IDX) VALUES ('Q_HOBBY', 'Zainteresowania', -1, 1);
INSERT INTO ENR_QUESTION (CODE, NAME, DIC, IDX) VALUES ('Q_SOURCE', 'Czy poleca uczelnię', 8, 2);
INSERT INTO D_FRMHEAD (CODE, NAME, DFAC, DEFLT) VALUES ('RAM01', 'Ramówka informatyki', 1, {{FALSE}});
INSERT INTO D_FRMHEAD (CODE, NAME, DFAC, DEFLT) VALUES ('RAM02', 'Ramówka domyślna', 1, {{TRUE}});
