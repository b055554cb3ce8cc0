-- The charges window's group operations: the refund of an overpayment goes
-- to the list as a charge of this type with this description, the ERP
-- files name the receiving party's web host in their namespace, and the
-- transfer files write the school's account in groups of digits.
INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'CHARGEBACK_CHRG', '20');
INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'CHARGEBACK_DESCR', 'Zwrot nadpłaty');
INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'ERP_XMLNS_HOST', 'www.csf.example');
INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'VT_EXP_ALT_ACC_VIEW', 'N');
