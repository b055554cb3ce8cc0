-- The means of the semester headers (configurable dictionary DIC_MEAN),
-- which the building of the registration list orders by; 6 to 8 are the
-- means the list does not offer.
INSERT INTO G_DICTIONARIES (NAME, DESCR, CAPTION, DESCRIPTION, VIRTUAL, ARC, DISPLAY_FIELD) VALUES ('DIC_MEAN', 'Średnie', 'Średnie', 'Numery średnich', {{TRUE}}, {{FALSE}}, 'nme');
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 1, 1, 'średnia semestralna', 'semester mean', 'SEM', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_MEAN';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 2, 2, 'średnia roczna', 'year mean', 'ROK', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_MEAN';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 3, 3, 'średnia ze studiów', 'study mean', 'STUD', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_MEAN';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 4, 4, 'średnia ważona punktami', 'credit-weighted mean', 'ECTS', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_MEAN';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 5, 5, 'średnia z egzaminów', 'exam mean', 'EGZ', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_MEAN';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 6, 6, 'średnia dydaktyczna', 'didactic mean', 'DYD', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_MEAN';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 7, 7, 'średnia stypendialna', 'scholarship mean', 'STYP', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_MEAN';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 8, 8, 'średnia dyplomowa', 'diploma mean', 'DYP', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_MEAN';
