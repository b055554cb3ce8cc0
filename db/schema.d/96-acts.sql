-- The legal acts, grouped by their type (an entry of the dictionary "ACT");
-- the ID is chosen by the user, ADD_DATE is the time of the last save.
CREATE TABLE E_ACTS (
  ID INTEGER NOT NULL PRIMARY KEY,
  TYPE_ID INTEGER, NAME VARCHAR(200), ADD_DATE TIMESTAMP, DESCR {{TEXT}},
  CREATE_USER INTEGER, CREATE_TIME TIMESTAMP, CHANGE_USER INTEGER, CHANGE_TIME TIMESTAMP
);
