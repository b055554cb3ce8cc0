-- What the online registrations list and its record form read and write
-- besides the move: a preference's exam time and points; the candidate's CEM number, the
-- check of its points against KReM and the flags the list filters on
-- and the office marks; the short name of a registration major; and the
-- counts of each candidate's preferences, paid or not, the list joins
-- (a preference with nothing to pay counts as paid, or, in the second
-- view, as unpaid).
ALTER TABLE REG_PREFERENCE ADD EXAM_TIME TIMESTAMP, ADD POINTS DOUBLE PRECISION DEFAULT 0,
  ADD CALCULATE_TIME TIMESTAMP;
ALTER TABLE REG_CANDIDATE ADD BLOCK_MARKS {{BOOL}} DEFAULT {{FALSE}}, ADD VQZ_CLASS_AND_AZS {{BOOL}} DEFAULT {{FALSE}},
  ADD SECOND_PREFERENCE {{BOOL}} DEFAULT {{FALSE}}, ADD IS_VERIFIED {{BOOL}} DEFAULT {{FALSE}},
  ADD IS_FORM_RECEIVED {{BOOL}} DEFAULT {{FALSE}}, ADD POINTS_SUBMITTED {{BOOL}} DEFAULT {{FALSE}},
  ADD POINTS_OK {{BOOL}} DEFAULT {{FALSE}}, ADD ENR_CEMNO INTEGER;
ALTER TABLE REG_MAJORS ADD SHT VARCHAR(40);

CREATE VIEW V_REG_PREF_COUNT (CAND_REGNO, MJR_COUNT, MJR_PAID_COUNT) AS
  SELECT CAND_REGNO, COUNT(ID), SUM(CASE WHEN PAID >= TO_PAY THEN 1 ELSE 0 END)
  FROM REG_PREFERENCE WHERE DELETED = {{FALSE}} GROUP BY CAND_REGNO;
CREATE VIEW V_REG_PREF_COUNT_ZERO_AS_UNPAID (CAND_REGNO, MJR_COUNT, MJR_PAID_COUNT) AS
  SELECT CAND_REGNO, COUNT(ID), SUM(CASE WHEN PAID >= TO_PAY AND PAID > 0 THEN 1 ELSE 0 END)
  FROM REG_PREFERENCE WHERE DELETED = {{FALSE}} GROUP BY CAND_REGNO;
-- The record form's preference: the virtual account number and the
-- candidate's own confirmation of the payment (when and from where).
ALTER TABLE REG_PREFERENCE ADD VACCNUMBER VARCHAR(40), ADD SELF_CONFIRM_PAY_IP VARCHAR(40), ADD SELF_CONFIRM_PAY_TS TIMESTAMP;
ALTER TABLE REG_MAJORS ADD ACCOUNT VARCHAR(60);
-- The candidate's declared exams.
CREATE TABLE REG_EXAM_DECL (
  ID {{SERIAL}},
  CAND_REGNO VARCHAR(20), EXAM_BIOL {{BOOL}} DEFAULT {{FALSE}}, EXAM_FIZ {{BOOL}} DEFAULT {{FALSE}},
  EXAM_CHEM {{BOOL}} DEFAULT {{FALSE}}, EXAM_NIEM {{BOOL}} DEFAULT {{FALSE}}, EXAM_ANG {{BOOL}} DEFAULT {{FALSE}},
  EXTENDED {{BOOL}} DEFAULT {{FALSE}}
);
-- The result imports: a registration's result marked as declared by the
-- candidate or not, the KReM codes an exam is known by (searched in as
-- one text) and the candidate's check of its points against KReM.
ALTER TABLE REG_POINTS ADD DECLARATION {{BOOL}} DEFAULT {{TRUE}};
ALTER TABLE ENR_EXAM ADD CD_GCSE_TYPE INTEGER, ADD KREM_CODES VARCHAR(400);
-- A candidate's preferences by its registration number: the list's counts
-- per candidate and the record form's reads.
CREATE INDEX IX_REGPREFERENCE_CANDREGNO ON REG_PREFERENCE (CAND_REGNO);
