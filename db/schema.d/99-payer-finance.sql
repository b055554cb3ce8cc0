-- A payer's finance data: the discounts granted on charges (GIVEN_BY 1 the
-- vice-rector for students' affairs, 2 the rector; DISCOUNT a percent 0 to
-- 100; a discount is never removed, only flagged DELETED), the places where
-- benefits are collected and the student's housing and food applications.
CREATE TABLE C_DISCOUNT (
  ID {{SERIAL}},
  WHO_ID INTEGER NOT NULL, GIVEN_BY INTEGER, DISC_DATE DATE, DISC_FOR INTEGER, DISC_REM VARCHAR(250),
  DISCOUNT INTEGER, DELETED {{BOOL}} DEFAULT {{FALSE}}
);
CREATE INDEX IX_CDISCOUNT_WHO ON C_DISCOUNT (WHO_ID, DELETED);

CREATE TABLE DIC_PAYPLACE (
  CD INTEGER NOT NULL PRIMARY KEY,
  IDX INTEGER, NME VARCHAR(100), NME_EN VARCHAR(100), SHT VARCHAR(20), ARC {{BOOL}} DEFAULT {{FALSE}}
);

ALTER TABLE E_STUDENTS ADD TD_HOUSING_APPLICATION {{BOOL}} DEFAULT {{FALSE}},
  ADD TD_FOOD_APPLICATION {{BOOL}} DEFAULT {{FALSE}};
