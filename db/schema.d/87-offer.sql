-- The course offer: a course's owning didactic unit, kind (DIC_SEMKIND; 9
-- not offered), short titles and full titles in four languages, remarks,
-- description and literature, whether it counts against limits and
-- whether a class of the last checked semester teaches it. Course and
-- block codes are blank-padded to 12 characters (CHAR, so that padded and
-- trimmed literals compare equal in both dialects).
ALTER TABLE D_OFFER ADD DUNV INTEGER, ADD DFAC INTEGER, ADD DINS INTEGER, ADD SEMKIND INTEGER,
  ADD ENG_SNAME VARCHAR(30), ADD GER_SNAME VARCHAR(30), ADD FRA_SNAME VARCHAR(30),
  ADD REM VARCHAR(1900), ADD DESCR VARCHAR(1900), ADD APX VARCHAR(900),
  ADD COST {{BOOL}} DEFAULT {{TRUE}}, ADD ACTIVE {{BOOL}} DEFAULT {{FALSE}};

-- The forms of a course: credit points and hours (also of the student's own
-- work), the smallest group, the main form, the weight of the form's mark
-- in the course mark and whether that mark is set automatically.
ALTER TABLE D_OFRFRM ADD CP DOUBLE PRECISION, ADD MIN_GROUP INTEGER, ADD MAIN_FORM {{BOOL}} DEFAULT {{FALSE}},
  ADD MARK_WEIGHT DOUBLE PRECISION, ADD MARK_AUTO {{BOOL}} DEFAULT {{FALSE}}, ADD SELF_CP DOUBLE PRECISION,
  ADD SELF_HR DOUBLE PRECISION;

-- Course blocks: code, owning didactic unit, names and the semesters the
-- block is valid from and to (0: no end).
ALTER TABLE D_BLOCKS ADD CODE CHAR(12) NOT NULL, ADD DUNV INTEGER, ADD DFAC INTEGER, ADD DINS INTEGER,
  ADD NAME VARCHAR(120), ADD SNAME VARCHAR(30), ADD SEMBEG INTEGER, ADD SEMEND INTEGER;

-- Kinds of courses by the semesters they are offered in.
CREATE TABLE DIC_SEMKIND (
  CD INTEGER NOT NULL PRIMARY KEY,
  IDX INTEGER, NME VARCHAR(100), NME_EN VARCHAR(100), SHT VARCHAR(20), ARC {{BOOL}} DEFAULT {{FALSE}}
);
