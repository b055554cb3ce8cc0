-- The student list's exchange with the outside: the credit-point limit the
-- national register's export sends, and the electronic student ID card rows
-- the server prepares for the card issuer (one a student, made again at
-- each export, with who exported it and when).
ALTER TABLE E_STUDENTS ADD CP_LIMIT DOUBLE PRECISION;

CREATE TABLE SELS_EXPORT (
  ID {{SERIAL}},
  STUDENT_ID INTEGER NOT NULL, UNV INTEGER, ALBUM INTEGER, DEGNO INTEGER, NAME VARCHAR(200), FORENAME VARCHAR(200),
  PESEL VARCHAR(20), BIRTH_DATE DATE, PHOTO_ID INTEGER, EXPORT_USER INTEGER, EXPORT_TIME TIMESTAMP
);
CREATE INDEX IX_SELSEXPORT_STUDENT ON SELS_EXPORT (STUDENT_ID);
