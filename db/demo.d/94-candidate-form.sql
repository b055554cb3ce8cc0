-- The candidate edit form: question groups and questions of every answer
-- kind (a scored dictionary question, a question of a registration major,
-- the VQZ page's own questions), answers of the first candidate, the VQZ
-- dictionaries, the source of information and the administrator's
-- interview defaults.
INSERT INTO ENR_QUESTION_GROUP (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (0, 0, '', '', '', {{FALSE}});
INSERT INTO ENR_QUESTION_GROUP (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (1, 1, 'Ogólne', 'General', 'OG', {{FALSE}});
INSERT INTO ENR_QUESTION_GROUP (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (2, 2, 'Osiągnięcia', 'Achievements', 'OS', {{FALSE}});
INSERT INTO ENR_QUESTION_GROUP (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (3, 3, 'VQZ', 'VQZ', 'VQZ', {{FALSE}});
UPDATE ENR_QUESTION SET GROUP_ID = 1, QUESTION_TXT = NAME;
INSERT INTO DIC_DICTIONARY (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (7, 7, 'Oceny z olimpiady', 'Olympiad grades', 'DIC_OLYMPMARK', {{FALSE}});
INSERT INTO DIC_DICTIONARY (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (8, 8, 'Tak/nie', 'Yes/no', 'DIC_YESNO', {{FALSE}});
INSERT INTO ENR_QUESTION (CODE, NAME, QUESTION_TXT, DIC, IDX, GROUP_ID) VALUES ('Q_WORK', 'Praca', 'Czy pracuje zawodowo', -5, 3, 1);
INSERT INTO ENR_QUESTION (CODE, NAME, QUESTION_TXT, DIC, IDX, GROUP_ID) VALUES ('Q_MEAN', 'Średnia', 'Średnia ocen ze świadectwa', -4, 4, 2);
INSERT INTO ENR_QUESTION (CODE, NAME, QUESTION_TXT, DIC, IDX, GROUP_ID) VALUES ('Q_VISIT', 'Dzień otwarty', 'Termin wizyty na dniu otwartym', -3, 5, 1);
INSERT INTO ENR_QUESTION (CODE, NAME, QUESTION_TXT, DIC, IDX, GROUP_ID) VALUES ('Q_SIBLINGS', 'Rodzeństwo', 'Liczba rodzeństwa', -2, 6, 1);
INSERT INTO ENR_QUESTION (CODE, NAME, QUESTION_TXT, DIC, IDX, GROUP_ID, CD_EXAM_NAME, CD_EXAM_TYPE) VALUES ('Q_OLYMP', 'Olimpiada', 'Ocena z olimpiady przedmiotowej', 7, 7, 2, 3, 1);
INSERT INTO ENR_QUESTION (CODE, NAME, QUESTION_TXT, DIC, IDX, GROUP_ID, IS_GLOBAL, MJR_QUESTION) VALUES ('Q_PORTFOLIO', 'Portfolio', 'Czy złożono portfolio prac', -5, 8, 2, {{FALSE}}, {{TRUE}});
INSERT INTO REG_MAJORS_QUESTIONS (MJR_ID, QUESTION_ID) SELECT 0, ID FROM ENR_QUESTION WHERE CODE = 'Q_PORTFOLIO';
INSERT INTO ENR_QUESTION (CODE, NAME, QUESTION_TXT, DIC, IDX, GROUP_ID) VALUES ('SPORT_CLASS', 'Klasa sportowa', 'Klasa sportowa', 8, 20, 3);
INSERT INTO ENR_QUESTION (CODE, NAME, QUESTION_TXT, DIC, IDX, GROUP_ID) VALUES ('LANG_DECL', 'Język', 'Język obcy na studiach', 8, 21, 3);
INSERT INTO ENR_QUESTION (CODE, NAME, QUESTION_TXT, DIC, IDX, GROUP_ID) VALUES ('DISCIPLINE', 'Dyscyplina', 'Dyscyplina sportowa', 8, 22, 3);
INSERT INTO ENR_QUESTION (CODE, NAME, QUESTION_TXT, DIC, IDX, GROUP_ID) VALUES ('OLYMP_FIZJO', 'Olimpiada (fizjoterapia)', 'Laureat olimpiady (fizjoterapia)', 8, 23, 3);
INSERT INTO ENR_QUESTION (CODE, NAME, QUESTION_TXT, DIC, IDX, GROUP_ID) VALUES ('TWO_LANG', 'Szkoła dwujęzyczna', 'Szkoła średnia dwujęzyczna', 8, 24, 3);
INSERT INTO ENR_QUESTION (CODE, NAME, QUESTION_TXT, DIC, IDX, GROUP_ID) VALUES ('GOOD_CERT', 'Świadectwo z wyróżnieniem', 'Świadectwo z wyróżnieniem', 8, 25, 3);
INSERT INTO ENR_QUESTION (CODE, NAME, QUESTION_TXT, DIC, IDX, GROUP_ID) VALUES ('DECLARE_AZS', 'Deklaracja AZS', 'Deklaracja AZS', 8, 26, 3);
INSERT INTO ENR_QUESTION (CODE, NAME, QUESTION_TXT, DIC, IDX, GROUP_ID) VALUES ('OLYMP_WF', 'Olimpiada (WF)', 'Laureat olimpiady (wychowanie fizyczne)', 8, 27, 3);
INSERT INTO ENR_SURVEY (STUD_ID, QUESTION_ID, ANSWER_BOOL) SELECT S.ID, Q.ID, 1 FROM E_STUDENTS S, ENR_QUESTION Q WHERE S.ENR_CAND_NO = '10' AND S.SEQ = 1 AND Q.CODE = 'Q_WORK';
INSERT INTO ENR_SURVEY (STUD_ID, QUESTION_ID, ANSWER_INT) SELECT S.ID, Q.ID, 2 FROM E_STUDENTS S, ENR_QUESTION Q WHERE S.ENR_CAND_NO = '10' AND S.SEQ = 1 AND Q.CODE = 'Q_SIBLINGS';

INSERT INTO G_DICTIONARIES (NAME, DESCR, DESCRIPTION, VIRTUAL) VALUES ('J_OBCY', 'Języki obce (VQZ)', 'Języki obce (VQZ)', {{FALSE}});
INSERT INTO G_DICTIONARIES (NAME, DESCR, DESCRIPTION, VIRTUAL) VALUES ('KL_SPRT', 'Klasy sportowe (VQZ)', 'Klasy sportowe (VQZ)', {{FALSE}});
INSERT INTO G_DICTIONARIES (NAME, DESCR, DESCRIPTION, VIRTUAL) VALUES ('DYSC_SP', 'Dyscypliny sportowe', 'Dyscypliny sportowe', {{FALSE}});
INSERT INTO J_OBCY (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (0, 0, '', '', '', {{FALSE}});
INSERT INTO J_OBCY (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (1, 1, 'angielski', 'English', 'ANG', {{FALSE}});
INSERT INTO J_OBCY (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (2, 2, 'niemiecki', 'German', 'NIEM', {{FALSE}});
INSERT INTO KL_SPRT (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (0, 0, 'brak', 'none', '-', {{FALSE}});
INSERT INTO KL_SPRT (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (1, 1, 'klasa sportowa II', 'sports class II', 'II', {{FALSE}});
INSERT INTO KL_SPRT (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (2, 2, 'klasa sportowa I', 'sports class I', 'I', {{FALSE}});
INSERT INTO KL_SPRT (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (3, 3, 'klasa mistrzowska', 'champion class', 'M', {{FALSE}});
INSERT INTO DYSC_SP (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (0, 0, '', '', '', {{FALSE}});
INSERT INTO DYSC_SP (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (1, 1, 'Lekkoatletyka', 'Athletics', 'LA', {{FALSE}});
INSERT INTO DYSC_SP (CD, IDX, NME, NME_EN, SHT, ARC) VALUES (2, 2, 'Pływanie', 'Swimming', 'PŁ', {{FALSE}});

INSERT INTO G_DICTIONARIES (NAME, DESCR, CAPTION, DESCRIPTION, VIRTUAL, ARC, DISPLAY_FIELD) VALUES ('DIC_ENRINFSOURCE', 'Źródła informacji o rekrutacji', 'Źródła informacji', 'Źródła informacji o rekrutacji', {{TRUE}}, {{FALSE}}, 'nme');
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 1, 1, 'internet', 'internet', 'WWW', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_ENRINFSOURCE';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 2, 2, 'targi edukacyjne', 'education fair', 'TARGI', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_ENRINFSOURCE';

INSERT INTO G_DICTIONARIES (NAME, DESCR, CAPTION, DESCRIPTION, VIRTUAL, ARC, DISPLAY_FIELD) VALUES ('DIC_CHRGEXEMPTION', 'Zwolnienia z opłat rekrutacyjnych', 'Zwolnienia', 'Zwolnienia z opłat rekrutacyjnych', {{TRUE}}, {{FALSE}}, 'nme');
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 1, 1, 'zwolnienie całkowite', 'full exemption', 'CAŁK', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_CHRGEXEMPTION';
INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 2, 2, 'zwolnienie z połowy opłaty', 'half exemption', 'POŁ', {{FALSE}} FROM G_DICTIONARIES WHERE NAME = 'DIC_CHRGEXEMPTION';

UPDATE G_USERS SET INTERVIEW_HOUR = '2025-07-10 10:15:00', BUTTON_HOURS = '9:00,11:00,13:00' WHERE LOGIN = 'ADMIN';

-- Candidates begin at the first semester and year of their study.
UPDATE E_STUDENTS SET SEMNO = 1 WHERE REC_KIND IN (3, 103) AND SEMNO IS NULL;
UPDATE E_STUDENTS SET YEARNO = 1 WHERE REC_KIND IN (3, 103) AND YEARNO IS NULL;
-- The recruitment of the demo university is of the "Standard" type.
UPDATE G_CONFIG SET RECR_TYPE = '1' WHERE RECR_TYPE IS NULL;
