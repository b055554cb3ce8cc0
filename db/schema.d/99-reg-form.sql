-- The portal's registration form: each field of REG_CANDIDATE it asks
-- for, in its group (REG_CONF_GROUP), with the label, whether it is shown
-- and required, and the dictionary ("NAME.KEY") its value names.
CREATE TABLE REG_CONF_DATA (
  ID {{SERIAL}},
  FIELD_NAME VARCHAR(60) NOT NULL, DISPLAY_NAME VARCHAR(200), DICT_NAME VARCHAR(100),
  VISIBLE {{BOOL}} DEFAULT {{TRUE}}, REQUIRED {{BOOL}} DEFAULT {{FALSE}}, GROUP_ID INTEGER, IDX INTEGER
);
