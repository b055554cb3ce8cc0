-- Student groups, group sets, majors and major sets: the ministry number of
-- a major and the archival flag of a major set.
ALTER TABLE D_MAJORS ADD MEN_NO VARCHAR(20);
ALTER TABLE D_MJRSET ADD ARC {{BOOL}} DEFAULT {{FALSE}};
