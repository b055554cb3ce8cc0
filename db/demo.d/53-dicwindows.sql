-- The dictionary windows: the printout of a table dictionary (type 6,
-- subtype 4: the table name DIC_NAME and the list variables of the grid's
-- columns) and a district whose name holds an apostrophe.

INSERT INTO G_TEMPLATES (NAME, CODE, GROUP_NAME, TYPE_CD, SUBTYPE_CD, ARC, CONTENT, CONTENT_SIZE) VALUES ('Wykaz pozycji słownika', 'DIC_LIST', 'Słowniki', 6, 4, {{FALSE}}, 'PRINTBOLD("Słownik $DIC_NAME"); LOOPTAGS("CD,NME,SHT"); PRINTNB($CD); PRINTNB(" "); PRINTNB($NME); PRINTNB(" "); PRINT($SHT); LOOPTAGSEND;', 138);

INSERT INTO DIC_POWIAT (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (4, 4, 'Powiat d''Artagnana', 'd''Artagnan district', 'PDA', {{FALSE}});
