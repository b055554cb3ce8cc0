-- The kinds of the demo's teaching places, and an archival room.
INSERT INTO G_DICTIONARIES (NAME, DESCR, DESCRIPTION, VIRTUAL) VALUES ('DIC_PLCKIND', NULL, NULL, {{FALSE}});
INSERT INTO DIC_PLCKIND (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (1, 1, 'Sala wykładowa', 'Lecture hall', 'WYK', {{FALSE}});
INSERT INTO DIC_PLCKIND (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (2, 2, 'Sala ćwiczeniowa', 'Classroom', 'ĆW', {{FALSE}});
INSERT INTO DIC_PLCKIND (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (3, 3, 'Laboratorium', 'Laboratory', 'LAB', {{FALSE}});
INSERT INTO D_PLACES (OBJ_CD, CODE, NAME, DUNV, DFAC, DINS, KIND, NMAX, REM, ARC) VALUES ('A1', '001', 'Dawna czytelnia', 1, 0, 0, 2, 20, 'Wyłączona z użytku', {{TRUE}});

-- The places list's printout (templates of type 4): each room with its building and seats.
INSERT INTO G_TEMPLATES (NAME, CODE, GROUP_NAME, TYPE_CD, SUBTYPE_CD, ARC, CONTENT, CONTENT_SIZE) VALUES ('Lista miejsc zajęć (demo)', 'PLC_LIST', 'Dydaktyka', 4, 0, {{FALSE}}, 'PRINTBOLD("Lista miejsc zajęć"); LOOPTAGS("OBJ_CD,CODE,NAME,OBJ_NAME,NMAX"); PRINTNB($OBJ_CD); PRINTNB("/"); PRINTNB($CODE); PRINTNB(" "); PRINTNB($NAME); PRINTNB(", "); PRINTNB($OBJ_NAME); PRINTNB(", miejsc: "); PRINT($NMAX); LOOPTAGSEND;', 239);
