-- Accounting posting reports: the header (number and year as the user
-- types them, the period, when it was generated and whether its statements
-- were locked) and its positions (a debit and/or a credit of a financial
-- account, the account concerned; -1 marks the unpaid-charges position).
-- The virtual accounts are looked up by their three parts when a
-- mass-payment file is read.
ALTER TABLE C_PK_MAIN
  ADD NUMBER VARCHAR(3), ADD PK_YEAR VARCHAR(10), ADD DATE_FROM DATE, ADD DATE_TO DATE, ADD PRINT_DATE TIMESTAMP,
  ADD CLOSED {{BOOL}} DEFAULT {{FALSE}};
ALTER TABLE C_PK_DET
  ADD PK_ID INTEGER, ADD DESCR VARCHAR(70), ADD ACCOUNT_OWE INTEGER, ADD ACCOUNT_HAVE INTEGER,
  ADD AMOUNT_OWE NUMERIC(18,4), ADD AMOUNT_HAVE NUMERIC(18,4), ADD FINACC_ID INTEGER;
CREATE INDEX IX_CPKDET_PK ON C_PK_DET (PK_ID);
CREATE INDEX IX_CPKMAIN_NUMBER ON C_PK_MAIN (PK_YEAR, NUMBER);
CREATE INDEX IX_CVIRTUALACC_CODE ON C_VIRTUAL_ACC (STUDCODE, FAC, ACCTYPE);
CREATE INDEX IX_CBANKREPDET_FKSOURCE ON C_BANKREP_DET (FK_SOURCE);
