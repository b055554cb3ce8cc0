-- Printout templates of the demo student list; each writes a row of the
-- printout log. The "Excel CSV" one is never taken without asking.
INSERT INTO G_TEMPLATES (NAME, CODE, TYPE_CD, SUBTYPE_CD, CONTENT) VALUES ('A lista studentów - Excel CSV', 'LS_CSV', 1, 1, 'CSVGETFILENAME; CSVPUTDATA("x"); CSVSAVEFILE;');
INSERT INTO G_TEMPLATES (NAME, CODE, TYPE_CD, SUBTYPE_CD, CONTENT) VALUES ('Lista studentów', 'LS', 1, 1, 'PRINT("Lista studentów"); BR; <LOOP_TAGS iterate="P_ALBUM, P_NAME">PRINT("$P_ALBUM $P_NAME"); BR;</LOOP_TAGS> LOGWRITE(0, "Wydruk listy studentów");');
INSERT INTO G_TEMPLATES (NAME, CODE, TYPE_CD, SUBTYPE_CD, CONTENT) VALUES ('Zaświadczenie o studiach', 'ZS', 1, 147, 'PRINT("Zaświadczenie o studiach"); LOGWRITE(7, "Zaświadczenie o studiach");');
