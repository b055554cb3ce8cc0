-- Demo rows of the code lists: a zero code, archival rows, Polish letters.

INSERT INTO D_MAJORS (SHT, NME, ARC, UNV, FAC, MJR, SPC, SPZ, SSHT, DN_MJR, ENG_NME, GER_NME, FRA_NME, TEACH_STD, ENG_TEACH_STD, DEF_ACC_COND, DEF_QUALIF, WWW, XML_CODE) VALUES ('UD', 'Uniwersytet Demonstracyjny', {{FALSE}}, 1, 0, 0, 0, 0, 'UD', '0', 'Demonstration University', 'Demonstrationsuniversität', 'Université de démonstration', '', '', '0', '0', 'https://uczelnia.example', 'U1');
INSERT INTO D_MAJORS (SHT, NME, ARC, UNV, FAC, MJR, SPC, SPZ, SSHT, DN_MJR, ENG_NME, DEF_ACC_COND, DEF_QUALIF, XML_CODE) VALUES ('WMI', 'Wydział Matematyki i Informatyki', {{FALSE}}, 1, 1, 0, 0, 0, 'WMI', '0', 'Faculty of Mathematics and Computer Science', '0', '0', 'U1F1');
INSERT INTO D_MAJORS (SHT, NME, ARC, UNV, FAC, MJR, SPC, SPZ, SSHT, DN_MJR, ENG_NME, GER_NME, TEACH_STD, ENG_TEACH_STD, DEF_ACC_COND, DEF_QUALIF, XML_CODE) VALUES ('INF', 'Informatyka', {{FALSE}}, 1, 1, 1, 0, 0, 'I', '101', 'Computer Science', 'Informatik', 'Standard kształcenia: informatyka', 'Teaching standard: computer science', '2', '1', 'U1F1M1');
INSERT INTO D_MAJORS (SHT, NME, ARC, UNV, FAC, MJR, SPC, SPZ, SSHT, DN_MJR, ENG_NME, DEF_ACC_COND, DEF_QUALIF, XML_CODE) VALUES ('INF-S', 'Sieci komputerowe', {{FALSE}}, 1, 1, 1, 1, 0, 'IS', '101', 'Computer Networks', '2', '1', 'U1F1M1S1');
INSERT INTO D_MAJORS (SHT, NME, ARC, UNV, FAC, MJR, SPC, SPZ, SSHT, DN_MJR, ENG_NME, DEF_ACC_COND, DEF_QUALIF, XML_CODE) VALUES ('INF-SB', 'Bezpieczeństwo sieci', {{FALSE}}, 1, 1, 1, 1, 1, 'ISB', '101', 'Network Security', '2', '1', 'U1F1M1S1Z1');
INSERT INTO D_MAJORS (SHT, NME, ARC, UNV, FAC, MJR, SPC, SPZ, SSHT, DN_MJR, ENG_NME, DEF_ACC_COND, DEF_QUALIF, XML_CODE) VALUES ('MAT', 'Matematyka stosowana', {{TRUE}}, 1, 1, 2, 0, 0, 'M', '102', 'Applied Mathematics', '1', '1', 'U1F1M2');
INSERT INTO D_MAJORS (SHT, NME, ARC, UNV, FAC, MJR, SPC, SPZ, SSHT, DN_MJR, ENG_NME, DEF_ACC_COND, DEF_QUALIF, XML_CODE) VALUES ('WF', 'Wydział Fizyki', {{FALSE}}, 1, 2, 0, 0, 0, 'WF', '0', 'Faculty of Physics', '0', '0', 'U1F2');
INSERT INTO D_MAJORS (SHT, NME, ARC, UNV, FAC, MJR, SPC, SPZ, SSHT, DN_MJR, ENG_NME, DEF_ACC_COND, DEF_QUALIF, XML_CODE) VALUES ('FIZ', 'Fizyka techniczna', {{FALSE}}, 1, 2, 1, 0, 0, 'F', '201', 'Technical Physics', '1', '2', 'U1F2M1');
INSERT INTO D_MAJORS (SHT, NME, ARC, UNV, FAC, MJR, SPC, SPZ, SSHT, DN_MJR, ENG_NME, DEF_ACC_COND, DEF_QUALIF, XML_CODE) VALUES ('PŁ', 'Politechnika Łódzka', {{FALSE}}, 2, 0, 0, 0, 0, 'PŁ', '0', 'Lodz University of Technology', '0', '0', 'U2');
INSERT INTO D_MAJORS (SHT, NME, ARC, UNV, FAC, MJR, SPC, SPZ, SSHT, DN_MJR, ENG_NME, DEF_ACC_COND, DEF_QUALIF, XML_CODE) VALUES ('WEE', 'Wydział Elektrotechniki', {{FALSE}}, 2, 1, 0, 0, 0, 'WEE', '0', 'Faculty of Electrical Engineering', '0', '0', 'U2F1');
INSERT INTO D_MAJORS (SHT, NME, ARC, UNV, FAC, MJR, SPC, SPZ, SSHT, DN_MJR, ENG_NME, DEF_ACC_COND, DEF_QUALIF, XML_CODE) VALUES ('ELE', 'Elektrotechnika', {{FALSE}}, 2, 1, 1, 0, 0, 'E', '301', 'Electrical Engineering', '1', '2', 'U2F1M1');

