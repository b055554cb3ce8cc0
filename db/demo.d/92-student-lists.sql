-- The register's student list: its stored statistic (module EWD_STD) and
-- group memberships of the current semester, so that the group filter and
-- the statistics button show real content.
INSERT INTO G_STATS (MODULE, NAME, TITLE, SQL_TABLE, SQL_FIELDS, COL_NAMES, COL_TITLES, COL_KEY, SQL_ORDER, SQL_GROUP) VALUES ('EWD_STD', 'Studenci wg kierunków', 'Liczba studentów wg wydziałów i kierunków', 'E_STUDENTS', 'S.FAC, S.MJR, COUNT(*)', 'FAC,MJR,ILE', 'Wydział,Kierunek,Liczba', 'FAC', 'S.FAC, S.MJR', 'S.FAC, S.MJR');
INSERT INTO G_STATS (MODULE, NAME, TITLE, SQL_TABLE, SQL_FIELDS, COL_NAMES, COL_TITLES, COL_KEY, SQL_ORDER, SQL_GROUP) VALUES ('EWD_STD', 'Studenci wg płci', 'Liczba studentów wg płci', 'E_STUDENTS', 'S.SEX, COUNT(*)', 'SEX,ILE', 'Płeć,Liczba', 'SEX', 'S.SEX', 'S.SEX');
INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) SELECT UNV, ALBUM, DEGNO, 20251, 'INF1B' FROM E_STUDENTS WHERE UNV = 1 AND DEGNO = 1 AND ALBUM BETWEEN 100150 AND 100155;
INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) SELECT UNV, ALBUM, DEGNO, 20242, 'INF1B' FROM E_STUDENTS WHERE UNV = 1 AND DEGNO = 1 AND ALBUM BETWEEN 100156 AND 100157;
