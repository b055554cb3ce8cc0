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

-- School types, the kinds of the school-leaving exam, and the configurable
-- education levels and professional titles.
INSERT INTO G_DICTIONARIES (NAME, DESCR, DESCRIPTION, VIRTUAL) VALUES ('DIC_SSTYPE', 'Typy szkół średnich', 'Typy szkół średnich', {{FALSE}});
INSERT INTO G_DICTIONARIES (NAME, DESCR, DESCRIPTION, VIRTUAL) VALUES ('ENR_GCSE_TYPE', 'Rodzaje matury', 'Rodzaje matury', {{FALSE}});
INSERT INTO DIC_SSTYPE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (0, 0, '', '', '', {{FALSE}});
INSERT INTO DIC_SSTYPE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (1, 1, 'liceum ogólnokształcące', 'general secondary school', 'LO', {{FALSE}});
INSERT INTO DIC_SSTYPE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (2, 2, 'technikum', 'technical secondary school', 'T', {{FALSE}});
INSERT INTO DIC_SSTYPE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (3, 3, 'liceum profilowane', 'profiled secondary school', 'LP', {{TRUE}});
INSERT INTO ENR_GCSE_TYPE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (0, 0, '', '', '', {{FALSE}});
INSERT INTO ENR_GCSE_TYPE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (1, 1, 'nowa matura', 'new matura', 'NM', {{FALSE}});
INSERT INTO ENR_GCSE_TYPE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (2, 2, 'stara matura', 'old matura', 'SM', {{FALSE}});
INSERT INTO ENR_GCSE_TYPE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (3, 3, 'matura międzynarodowa (IB)', 'International Baccalaureate', 'IB', {{FALSE}});
INSERT INTO G_DICTIONARIES (NAME, DESCR, CAPTION, DESCRIPTION, VIRTUAL, ARC, DISPLAY_FIELD) VALUES ('DIC_EDUCATION', 'Wykształcenie', 'Wykształcenie', 'Wykształcenie', {{TRUE}}, {{FALSE}}, 'nme');
INSERT INTO G_DICTIONARIES (NAME, DESCR, CAPTION, DESCRIPTION, VIRTUAL, ARC, DISPLAY_FIELD) VALUES ('DIC_PROFTITLE', 'Tytuły zawodowe', 'Tytuły zawodowe', 'Tytuły zawodowe', {{TRUE}}, {{FALSE}}, 'nme');
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 1, 1, 'średnie', 'secondary', 'ŚR', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_EDUCATION';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 2, 2, 'średnie zawodowe', 'vocational secondary', 'ŚZ', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_EDUCATION';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 3, 3, 'wyższe', 'higher', 'W', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_EDUCATION';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 1, 1, 'technik informatyk', 'IT technician', 'TI', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_PROFTITLE';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 2, 2, 'technik ekonomista', 'economics technician', 'TE', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_PROFTITLE';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 3, 3, 'technik budownictwa (dawny)', 'building technician', 'TB', {{TRUE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_PROFTITLE';