INSERT INTO G_USERS_FUNCTION (NAME) VALUES ('Dziekan');
INSERT INTO G_USERS_FUNCTION (NAME) VALUES ('  łącznik ds. praktyk ');
INSERT INTO G_USERS_FUNCTION (NAME) VALUES ('Ż');

INSERT INTO C_PLUGIN (FUNCTNO, NAME, TABLE_NAME, TABLE_FIELDS, TABLE_FIELDS_TITLE, TABLE_FIELDS_DESCR, PLUG_INTEREST, MONIT_VALUES, MONIT_TITLE, MONIT_DESCR) VALUES (20, 'Odsetki ustawowe', 'C_INTEREST_RATES', 'DATE_FROM,RATE', 'Od dnia,Stopa', 'Data obowiązywania,Stopa roczna', {{TRUE}}, '', '', '');
INSERT INTO C_PLUGIN (FUNCTNO, NAME, TABLE_NAME, TABLE_FIELDS, TABLE_FIELDS_TITLE, TABLE_FIELDS_DESCR, PLUG_INTEREST, MONIT_VALUES, MONIT_TITLE, MONIT_DESCR) VALUES (10, 'Czesne semestralne', 'C_TUITION', 'MJR,AMOUNT', 'Kierunek,Kwota', 'Kierunek studiów,Kwota czesnego', {{FALSE}}, '1;2', 'Raty', 'Liczba rat czesnego');

INSERT INTO C_VAT (CD, IDX, NME, NME_EN, SHT, ARC, RATE) VALUES (0, 0, 'zwolniony', 'exempt', 'zw', {{FALSE}}, 0);
INSERT INTO C_VAT (CD, IDX, NME, NME_EN, SHT, ARC, RATE) VALUES (1, 1, 'Stawka podstawowa 23%', 'Standard rate', '23', {{FALSE}}, 0.23);
INSERT INTO C_VAT (CD, IDX, NME, NME_EN, SHT, ARC, RATE) VALUES (2, 2, 'Stawka obniżona 8%', 'Reduced rate', '8', {{FALSE}}, 0.08);
INSERT INTO C_VAT (CD, IDX, NME, NME_EN, SHT, ARC, RATE) VALUES (3, 3, 'Stawka 7%', '', '7', {{TRUE}}, 0.07);

