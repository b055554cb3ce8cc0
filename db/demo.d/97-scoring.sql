-- Scoring: the exam subjects and result kinds of the recruitment and the
-- pairs configured for it, the codes and points kinds of the exams, and the
-- scripts of subtype 2: a base script, the scoring script of the first
-- registration major, one that raises, one that sets further candidate
-- columns and one that never ends (stopped by the runner's time limit).
INSERT INTO G_SCRIPTS (NAME, TYPE_CD, SUBTYPE_CD, VERSION, BODY_BLOB, BODY_SIZE) VALUES ('rekrutacja_wspolna', '0', '2', '1.0',
'WEIGHTS = {"MAT": 1.0, "INF": 0.5, "POL": 0.2}
def weight(var_name):
    return WEIGHTS.get(var_name, 0.1)
', 107);
INSERT INTO G_SCRIPTS (NAME, TYPE_CD, SUBTYPE_CD, VERSION, BODY_BLOB, BODY_SIZE) VALUES ('punkty_kandydata', '1', '2', '1.0',
'import rekrutacja_wspolna
class EnrollmentUtils:
    def __init__(self, exams, majors):
        self.exams = exams
        self.majors = majors
    def setInput(self, data):
        self.data = data
    def execute(self):
        points, used, calc = 0.0, [], []
        for var_name, mark in self.data["OCENY"].items():
            value = round(float(mark["P_POINTS"] or 0) * rekrutacja_wspolna.weight(var_name), 2)
            points += value
            used.append(mark["E_ID"])
            calc.append(value)
        return {"points": round(points, 2), "selectedMarksIDs": "NONE", "errors": [],
                "usedMarks": used, "pointsCalc": calc, "point_details": "[]"}
', 679);
INSERT INTO G_SCRIPTS (NAME, TYPE_CD, SUBTYPE_CD, VERSION, BODY_BLOB, BODY_SIZE) VALUES ('punkty_blad', '1', '2', '1.0',
'import rekrutacja_wspolna
class EnrollmentUtils:
    def __init__(self, exams, majors):
        self.exams = exams
    def setInput(self, data):
        self.data = data
    def execute(self):
        raise ValueError("brak wyniku z przedmiotu obowiazkowego")
', 260);
INSERT INTO G_SCRIPTS (NAME, TYPE_CD, SUBTYPE_CD, VERSION, BODY_BLOB, BODY_SIZE) VALUES ('punkty_szczegoly', '1', '2', '1.0',
'import rekrutacja_wspolna
class EnrollmentUtils:
    def __init__(self, exams, majors):
        self.exams = exams
    def setInput(self, data):
        self.data = data
    def execute(self):
        marks = 0.0
        for var_name, mark in self.data["OCENY"].items():
            marks += float(mark["P_POINTS"] or 0)
        return {"points": str(marks + 5).replace(".", ","), "selectedMarksIDs": "NONE", "errors": [],
                "usedMarks": "NONE", "pointsCalc": "NONE",
                "point_details": {"ENR_SCORE_MARKS": marks, "VQZ_POINTS_PREF": 5}}
', 565);
INSERT INTO G_SCRIPTS (NAME, TYPE_CD, SUBTYPE_CD, VERSION, BODY_BLOB, BODY_SIZE) VALUES ('punkty_petla', '1', '2', '1.0',
'import rekrutacja_wspolna
class EnrollmentUtils:
    def __init__(self, exams, majors):
        self.exams = exams
    def setInput(self, data):
        self.data = data
    def execute(self):
        while True:
            pass
', 230);
INSERT INTO ENR_EXAM_NAME (CD, IDX, NME, SHT, ARC) VALUES (1, 1, 'Matematyka', 'MAT', {{FALSE}});
INSERT INTO ENR_EXAM_NAME (CD, IDX, NME, SHT, ARC) VALUES (2, 2, 'Informatyka', 'INF', {{FALSE}});
INSERT INTO ENR_EXAM_NAME (CD, IDX, NME, SHT, ARC) VALUES (3, 3, 'Język polski', 'POL', {{FALSE}});
INSERT INTO ENR_EXAM_TYPE (CD, IDX, NME, SHT, ARC) VALUES (1, 1, 'Egzamin maturalny', 'EM', {{FALSE}});
INSERT INTO ENR_EXAM_TYPE (CD, IDX, NME, SHT, ARC) VALUES (11, 11, 'Ocena ze świadectwa', 'SW', {{FALSE}});
INSERT INTO ENR_EXAM (CD_EXAM_NAME, CD_EXAM_TYPE) VALUES (1, 1);
INSERT INTO ENR_EXAM (CD_EXAM_NAME, CD_EXAM_TYPE) VALUES (2, 1);
INSERT INTO ENR_EXAM (CD_EXAM_NAME, CD_EXAM_TYPE) VALUES (3, 1);
INSERT INTO ENR_EXAM (CD_EXAM_NAME, CD_EXAM_TYPE) VALUES (3, 11);
UPDATE V_EXAMS SET CD_EXAM_NAME = 1, CD_EXAM_TYPE = 1, CD_GCSE_TYPE = 1, POINTS_TYPE = 2 WHERE VAR_NAME = 'MAT';
UPDATE V_EXAMS SET CD_EXAM_NAME = 2, CD_EXAM_TYPE = 1, CD_GCSE_TYPE = 1, POINTS_TYPE = 2 WHERE VAR_NAME = 'INF';
UPDATE V_EXAMS SET CD_EXAM_NAME = 3, CD_EXAM_TYPE = 1, CD_GCSE_TYPE = 1, POINTS_TYPE = 2 WHERE VAR_NAME = 'POL';
INSERT INTO V_EXAMS (VAR_NAME, EXAM_NAME, EXAM_TYPE_NAME, CD_EXAM_NAME, CD_EXAM_TYPE, CD_GCSE_TYPE, POINTS_TYPE) VALUES ('POL_SW', 'Język polski', 'Ocena ze świadectwa', 3, 11, 1, 1);
UPDATE REG_MAJORS SET SCRIPT_ID = (SELECT MAX(ID) FROM G_SCRIPTS WHERE NAME = 'punkty_kandydata') WHERE VAR_NAME = 'INF1';
UPDATE REG_MAJORS SET SCRIPT_ID = (SELECT MAX(ID) FROM G_SCRIPTS WHERE NAME = 'punkty_szczegoly') WHERE VAR_NAME = 'MAT2';
