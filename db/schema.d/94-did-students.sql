-- The didactic student list: the semester header's survey mark and the
-- flag of an active portal account shown on the list.
ALTER TABLE D_STDSEM ADD SURVEY INTEGER;
ALTER TABLE E_STUDENTS ADD ACCOUNT_ACTIVE {{BOOL}} DEFAULT {{FALSE}};
-- The list's keyset paging by "Nr albumu" and by "Semestr studiów, album"
-- (student records, and the headers of one semester); "Nazwisko" has its
-- index in the base schema.
CREATE INDEX IX_ESTUDENTS_DID_ALBUM ON E_STUDENTS (ALBUM, UNV, DEGNO, ID);
CREATE INDEX IX_ESTUDENTS_DID_SEMNO ON E_STUDENTS (SEMNO, ALBUM, DEGNO, UNV, ID);
CREATE INDEX IX_DSTDSEM_DID_SEMNO ON D_STDSEM (SEM, SEMNO, ALBUM, DEGNO, UNV);
-- The one-semester mode's left join finds each student's header of the
-- semester by the student's key.
CREATE INDEX IX_DSTDSEM_DID_STUDENT ON D_STDSEM (UNV, ALBUM, DEGNO, SEM);
