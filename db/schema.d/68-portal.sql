-- The web portal: documents students order online, and the candidates'
-- registration rows that go with a portal registration.

-- Documents ordered through the portal. STATUS: 0 filed, 1 in progress,
-- 2 ready, 3 refused, 4 issued; from 5 on the portal's own (not listed).
CREATE TABLE WEB_APPLICATION_ORDERS (
  ID {{SERIAL}},
  WHO_ID INTEGER, TYP INTEGER, STATUS INTEGER DEFAULT 0 NOT NULL, REM VARCHAR(250),
  CREATE_USER INTEGER, CREATE_TIME TIMESTAMP, CHANGE_USER INTEGER, CHANGE_TIME TIMESTAMP
);
CREATE INDEX IX_WEBAPPORDERS_WHO ON WEB_APPLICATION_ORDERS (WHO_ID);

-- A candidate's points per preference, survey answers and submitted files.
CREATE TABLE REG_POINTS (
  ID {{SERIAL}},
  CAND_REGNO VARCHAR(20), PREF_ID INTEGER, POINTS DOUBLE PRECISION, DESCR VARCHAR(200)
);
CREATE TABLE REG_SURVEY (
  ID {{SERIAL}},
  CAND_REGNO VARCHAR(20), QUESTION_ID INTEGER, ANSWER VARCHAR(400)
);
CREATE TABLE REG_SUBMISSION (
  ID {{SERIAL}},
  WHO INTEGER, WHO_ID INTEGER, FILE_NAME VARCHAR(200), CREATE_TIME TIMESTAMP
);
