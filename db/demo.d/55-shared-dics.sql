-- Demo rows of the over-base kinds and the engagements (a zero code, an
-- archival row, a base duty with a decimal comma). The over-base kinds are a
-- named code list too: the class editor's "Przelicznik" box offers them.

INSERT INTO G_DICTIONARIES (NAME, DESCR, DESCRIPTION, VIRTUAL) VALUES ('DIC_OVERBASE', 'Przeliczniki godzin', 'Przeliczniki godzin', {{FALSE}});

INSERT INTO DIC_OVERBASE (CD, IDX, CX, SHT, NME, NME_EN, ARC, SEM_FROM, SEM_TO) VALUES (0, 0, 1, '', '', '', {{FALSE}}, NULL, NULL);
INSERT INTO DIC_OVERBASE (CD, IDX, CX, SHT, NME, NME_EN, ARC, SEM_FROM, SEM_TO) VALUES (1, 1, 1, 'Zw', 'Zwykłe', 'Regular', {{FALSE}}, NULL, NULL);
INSERT INTO DIC_OVERBASE (CD, IDX, CX, SHT, NME, NME_EN, ARC, SEM_FROM, SEM_TO) VALUES (2, 2, 1.5, 'Obc', 'Zajęcia w języku obcym', 'Foreign language classes', {{FALSE}}, 20141, NULL);
INSERT INTO DIC_OVERBASE (CD, IDX, CX, SHT, NME, NME_EN, ARC, SEM_FROM, SEM_TO) VALUES (3, 3, 0.5, 'Pół', 'Połowa godziny', 'Half an hour', {{TRUE}}, NULL, 20131);

INSERT INTO DIC_TCHENG (CD, IDX, SHT, NME, NME_EN, ARC, PNS) VALUES (0, 0, '', '', '', {{FALSE}}, '0');
INSERT INTO DIC_TCHENG (CD, IDX, SHT, NME, NME_EN, ARC, PNS) VALUES (1, 1, 'prof.', 'profesor', 'professor', {{FALSE}}, '210');
INSERT INTO DIC_TCHENG (CD, IDX, SHT, NME, NME_EN, ARC, PNS) VALUES (2, 2, 'adj.', 'adiunkt', 'assistant professor', {{FALSE}}, '240');
INSERT INTO DIC_TCHENG (CD, IDX, SHT, NME, NME_EN, ARC, PNS) VALUES (3, 3, 'st. wykł.', 'starszy wykładowca', 'senior lecturer', {{FALSE}}, '360');
INSERT INTO DIC_TCHENG (CD, IDX, SHT, NME, NME_EN, ARC, PNS) VALUES (4, 4, 'asyst.', 'asystent', 'assistant', {{FALSE}}, '180,5');
INSERT INTO DIC_TCHENG (CD, IDX, SHT, NME, NME_EN, ARC, PNS) VALUES (5, 5, 'hon.', 'wykładowca honorowy', 'honorary lecturer', {{TRUE}}, '');
