-- Course entry columns the mark statistics read: the profile of the study
-- vector and the code of the last pass mark (beside LAST_EGZ).
ALTER TABLE D_COURSES ADD PROFILE INTEGER, ADD LAST_ZAL INTEGER;