-- Secondary schools (the first comes with the printouts' rows): one named by
-- one student, one by three, one by five, one without a type; a student
-- with REGON 0 describes the school in the student row itself.
INSERT INTO E_SSCHOOLS (ID, NAME, ADDRESS, PLACE, ZIP, POST_BOX, SS_TYPE, PROFILE, PHONE, TELEX, FAX, EKD, PROVINCE, POWIAT, COMMUNE) VALUES (100000002, 'II Liceum Ogólnokształcące im. Króla Jana III Sobieskiego', 'UL. SOBIESKIEGO 9', 'KRAKÓW', '31-136', 'KR', 1, 'HUMANISTYCZNY', '12 633 00 00', ' ', '12 633 00 01', 8021, 6, 0, 'KRAKÓW');
INSERT INTO E_SSCHOOLS (ID, NAME, ADDRESS, PLACE, ZIP, POST_BOX, SS_TYPE, PROFILE, PHONE, TELEX, FAX, EKD, PROVINCE, POWIAT, COMMUNE) VALUES (100000003, 'Technikum Łączności nr 14', 'UL. MONTELUPICH 3', 'KRAKÓW', '31-155', 'KR', 2, 'TELEINFORMATYKA', '12 634 00 00', ' ', ' ', 8022, 6, 0, 'KRAKÓW');
INSERT INTO E_SSCHOOLS (ID, NAME, ADDRESS, PLACE, ZIP, POST_BOX, SS_TYPE, PROFILE, PHONE, TELEX, FAX, EKD, PROVINCE, POWIAT, COMMUNE) VALUES (100000004, 'Zespół Szkół nr 1', 'UL. PIŁSUDSKIEGO 2', 'OLEŚNICA', '56-400', 'OL', 0, ' ', '71 314 00 00', ' ', ' ', 0, 2, 3, 'OLEŚNICA');
UPDATE E_STUDENTS SET SS_REGON = 100000001, SS_TYPE = 1 WHERE UNV = 1 AND DEGNO = 1 AND ALBUM = 100101;
UPDATE E_STUDENTS SET SS_REGON = 100000002, SS_TYPE = 1 WHERE UNV = 1 AND DEGNO = 1 AND ALBUM BETWEEN 100102 AND 100104;
UPDATE E_STUDENTS SET SS_REGON = 100000003, SS_TYPE = 2 WHERE UNV = 1 AND DEGNO = 1 AND ALBUM BETWEEN 100105 AND 100109;
UPDATE E_STUDENTS SET SS_REGON = 0, SS_TYPE = 2, SS_NAME = 'Technikum Mechaniczne w Bochni', SS_STREET = 'UL. KAZIMIERZA WIELKIEGO 6', SS_PLACE = 'BOCHNIA', SS_ZIP = '32-700', SS_COUNTRY = 'PL', SS_PROVINCE = 6, SS_PROFILE = 'MECHANIKA' WHERE UNV = 1 AND DEGNO = 1 AND ALBUM = 100110;
UPDATE E_STUDENTS SET GCSE_NO = 'M/2019/123456', GCSE_FC = {{TRUE}}, GCSE_TYPE = 1, GCSE_DATE = '2019-06-28', GCSE_RELEASE = 'Okręgowa Komisja Egzaminacyjna w Krakowie', SS_ENDYEAR = 2019, SS_MEAN = 4.75, EDUCATION = 1, PROF_TITLE = 0 WHERE UNV = 1 AND DEGNO = 1 AND ALBUM = 100101;

-- The personal data frame's code lists: distances, and as configurable
-- dictionaries streets, identity documents, the rules of foreign students'
-- study and the health-fund branches (keyed as the provinces).
INSERT INTO G_DICTIONARIES (NAME, DESCR, DESCRIPTION, VIRTUAL) VALUES ('DIC_DISTANCE', 'Odległości', 'Odległości', {{FALSE}});
INSERT INTO DIC_DISTANCE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (0, 0, '', '', '', {{FALSE}});
INSERT INTO DIC_DISTANCE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (1, 1, 'do 50 km', 'up to 50 km', '50', {{FALSE}});
INSERT INTO DIC_DISTANCE (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (2, 2, 'powyżej 50 km', 'over 50 km', '50+', {{FALSE}});
INSERT INTO G_DICTIONARIES (NAME, DESCR, CAPTION, DESCRIPTION, VIRTUAL, ARC, DISPLAY_FIELD) VALUES ('DIC_STREET', 'Ulice', 'Ulice', 'Ulice', {{TRUE}}, {{FALSE}}, 'nme');
INSERT INTO G_DICTIONARIES (NAME, DESCR, CAPTION, DESCRIPTION, VIRTUAL, ARC, DISPLAY_FIELD) VALUES ('DIC_CARDTYPE', 'Typy dokumentów tożsamości', 'Typy dokumentów', 'Typy dokumentów tożsamości', {{TRUE}}, {{FALSE}}, 'nme');
INSERT INTO G_DICTIONARIES (NAME, DESCR, CAPTION, DESCRIPTION, VIRTUAL, ARC, DISPLAY_FIELD) VALUES ('DIC_FOREIGN_STUDY_RULES', 'Zasady studiowania cudzoziemców', 'Zasady studiowania cudzoziemców', 'Zasady studiowania cudzoziemców', {{TRUE}}, {{FALSE}}, 'nme');
INSERT INTO G_DICTIONARIES (NAME, DESCR, CAPTION, DESCRIPTION, VIRTUAL, ARC, DISPLAY_FIELD) VALUES ('DIC_ILLSTREASURY', 'Oddziały NFZ', 'Oddziały NFZ', 'Oddziały NFZ', {{TRUE}}, {{FALSE}}, 'nme');
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 1, 1, 'ul. Floriańska', 'Florianska St', 'FLO', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_STREET';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 2, 2, 'ul. Grodzka', 'Grodzka St', 'GRO', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_STREET';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 1, 1, 'dowód osobisty', 'identity card', 'DO', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_CARDTYPE';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 2, 2, 'paszport', 'passport', 'PA', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_CARDTYPE';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 3, 3, 'książeczka wojskowa', 'military book', 'KW', {{TRUE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_CARDTYPE';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 1, 1, 'na zasadach obowiązujących obywateli polskich', 'as Polish citizens', 'PL', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_FOREIGN_STUDY_RULES';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 2, 2, 'odpłatnie', 'paid', 'ODP', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_FOREIGN_STUDY_RULES';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 2, 1, 'Dolnośląski Oddział NFZ', 'Lower Silesian branch', 'DS', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_ILLSTREASURY';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 6, 2, 'Małopolski Oddział NFZ', 'Lesser Poland branch', 'MP', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_ILLSTREASURY';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 7, 3, 'Mazowiecki Oddział NFZ', 'Masovian branch', 'MZ', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_ILLSTREASURY';

-- Countries with their postal code patterns (the stand-in gives Poland's
-- and Germany's, without one): the format shown for Poland's, and a
-- country whose pattern is no valid regular expression.
UPDATE DIC_COUNTRY SET ZIP_REGEXP_PRETTY = '99-999' WHERE SHT = 'PL';
INSERT INTO DIC_COUNTRY (IDX, NME, SHT, ARC, ZIP_REGEXP, ZIP_REGEXP_PRETTY, ZIP_MAX_LEN) VALUES (3, 'Czechy', 'CZ', {{FALSE}}, '([0-9', '999 99', 6);
