-- Finance numbers of the payers: the students have theirs already
-- (64-dissertations.sql); teachers and firms get the same column.
ALTER TABLE E_TEACHERS ADD FINNO INTEGER;
ALTER TABLE C_FIRMS ADD FINNO INTEGER;
