-- The recruitment configuration: translations of the DBF course codes
-- (Informatyka with and without its speciality, Fizyka techniczna for any
-- faculty code) and the demo administrator skipping duplicates on export.
INSERT INTO G_MJR_TRANS (DBF_FAC, DBF_MJR, DBF_SSYS, DBF_STYP, FAC, MJR, SPC, BRANCH, SSYS, STYP) VALUES (1, 10, 1, 1, 1, 1, NULL, 1, 1, 1);
INSERT INTO G_MJR_TRANS (DBF_FAC, DBF_MJR, DBF_SSYS, DBF_STYP, FAC, MJR, SPC, BRANCH, SSYS, STYP) VALUES (1, 11, 0, 0, 1, 1, 1, 1, 1, 1);
INSERT INTO G_MJR_TRANS (DBF_FAC, DBF_MJR, DBF_SSYS, DBF_STYP, FAC, MJR, SPC, BRANCH, SSYS, STYP) VALUES (0, 20, 2, 0, 2, 1, NULL, 2, 2, 1);
UPDATE G_USERS SET EXPORT_DBF_DUPL = 'T' WHERE LOGIN = 'ADMIN';