INSERT INTO DIC_SSYS (CD, IDX, NME, NME_EN, SHT, ARC, SYS) VALUES (0, 0, '', '', '', {{FALSE}}, 0);
INSERT INTO DIC_SSYS (CD, IDX, NME, NME_EN, SHT, ARC, SYS) VALUES (1, 1, 'Stacjonarne', 'Full-time', 'S', {{FALSE}}, 1);
INSERT INTO DIC_SSYS (CD, IDX, NME, NME_EN, SHT, ARC, SYS) VALUES (2, 2, 'Niestacjonarne', 'Part-time', 'N', {{FALSE}}, 2);
INSERT INTO DIC_SSYS (CD, IDX, NME, NME_EN, SHT, ARC, SYS) VALUES (3, 3, 'Wieczorowe', 'Evening', 'W', {{TRUE}}, 2);

INSERT INTO DIC_STYP (CD, IDX, NME, NME_EN, SHT, ARC, DEGREE, POSTGRADUATE) VALUES (1, 1, 'Studia pierwszego stopnia', 'First-cycle studies', 'I st.', {{FALSE}}, 1, {{FALSE}});
INSERT INTO DIC_STYP (CD, IDX, NME, NME_EN, SHT, ARC, DEGREE, POSTGRADUATE) VALUES (2, 2, 'Studia drugiego stopnia', 'Second-cycle studies', 'II st.', {{FALSE}}, 2, {{FALSE}});
INSERT INTO DIC_STYP (CD, IDX, NME, NME_EN, SHT, ARC, DEGREE, POSTGRADUATE) VALUES (3, 3, 'Studia podyplomowe', 'Postgraduate studies', 'podypl.', {{FALSE}}, 0, {{TRUE}});
INSERT INTO DIC_STYP (CD, IDX, NME, NME_EN, SHT, ARC, DEGREE, POSTGRADUATE) VALUES (4, 4, 'Jednolite studia magisterskie', 'Long-cycle studies', 'jedn.', {{TRUE}}, 2, {{FALSE}});

INSERT INTO C_FINACC (NUMBER, NAME, BANK_ID, TO_PK, DESCR, WHO) VALUES ('PL61109010140000071219812874', 'Stypendia', 2, {{FALSE}}, 'Wypłaty stypendiów', 1);
INSERT INTO C_FINACC (NUMBER, NAME, BANK_ID, TO_PK, DESCR, WHO) VALUES ('PL27114020040000300201355387', 'Czesne', 1, {{TRUE}}, 'Wpłaty czesnego za studia', 1);
INSERT INTO C_FINACC (NUMBER, NAME, BANK_ID, TO_PK, DESCR, WHO) VALUES ('PL83101010230000261395100000', 'Opłaty firm', 1, {{TRUE}}, 'Szkolenia zamawiane', 3);

INSERT INTO DIC_PRACTKIND (CD, IDX, NME, SHT, ARC, NME_ENG, NME_GER, NME_FRA, SHT_ENG, SHT_GER, SHT_FRA, LOOKUP, PRACT_OFFER) VALUES (2, 1, 'Staż zawodowy', 'STZ', {{FALSE}}, 'Internship', 'Praktikum', 'Stage', 'INT', 'PRK', 'STG', 'staz', 'Oferta stażów');
INSERT INTO DIC_PRACTKIND (CD, IDX, NME, SHT, ARC, NME_ENG, NME_GER, NME_FRA, SHT_ENG, SHT_GER, SHT_FRA, LOOKUP, PRACT_OFFER) VALUES (1, 2, 'Praktyka pedagogiczna', 'PP', {{FALSE}}, ' Teaching practice ', 'Lehrpraktikum', 'Stage pédagogique', 'TP', 'LP', 'SP', 'ped', '');
INSERT INTO DIC_PRACTKIND (CD, IDX, NME, SHT, ARC, NME_ENG, NME_GER, NME_FRA, SHT_ENG, SHT_GER, SHT_FRA, LOOKUP, PRACT_OFFER) VALUES (3, 3, 'Wolontariat', 'WOL', {{TRUE}}, 'Volunteering', '', '', 'VOL', '', '', '', '');

