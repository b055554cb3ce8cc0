-- The marks of students' courses, the course blocks of the offers and the
-- code lists of class forms and closing kinds.

-- A mark of a course entry: MARK a DIC_MARK code, MARK_NO a DIC_MRKNO code
-- (of type 2 or 4 for an exam), PDATE the day it was given (may be unknown).
-- Rows are flagged, never removed.
CREATE TABLE D_CRSMRK (
  ID {{SERIAL}},
  CRS_ID INTEGER NOT NULL, MARK_NO INTEGER, MARK INTEGER, KIND INTEGER, DEL {{BOOL}} DEFAULT {{FALSE}}, PDATE DATE,
  CREATE_USER INTEGER, CREATE_TIME TIMESTAMP, CHANGE_USER INTEGER, CHANGE_TIME TIMESTAMP
);

-- Offers grouped into blocks (language courses, faculty courses, physical
-- education, diploma courses), from the semester a course joins a block in
-- to the one it leaves it in; a course is in a block once.
CREATE TABLE D_OFRBLK (
  ID {{SERIAL}},
  OFR_CD CHAR(12) NOT NULL, BLK_CD CHAR(12) NOT NULL, SEMBEG INTEGER, SEMEND INTEGER,
  CONSTRAINT UQ_OFRBLK UNIQUE (OFR_CD, BLK_CD)
);

-- The forms of classes and closing kinds of courses (DIC_CRSFRM, DIC_CRSCLOSE)
-- are standard code lists created with the configurable dictionaries.
