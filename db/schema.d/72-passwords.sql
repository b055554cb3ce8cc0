-- Password keys and forced changes of the people the bulk password
-- generation writes: students, teachers and online-registration candidates
-- (G_USERS has both columns already).
ALTER TABLE E_STUDENTS ADD FORCE_PASS_CHANGE {{BOOL}} DEFAULT {{FALSE}};
ALTER TABLE E_TEACHERS ADD FORCE_PASS_CHANGE {{BOOL}} DEFAULT {{FALSE}};
ALTER TABLE REG_CANDIDATE ADD FORCE_PASS_CHANGE {{BOOL}} DEFAULT {{FALSE}};