INSERT INTO D_DIDUNITS (SHT, NME, ARC, DUNV, DFAC, DINS, LCODE, NFROM, NTO) VALUES ('UD', 'Uniwersytet Demonstracyjny', {{FALSE}}, 1, 0, 0, ' U ', 1, 999);
INSERT INTO D_DIDUNITS (SHT, NME, ARC, DUNV, DFAC, DINS, LCODE, NFROM, NTO) VALUES ('IINF', 'Instytut Informatyki', {{FALSE}}, 1, 1, 1, 'II', 100, 199);
INSERT INTO D_DIDUNITS (SHT, NME, ARC, DUNV, DFAC, DINS, LCODE, NFROM, NTO) VALUES ('WMI', 'Wydział Matematyki i Informatyki', {{FALSE}}, 1, 1, 0, 'WMI', 1, 499);
INSERT INTO D_DIDUNITS (SHT, NME, ARC, DUNV, DFAC, DINS, LCODE, NFROM, NTO) VALUES ('IMAT', 'Instytut Matematyki Stosowanej', {{TRUE}}, 1, 1, 2, 'IM', 200, 299);
INSERT INTO D_DIDUNITS (SHT, NME, ARC, DUNV, DFAC, DINS, LCODE, NFROM, NTO) VALUES ('PŁ', 'Politechnika Łódzka', {{FALSE}}, 2, 0, 0, 'PL', 1, 999);

INSERT INTO WEB_APPLICATION_TYPE (CD, IDX, NME, NME_EN, SHT, ARC, PAYMENT, COUNTER) VALUES (1, 1, 'Duplikat legitymacji', 'Student card duplicate', 'DUP', {{FALSE}}, 33.5, 12);
INSERT INTO WEB_APPLICATION_TYPE (CD, IDX, NME, NME_EN, SHT, ARC, PAYMENT, COUNTER) VALUES (2, 2, 'Zaświadczenie o studiach', 'Certificate of studies', 'ZAS', {{FALSE}}, 0, 0);
INSERT INTO WEB_APPLICATION_TYPE (CD, IDX, NME, NME_EN, SHT, ARC, PAYMENT, COUNTER) VALUES (3, 3, 'Wniosek o akademik', '', 'AKD', {{TRUE}}, 0, 3);

INSERT INTO WEB_APPLICATION_STATUS (CD, IDX, NME, NME_EN, SHT, ARC, DONE) VALUES (1, 1, 'Złożony', 'Filed', 'ZL', {{FALSE}}, {{FALSE}});
INSERT INTO WEB_APPLICATION_STATUS (CD, IDX, NME, NME_EN, SHT, ARC, DONE) VALUES (2, 2, 'Zrealizowany', 'Done', 'ZR', {{FALSE}}, {{TRUE}});
INSERT INTO WEB_APPLICATION_STATUS (CD, IDX, NME, NME_EN, SHT, ARC, DONE) VALUES (3, 3, 'Odrzucony', 'Refused', 'OD', {{TRUE}}, {{TRUE}});

INSERT INTO DIC_MRKNO (CD, IDX, NME, NME_EN, SHT, ARC, MARK_TYPE) VALUES (0, 0, '', '', '', {{FALSE}}, 0);
INSERT INTO DIC_MRKNO (CD, IDX, NME, NME_EN, SHT, ARC, MARK_TYPE) VALUES (1, 1, 'Zaliczenie', 'Credit', 'Z', {{FALSE}}, 1);
INSERT INTO DIC_MRKNO (CD, IDX, NME, NME_EN, SHT, ARC, MARK_TYPE) VALUES (10, 2, 'Egzamin', 'Exam', 'E', {{FALSE}}, 2);
INSERT INTO DIC_MRKNO (CD, IDX, NME, NME_EN, SHT, ARC, MARK_TYPE) VALUES (11, 3, 'Egzamin poprawkowy', 'Resit exam', 'EP', {{TRUE}}, 4);

INSERT INTO SELS_DICT (VAL, NAME, ATTRIBUTE) VALUES (2, '  Zastrzeżona ', 'status');
INSERT INTO SELS_DICT (VAL, NAME, ATTRIBUTE) VALUES (1, 'Wydana', 'STATUS');
INSERT INTO SELS_DICT (VAL, NAME, ATTRIBUTE) VALUES (3, 'Unieważniona', 'STATUS');
INSERT INTO SELS_DICT (VAL, NAME, ATTRIBUTE) VALUES (4, 'Czerwony', 'COLOR');

