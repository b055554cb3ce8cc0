-- A finance number on a teacher and on the demo firm, and a personal bank
-- account of a teacher.
UPDATE E_TEACHERS SET FINNO = 501 WHERE CODE = 'T002';
UPDATE C_FIRMS SET FINNO = 601 WHERE NAME1 = 'Zakład Energetyczny';
INSERT INTO C_USERSACC (WHO, WHO_ID, BANK_ID, NUMBER) SELECT 2, ID, 2, '11 1020 3040 0000 0000 0000 0501' FROM E_TEACHERS WHERE CODE = 'T002';
