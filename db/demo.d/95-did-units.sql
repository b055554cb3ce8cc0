-- Two buildings of the university with their rooms, as the classes'
-- meetings name them.
INSERT INTO D_OBJECTS (CODE, NAME, CITY, ADDRESS) VALUES ('A1', 'Budynek główny', 'Kraków', 'ul. Uczelniana 1');
INSERT INTO D_OBJECTS (CODE, NAME, CITY, ADDRESS) VALUES ('B2', 'Budynek laboratoryjny', 'Kraków', 'ul. Uczelniana 3');
INSERT INTO D_PLACES (OBJ_CD, CODE, NAME, DUNV, DFAC, DINS, KIND, NMAX) VALUES ('A1', '101', 'Sala wykładowa 101', 1, 0, 0, 1, 120);
INSERT INTO D_PLACES (OBJ_CD, CODE, NAME, DUNV, DFAC, DINS, KIND, NMAX) VALUES ('A1', '102', 'Sala ćwiczeniowa 102', 1, 0, 0, 2, 30);
INSERT INTO D_PLACES (OBJ_CD, CODE, NAME, DUNV, DFAC, DINS, KIND, NMAX) VALUES ('B2', 'L1', 'Laboratorium komputerowe', 1, 1, 0, 3, 16);