INSERT INTO E_ACTIONS_DEF (CD, IDX, NME, NME_EN, SHT, ARC, MIGRATED) VALUES (2, 1, 'Skreślenie z listy studentów', 'Removal', 'SKR', {{FALSE}}, {{FALSE}});
INSERT INTO E_ACTIONS_DEF (CD, IDX, NME, NME_EN, SHT, ARC, MIGRATED) VALUES (1, 2, 'Wpis na semestr', 'Enrolment', 'WPS', {{FALSE}}, {{TRUE}});
INSERT INTO E_ACTIONS_DEF (CD, IDX, NME, NME_EN, SHT, ARC, MIGRATED) VALUES (3, 3, 'Urlop dziekański', '', 'URL', {{TRUE}}, {{FALSE}});

INSERT INTO DIC_DISSERTATION_TYPE (CD, IDX, NME, NME_EN, SHT, ARC, DEGREE) VALUES (-1, 0, 'Nieokreślony', '', '?', {{FALSE}}, 0);
INSERT INTO DIC_DISSERTATION_TYPE (CD, IDX, NME, NME_EN, SHT, ARC, DEGREE) VALUES (1, 1, 'Praca licencjacka', 'Bachelor thesis', 'LIC', {{FALSE}}, 1);
INSERT INTO DIC_DISSERTATION_TYPE (CD, IDX, NME, NME_EN, SHT, ARC, DEGREE) VALUES (2, 2, 'Praca magisterska', 'Master thesis', 'MGR', {{FALSE}}, 2);
INSERT INTO DIC_DISSERTATION_TYPE (CD, IDX, NME, NME_EN, SHT, ARC, DEGREE) VALUES (3, 3, 'Praca inżynierska', 'Engineering thesis', 'INŻ', {{TRUE}}, 1);

INSERT INTO DIC_TOWNSIZE (CD, IDX, NME, NME_EN, SHT, ARC, TOWN) VALUES (1, 1, 'Miasto do 20 tys.', 'Town up to 20,000', 'M20', {{FALSE}}, {{TRUE}});
INSERT INTO DIC_TOWNSIZE (CD, IDX, NME, NME_EN, SHT, ARC, TOWN) VALUES (2, 2, 'Wieś', 'Village', 'W', {{FALSE}}, {{FALSE}});
INSERT INTO DIC_TOWNSIZE (CD, IDX, NME, NME_EN, SHT, ARC, TOWN) VALUES (3, 3, 'Miasto powyżej 100 tys.', 'City over 100,000', 'M100', {{FALSE}}, {{TRUE}});

INSERT INTO DIC_PRINT_TMPL_SUBTYPE (CD, IDX, NME, NME_EN, SHT, ARC, TYPE_CD, SUBTYPE_CD) VALUES (1, 1, 'Zaświadczenie o studiach', 'Certificate of studies', 'ZS', {{FALSE}}, 1, 1);
INSERT INTO DIC_PRINT_TMPL_SUBTYPE (CD, IDX, NME, NME_EN, SHT, ARC, TYPE_CD, SUBTYPE_CD) VALUES (2, 2, 'Zaświadczenie do ZUS', 'Certificate for ZUS', 'ZZ', {{FALSE}}, 1, 2);
INSERT INTO DIC_PRINT_TMPL_SUBTYPE (CD, IDX, NME, NME_EN, SHT, ARC, TYPE_CD, SUBTYPE_CD) VALUES (3, 3, 'Protokół egzaminu', 'Exam report', 'PE', {{TRUE}}, 2, 1);

