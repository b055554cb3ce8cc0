-- Demo rows of the student data frames' code lists.
INSERT INTO G_DICTIONARIES (NAME, DESCR, DESCRIPTION, VIRTUAL) VALUES ('DIC_PROVINCE', 'Województwa', 'Województwa', {{FALSE}});
INSERT INTO G_DICTIONARIES (NAME, DESCR, DESCRIPTION, VIRTUAL) VALUES ('DIC_CITY', 'Miejscowości', 'Miejscowości', {{FALSE}});

INSERT INTO DIC_PROVINCE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (0, 0, '', '', '', {{FALSE}});
INSERT INTO DIC_PROVINCE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (2, 1, 'dolnośląskie', 'Lower Silesian', 'DS', {{FALSE}});
INSERT INTO DIC_PROVINCE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (6, 2, 'małopolskie', 'Lesser Poland', 'MP', {{FALSE}});
INSERT INTO DIC_PROVINCE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (7, 3, 'mazowieckie', 'Masovian', 'MZ', {{FALSE}});
INSERT INTO DIC_PROVINCE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (99, 4, 'wojewódzkie (dawne)', 'former', 'XX', {{TRUE}});

INSERT INTO DIC_CITY (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (0, 0, '', '', '', {{FALSE}});
INSERT INTO DIC_CITY (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (1, 1, 'KRAKÓW', 'Cracow', 'KR', {{FALSE}});
INSERT INTO DIC_CITY (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (2, 2, 'WARSZAWA', 'Warsaw', 'WA', {{FALSE}});
INSERT INTO DIC_CITY (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (3, 3, 'WROCŁAW', 'Wroclaw', 'WR', {{FALSE}});

INSERT INTO G_DICTIONARIES (NAME, DESCR, DESCRIPTION, VIRTUAL) VALUES ('DIC_MSRELATION', 'Stosunek do służby wojskowej', 'Stosunek do służby wojskowej', {{FALSE}});
INSERT INTO G_DICTIONARIES (NAME, DESCR, DESCRIPTION, VIRTUAL) VALUES ('DIC_MSRANK', 'Stopnie wojskowe', 'Stopnie wojskowe', {{FALSE}});
INSERT INTO G_DICTIONARIES (NAME, DESCR, DESCRIPTION, VIRTUAL) VALUES ('DIC_MSCATEGORY', 'Kategorie wojskowe', 'Kategorie wojskowe', {{FALSE}});
INSERT INTO G_DICTIONARIES (NAME, DESCR, DESCRIPTION, VIRTUAL) VALUES ('V_DIC_WKU', 'Wojskowe Komendy Uzupełnień', 'Wojskowe Komendy Uzupełnień', {{FALSE}});
INSERT INTO DIC_MSRELATION (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (0, 0, '', '', '', {{FALSE}});
INSERT INTO DIC_MSRELATION (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (1, 1, 'przeniesiony do rezerwy', 'reserve', 'REZ', {{FALSE}});
INSERT INTO DIC_MSRELATION (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (2, 2, 'nie podlega', 'exempt', 'NP', {{FALSE}});
INSERT INTO DIC_MSRANK (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (0, 0, '', '', '', {{FALSE}});
INSERT INTO DIC_MSRANK (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (1, 1, 'szeregowy', 'private', 'SZER', {{FALSE}});
INSERT INTO DIC_MSRANK (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (2, 2, 'kapral', 'corporal', 'KPR', {{FALSE}});
INSERT INTO DIC_MSCATEGORY (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (0, 0, '', '', '', {{FALSE}});
INSERT INTO DIC_MSCATEGORY (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (1, 1, 'A', 'A', 'A', {{FALSE}});
INSERT INTO DIC_MSCATEGORY (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (2, 2, 'D', 'D', 'D', {{FALSE}});

INSERT INTO E_WKU (ID, PLACE, ADDRESS, ZIP, PHONE, PLACE_M) VALUES (1, 'KRAKÓW', 'ul. Mogilska 4', '31-516', '12 630 00 00', 'Krakowie');
INSERT INTO E_WKU (ID, PLACE, ADDRESS, ZIP, PHONE, PLACE_M) VALUES (2, 'WARSZAWA', 'ul. Nowowiejska 26', '00-911', '22 684 00 00', 'Warszawie');
INSERT INTO E_WKU (ID, PLACE, ADDRESS, ZIP, PHONE, PLACE_M) VALUES (3, 'WROCŁAW', 'ul. Pretficza 24', '50-984', '71 766 00 00', 'Wrocławiu');

-- Kraków's postal codes, a range (Warszawa's 00-950 comes with the shell).
INSERT INTO DIC_ZIPCODES (ZIP1, ZIP2, CITY, PROVINCE, POWIAT) VALUES (30001, 30099, '"Kraków"', 6, 2);
