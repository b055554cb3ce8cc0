-- Acts of both demo act types ("Zarządzenie" 1, "Uchwała" 2); the act 0
-- stands for none and is never listed.
INSERT INTO E_ACTS (ID, TYPE_ID, NAME, ADD_DATE, DESCR) VALUES (0, 1, ' ', '2020-01-01 00:00:00', ' ');
INSERT INTO E_ACTS (ID, TYPE_ID, NAME, ADD_DATE, DESCR) VALUES (1, 1, 'Zarządzenie Rektora nr 12/2025 w sprawie organizacji roku akademickiego', '2025-06-30 10:00:00', 'Rok akademicki 2025/2026 rozpoczyna się 1 października 2025 r. i składa się z semestru zimowego i letniego. Zajęcia w semestrze zimowym trwają do 31 stycznia 2026 r.');
INSERT INTO E_ACTS (ID, TYPE_ID, NAME, ADD_DATE, DESCR) VALUES (2, 1, 'Zarządzenie Rektora nr 30/2025 w sprawie opłat za usługi edukacyjne', '2025-09-15 09:30:00', 'Opłaty za powtarzanie zajęć wnosi się przed rozpoczęciem semestru.');
INSERT INTO E_ACTS (ID, TYPE_ID, NAME, ADD_DATE, DESCR) VALUES (3, 2, 'Uchwała Senatu nr 101 w sprawie regulaminu studiów', '2025-04-23 12:00:00', 'Senat uchwala regulamin studiów stanowiący załącznik do niniejszej uchwały.');
