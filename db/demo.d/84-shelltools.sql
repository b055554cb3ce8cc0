-- Printout templates of the demo student list; each writes a row of the
-- printout log. The "Excel CSV" one is never taken without asking.
INSERT INTO G_TEMPLATES (NAME, CODE, TYPE_CD, SUBTYPE_CD, CONTENT) VALUES ('A lista studentów - Excel CSV', 'LS_CSV', 1, 1, 'CSVGETFILENAME; CSVPUTDATA("x"); CSVSAVEFILE;');
INSERT INTO G_TEMPLATES (NAME, CODE, TYPE_CD, SUBTYPE_CD, CONTENT) VALUES ('Lista studentów', 'LS', 1, 1, 'PRINT("Lista studentów"); BR; <LOOP_TAGS iterate="P_ALBUM, P_NAME">PRINT("$P_ALBUM $P_NAME"); BR;</LOOP_TAGS> LOGWRITE(0, "Wydruk listy studentów");');
INSERT INTO G_TEMPLATES (NAME, CODE, TYPE_CD, SUBTYPE_CD, CONTENT) VALUES ('Zaświadczenie o studiach', 'ZS', 1, 147, 'PRINT("Zaświadczenie o studiach"); LOGWRITE(7, "Zaświadczenie o studiach");');
-- Statistics of the student list: one plain, one that asks for a surname.
INSERT INTO G_STATS (MODULE, NAME, TITLE, SQL_TABLE, SQL_FIELDS, COL_NAMES, COL_TITLES, COL_KEY, SQL_ORDER, SQL_GROUP) VALUES ('STUDENTS', 'Studenci wg wydziałów', 'Liczba studentów wg wydziałów', 'E_STUDENTS', 'S.FAC, COUNT(*)', 'FAC,ILE', 'Wydział,Liczba', 'FAC', 'S.FAC', 'S.FAC');
INSERT INTO G_STATS (MODULE, NAME, TITLE, SQL_TABLE, SQL_FIELDS, COL_NAMES, COL_TITLES, COL_KEY, SQL_WHERE, PARAM_DESCR, PARAM_NAMES, PARAM_TYPES, SQL_ORDER) VALUES ('STUDENTS', 'Studenci o nazwisku', 'Studenci o nazwisku %SHOW_1%', 'E_STUDENTS', 'S.ALBUM, S.NAME', 'ALBUM,NAME', 'Album,Nazwisko', 'ALBUM', 'S.NAME = ''%RES_1%''', 'Nazwisko', 'NAZWISKO', 'STRING', 'S.ALBUM');
-- The forms of the demo offer MAT01.
INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING) VALUES ('MAT01', 1, 2);
INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING) VALUES ('MAT01', 2, 1);
