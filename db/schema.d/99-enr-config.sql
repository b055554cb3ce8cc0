-- The recruitment configuration: each user's field lists and duplicate
-- flags of the candidate data exchange (comma texts over the exchange
-- fields) and the translations of the DBF files' course codes into study
-- vectors (a DBF code 0 stands for any).
ALTER TABLE G_USERS ADD EXPORT_DBF VARCHAR(4000), ADD IMPORT_DBF VARCHAR(4000), ADD EXPORT_CSV VARCHAR(2000),
  ADD EXPORT_DBF_DUPL CHAR(1), ADD IMPORT_DBF_DUPL CHAR(1);

CREATE TABLE G_MJR_TRANS (
  ID {{SERIAL}},
  DBF_FAC INTEGER DEFAULT 0, DBF_MJR INTEGER NOT NULL, DBF_SSYS INTEGER DEFAULT 0, DBF_STYP INTEGER DEFAULT 0,
  FAC INTEGER, MJR INTEGER NOT NULL, SPC INTEGER, BRANCH INTEGER, SSYS INTEGER, STYP INTEGER, PROFIL INTEGER
);
