-- Printout templates of the demo student list; each writes a row of the
-- printout log. The "Excel CSV" one is never taken without asking.
INSERT INTO G_TEMPLATES (NAME, CODE, TYPE_CD, SUBTYPE_CD, CONTENT) VALUES ('A lista studentów - Excel CSV', 'LS_CSV', 1, 1, 'CSVGETFILENAME; CSVPUTDATA("x"); CSVSAVEFILE;');
INSERT INTO G_TEMPLATES (NAME, CODE, TYPE_CD, SUBTYPE_CD, CONTENT) VALUES ('Lista studentów', 'LS', 1, 1, 'PRINT("Lista studentów"); BR; <LOOP_TAGS iterate="ALBUM, NAME">PRINT("$ALBUM $NAME"); BR;</LOOP_TAGS> LOGWRITE(0, "Wydruk listy studentów");');
INSERT INTO G_TEMPLATES (NAME, CODE, TYPE_CD, SUBTYPE_CD, CONTENT) VALUES ('Zaświadczenie o studiach', 'ZS', 1, 147, 'PRINT("Zaświadczenie o studiach"); LOGWRITE(7, "Zaświadczenie o studiach");');
-- Statistics of the student list: one plain, one that asks for a surname.
INSERT INTO G_STATS (MODULE, NAME, TITLE, SQL_TABLE, SQL_FIELDS, COL_NAMES, COL_TITLES, COL_KEY, SQL_ORDER, SQL_GROUP) VALUES ('STUDENTS', 'Studenci wg wydziałów', 'Liczba studentów wg wydziałów', 'E_STUDENTS', 'S.FAC, COUNT(*)', 'FAC,ILE', 'Wydział,Liczba', 'FAC', 'S.FAC', 'S.FAC');
INSERT INTO G_STATS (MODULE, NAME, TITLE, SQL_TABLE, SQL_FIELDS, COL_NAMES, COL_TITLES, COL_KEY, SQL_WHERE, PARAM_DESCR, PARAM_NAMES, PARAM_TYPES, SQL_ORDER) VALUES ('STUDENTS', 'Studenci o nazwisku', 'Studenci o nazwisku %SHOW_1%', 'E_STUDENTS', 'S.ALBUM, S.NAME', 'ALBUM,NAME', 'Album,Nazwisko', 'ALBUM', 'S.NAME = ''%RES_1%''', 'Nazwisko', 'NAZWISKO', 'STRING', 'S.ALBUM');
-- The forms of the demo offer MAT01.
INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING) VALUES ('MAT01', 1, 2);
INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING) VALUES ('MAT01', 2, 1);
-- Bank accounts of three students, one written with a country prefix,
-- blanks and hyphens, with their postal addresses.
UPDATE E_STUDENTS SET PA_STREET = 'ul. Długa 5', PA_PLACE = 'Łódź', PA_ZIP = '90-001' WHERE ALBUM = '100010';
UPDATE E_STUDENTS SET PA_STREET = 'ul. Krótka 1', PA_PLACE = 'Kraków', PA_ZIP = '30-002' WHERE ALBUM = '100011';
INSERT INTO C_USERSACC (WHO, WHO_ID, BANK_ID, NUMBER) SELECT 1, ID, 1, 'PL 61 1090-1014 0000 0712 1981 2874' FROM E_STUDENTS WHERE ALBUM = '100010';
INSERT INTO C_USERSACC (WHO, WHO_ID, BANK_ID, NUMBER) SELECT 1, ID, 2, '27105014451000002276470461' FROM E_STUDENTS WHERE ALBUM = '100011';
INSERT INTO C_USERSACC (WHO, WHO_ID, BANK_ID, NUMBER) SELECT 1, ID, 3, ' 02 8721 0001 0000 0000 0000 0001 ' FROM E_STUDENTS WHERE ALBUM = '100012';
