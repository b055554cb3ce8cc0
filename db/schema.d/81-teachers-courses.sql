-- Students' course entries carry the teacher's code with the degree and
-- engagement the teacher had in the course's semester.

ALTER TABLE D_COURSES ALTER TCH_CD TYPE VARCHAR(20);
ALTER TABLE D_COURSES ADD TDEG INTEGER, ADD TENG INTEGER;
