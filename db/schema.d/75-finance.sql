-- Finance numbers of the payers: the students have theirs already
-- (64-dissertations.sql); teachers and firms get the same column.
ALTER TABLE E_TEACHERS ADD FINNO INTEGER;
ALTER TABLE C_FIRMS ADD FINNO INTEGER;

-- The parts of a virtual account's number besides the faculty, account type
-- and student code.
ALTER TABLE C_VIRTUAL_ACC ADD CK VARCHAR(2), ADD BANKNO VARCHAR(8), ADD SCHOOLNO VARCHAR(4);
