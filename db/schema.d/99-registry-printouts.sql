-- Student columns the registry printouts read beside the others: the
-- secondary-school certificate number and the major of the admission.
ALTER TABLE E_STUDENTS ADD SS_SWIAD_NR VARCHAR(40), ADD ENR_MJR INTEGER;
