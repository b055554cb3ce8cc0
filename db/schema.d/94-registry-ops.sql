-- Registry operations of the student edit window: whether an application's
-- definition offers its outcome buttons (APP_CONTR_POS, empty or not "0":
-- offered), the operations started by a change of a student's field
-- (E_TRIGGERS: OLD_VALUE '0' matches any old value, an empty NEW_VALUE passes
-- the record's new value on), the practices' contract, carer and copy flag,
-- the firms' director.
ALTER TABLE E_ACTIONS_DEF ADD APP_CONTR_POS VARCHAR(10);

CREATE TABLE E_TRIGGERS (
  ID {{SERIAL}},
  FIELD VARCHAR(40) NOT NULL, OLD_VALUE VARCHAR(100), NEW_VALUE VARCHAR(100), ACTION_CD INTEGER NOT NULL,
  CREATE_USER INTEGER, CREATE_TIME TIMESTAMP, CHANGE_USER INTEGER, CHANGE_TIME TIMESTAMP
);

ALTER TABLE E_PRACTICES ADD CONTRACT_NO VARCHAR(20), ADD CARER_NAME VARCHAR(50),
  ADD COPIED_TO_CRS {{BOOL}} DEFAULT {{FALSE}},
  ADD CREATE_USER INTEGER, ADD CREATE_TIME TIMESTAMP, ADD CHANGE_USER INTEGER, ADD CHANGE_TIME TIMESTAMP;
ALTER TABLE C_FIRMS ADD BOSS_NAME VARCHAR(100);
