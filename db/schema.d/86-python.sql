-- The stored scoring scripts of the recruitment and the exams they read.
-- TYPE_CD '0' marks a base script; a script imports the base script of its
-- SUBTYPE_CD by the base script's NAME.

CREATE TABLE G_SCRIPTS (
  ID {{SERIAL}},
  NAME VARCHAR(60) NOT NULL,
  TYPE_CD VARCHAR(10) DEFAULT '1' NOT NULL,
  SUBTYPE_CD VARCHAR(10),
  VERSION VARCHAR(20),
  BODY_BLOB {{BLOB}},
  BODY_SIZE INTEGER DEFAULT 0
);

-- The recruitment exams under the variable names the scripts use.
CREATE TABLE V_EXAMS (
  ID {{SERIAL}},
  VAR_NAME VARCHAR(60), EXAM_NAME VARCHAR(200), EXAM_TYPE_NAME VARCHAR(200)
);
