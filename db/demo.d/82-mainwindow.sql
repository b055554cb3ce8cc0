-- The main window: an unread internal message for each administrator (the
-- polling interval is among the built-in settings).
INSERT INTO G_MESSAGES (CREATE_TIME, TITLE, BODY, SENDER_ID, SENDER_TYPE, HEADER) VALUES ('2026-01-12 09:00:00', 'Nowy plan zajęć', 'Plan zajęć na semestr letni jest gotowy.', 0, 2, 'Dziekanat');
INSERT INTO G_MESSAGE_STATUS (MESSAGE_ID, STATUS, USER_ID, USER_TYPE, CHANGE_TIME) SELECT m.ID, 1, u.CODE, 4, '2026-01-12 09:00:00' FROM G_MESSAGES m, G_USERS u WHERE m.TITLE = 'Nowy plan zajęć' AND u.USRTYPE = 1;
