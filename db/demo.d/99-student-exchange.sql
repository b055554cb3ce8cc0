-- The export format version of the national register's exports.
INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'POLON_EXPORT_VERSION', '1');
