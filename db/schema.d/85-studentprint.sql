-- Columns of tables that 73-accounts.sql and 84-shelltools.sql create, so they
-- come after both: the study-plan frame heads and the hours of an offer form.

-- Study-plan frame heads of the didactic faculties (DEFLT: the faculty's default).
ALTER TABLE D_FRMHEAD ADD CODE VARCHAR(20), ADD NAME VARCHAR(200), ADD DFAC INTEGER, ADD DEFLT {{BOOL}} DEFAULT {{FALSE}};

-- The hours of an offer form.
ALTER TABLE D_OFRFRM ADD HR DOUBLE PRECISION;

-- A candidate's account for a preference: check digits, bank, school and
-- account numbers, printed as the candidate's account.
ALTER TABLE REG_PREFERENCE ADD CK VARCHAR(2), ADD BANKNO VARCHAR(8), ADD SCHOOLNO VARCHAR(4), ADD ACCNO VARCHAR(20);
