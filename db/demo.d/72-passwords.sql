-- The password period of the demo installation: a change falls due after
-- three months once strict password rules (STRICT_PASSWORDS) are switched on;
-- without the boolean settings the rules stay off.
INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'PASS_PRD_MON', '3');
INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'PASS_PRD_DAYS', '0');
