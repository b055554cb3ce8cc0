-- The pass mark an entry got last, beside the exam mark of LAST_EGZ: the
-- class registers read the entry's marks only when either is set.
ALTER TABLE D_COURSES ADD LAST_ZAL INTEGER;
