-- The didactic student list: the semester header's survey mark and the
-- flag of an active portal account shown on the list.
ALTER TABLE D_STDSEM ADD SURVEY INTEGER;
ALTER TABLE E_STUDENTS ADD ACCOUNT_ACTIVE {{BOOL}} DEFAULT {{FALSE}};
