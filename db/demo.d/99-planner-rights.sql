-- A room of the second university and a rooms scheme naming it beside two
-- of building C: the current-semester account may view only the first
-- university's rooms, so the planner hides that column for him.

INSERT INTO D_PLACES (OBJ_CD, CODE, NAME, DUNV, DFAC, DINS, KIND, NMAX) VALUES ('U2', '201', 'Sala U2-201 (uczelnia 2)', 2, 0, 0, 2, 40);
INSERT INTO G_TIMEGRID_SCHEMES (NAME, KIND, TMGRID_ID, DEF_STR) SELECT 'Sale z niedostępną', 'P', ID, 'C/101;U2/201;C/102' FROM G_TIMEGRID WHERE NAME = 'Tydzień zajęć';
INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, DUNV, CHRG_TYPES) SELECT a.CD, t.CD, 1, 1, '-1' FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = 'R_SEM_CURRENT' AND a.KIND = 0 AND t.TABNAME = 'D_PLACES';
