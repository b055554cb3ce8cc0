-- Course entry columns the mark statistics read: the profile of the study
-- vector (the code of the last pass mark, LAST_ZAL, comes with the class
-- registers' columns).
ALTER TABLE D_COURSES ADD PROFILE INTEGER;
