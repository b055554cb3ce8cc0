-- The teaching-duty reads: a set of teachers' class-term modifications of
-- some semesters, and the course of a unit by its code.
CREATE INDEX IX_DDUTYDIFF_CODE ON D_DUTY_DIFF (CODE, SEM);
CREATE INDEX IX_DOFFER_CODE ON D_OFFER (CODE);
