-- Photos of the student records: the JPEG bytes and their size; a record
-- points to its photo through PHOTO_ID (0: none).
CREATE TABLE E_PHOTO (
  ID {{SERIAL}},
  PHOTO_BLOB {{BLOB}},
  PHOTO_SIZE INTEGER DEFAULT 0
);

ALTER TABLE E_STUDENTS ADD PHOTO_ID INTEGER DEFAULT 0;
-- A portal registration's photo (removed with the registration).
ALTER TABLE REG_CANDIDATE ADD PHOTO_ID INTEGER DEFAULT 0;

-- The mark scales the automatic marks of a semester may use.
CREATE TABLE DIC_SCALES (
  CD INTEGER NOT NULL PRIMARY KEY,
  IDX INTEGER, NME VARCHAR(100), NME_EN VARCHAR(100), SHT VARCHAR(20), ARC {{BOOL}} DEFAULT {{FALSE}}
);
