-- Code lists read both by the dictionaries and by the teachers' duty code:
-- kinds of teaching above the base duty with their hour weight, and the
-- teachers' engagements with their yearly base duty (PNS, hours as text).

CREATE TABLE DIC_OVERBASE (
  CD INTEGER NOT NULL PRIMARY KEY,
  IDX INTEGER, CX NUMERIC(9,4), SHT VARCHAR(20), NME VARCHAR(100), NME_EN VARCHAR(100), ARC {{BOOL}} DEFAULT {{FALSE}},
  SEM_FROM INTEGER, SEM_TO INTEGER
);

CREATE TABLE DIC_TCHENG (
  CD INTEGER NOT NULL PRIMARY KEY,
  IDX INTEGER, SHT VARCHAR(20), NME VARCHAR(100), NME_EN VARCHAR(100), ARC {{BOOL}} DEFAULT {{FALSE}},
  PNS VARCHAR(20)
);
