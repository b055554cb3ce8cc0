-- No student of the demo university has a photo yet.
UPDATE E_STUDENTS SET PHOTO_ID = 0;

INSERT INTO DIC_SCALES (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (0, 0, 'Brak', 'None', '-', {{FALSE}});
INSERT INTO DIC_SCALES (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (1, 1, 'Skala 2-5', 'Scale 2-5', '2-5', {{FALSE}});
INSERT INTO DIC_SCALES (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (2, 2, 'Skala ECTS', 'ECTS scale', 'ECTS', {{FALSE}});
INSERT INTO G_DICTIONARIES (NAME, DESCR, DESCRIPTION, VIRTUAL) VALUES ('DIC_SCALES', 'Skale ocen', 'Skale ocen', {{FALSE}});
