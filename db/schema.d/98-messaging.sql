-- Messaging: the announcements the portal shows to whole groups until they
-- expire (a NULL expiry never expires, the zero date-time marks a deleted
-- one), and the signatures a message or announcement is shown under
-- (USER_CD 0: a signature for everybody). G_MESSAGES and G_MESSAGE_STATUS
-- are in the base schema.
CREATE TABLE G_MESSAGES_GLOBAL (
  ID {{SERIAL}},
  RECIPIENT_TYPE INTEGER,
  UNV INTEGER, FAC INTEGER, MJR INTEGER, SPC INTEGER, SPZ INTEGER, BRANCH INTEGER, STYP INTEGER, SSYS INTEGER,
  SEMNO INTEGER, DUNV INTEGER, DFAC INTEGER, DINS INTEGER,
  CREATE_TIME TIMESTAMP, EXPIRE_TIME TIMESTAMP,
  TITLE VARCHAR(255), TITLE_EN VARCHAR(255), BODY {{TEXT}}, BODY_EN {{TEXT}},
  SENDER_ID INTEGER, SENDER_TYPE INTEGER, HEADER {{TEXT}}, READ_REQUIRED {{BOOL}} DEFAULT {{FALSE}}
);

CREATE TABLE G_MESSAGES_SIGNATURE (
  ID {{SERIAL}},
  USER_CD INTEGER NOT NULL, SIGNATURE VARCHAR(50)
);
