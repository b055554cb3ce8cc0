-- The text key of a person: "UNV-ALBUM-DEGNO" as the edit windows build it,
-- looked up when a record is added or re-keyed.
ALTER TABLE E_STUDENTS ADD IDKEY VARCHAR(20);
CREATE INDEX IX_ESTUDENTS_IDKEY ON E_STUDENTS (IDKEY);
CREATE INDEX IX_ESTUDENTS_PESEL ON E_STUDENTS (PESEL);