INSERT INTO AUTH_PERM (MOD_NAME, PERM_NAME, CODE, USER_TYPE, IDX) VALUES ('Oceny', 'Przeglądanie ocen', 'MARKS_VIEW', 'STUDENT', 1);
INSERT INTO AUTH_PERM (MOD_NAME, PERM_NAME, CODE, USER_TYPE, IDX) VALUES ('OCENY', 'Wpisywanie ocen', 'MARKS_EDIT', 'teacher', 2);
INSERT INTO AUTH_PERM (MOD_NAME, PERM_NAME, CODE, USER_TYPE, IDX) VALUES ('Wnioski', 'Składanie wniosków', 'APP_ADD', 'student', 3);

INSERT INTO REG_CONF_GROUP (CD, IDX, NME, NME_EN, SHT, VISIBLE, VISIBLE_EN, MENU) VALUES (1, 1, 'Dane osobowe', 'Personal data', 'DO', {{TRUE}}, {{TRUE}}, 'Rejestracja/Dane');
INSERT INTO REG_CONF_GROUP (CD, IDX, NME, NME_EN, SHT, VISIBLE, VISIBLE_EN, MENU) VALUES (2, 2, 'Wykształcenie', 'Education', 'WY', {{FALSE}}, {{FALSE}}, '');

INSERT INTO C_CHRG_TYPE_MAIN (CD, IDX, NME, NME_EN, SHT, ARC, INCOME, DEFAULT_TAX, PLUGIN_ID, WHO, INTEREST, INTEREST_APPLY, PAY_METH, BENEFIT_TYPE, BENEFIT_TAX, MASTER_CHRG_TYPE_CD) VALUES (0, 0, '', '', '', {{FALSE}}, {{TRUE}}, 0, 0, 0, {{FALSE}}, {{FALSE}}, 0, 0, 0, 0);
INSERT INTO C_CHRG_TYPE_MAIN (CD, IDX, NME, NME_EN, SHT, ARC, INCOME, DEFAULT_TAX, PLUGIN_ID, WHO, INTEREST, INTEREST_APPLY, PAY_METH, BENEFIT_TYPE, BENEFIT_TAX, MASTER_CHRG_TYPE_CD) VALUES (10, 10, 'Opłata za legitymację', 'Student card fee', 'LEG', {{FALSE}}, {{TRUE}}, 23, 1, 1, {{FALSE}}, {{FALSE}}, 2, 0, 0, 0);
INSERT INTO C_CHRG_TYPE_MAIN (CD, IDX, NME, NME_EN, SHT, ARC, INCOME, DEFAULT_TAX, PLUGIN_ID, WHO, INTEREST, INTEREST_APPLY, PAY_METH, BENEFIT_TYPE, BENEFIT_TAX, MASTER_CHRG_TYPE_CD) VALUES (11, 11, 'Odsetki od legitymacji', '', 'OLEG', {{FALSE}}, {{TRUE}}, 0, 2, 1, {{TRUE}}, {{TRUE}}, 2, 0, 0, 10);
INSERT INTO C_CHRG_TYPE_MAIN (CD, IDX, NME, NME_EN, SHT, ARC, INCOME, DEFAULT_TAX, PLUGIN_ID, WHO, INTEREST, INTEREST_APPLY, PAY_METH, BENEFIT_TYPE, BENEFIT_TAX, MASTER_CHRG_TYPE_CD) VALUES (12, 12, 'Stypendium socjalne', 'Social grant', 'STS', {{TRUE}}, {{FALSE}}, 0, 0, 1, {{FALSE}}, {{FALSE}}, 1, 1, 0.125, 0);

INSERT INTO DIC_MARK (CD, IDX, NME, NME_EN, SHT, ARC, ENG_NME, ENG_SHT, VAL, IS_PASS) VALUES (100, 100, 'nieklasyfikowany', '', '-1', {{FALSE}}, 'not classified', 'NC', -1, {{FALSE}});
INSERT INTO DIC_MARK (CD, IDX, NME, NME_EN, SHT, ARC, ENG_NME, ENG_SHT, VAL, IS_PASS) VALUES (101, 101, 'dobry z trzema czwartymi', '', '3,75', {{TRUE}}, ' good ', '3.75', 3.75, {{TRUE}});
