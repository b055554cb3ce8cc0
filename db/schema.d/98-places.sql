-- The kinds of teaching places (lecture hall, classroom, laboratory).
CREATE TABLE DIC_PLCKIND (
  CD INTEGER NOT NULL PRIMARY KEY,
  IDX INTEGER, NME VARCHAR(100), NME_EN VARCHAR(100), SHT VARCHAR(20), ARC {{BOOL}} DEFAULT {{FALSE}}
);
