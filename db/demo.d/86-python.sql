-- A base script and a Python 3 scoring script of the demo recruitment: the
-- points are the weighted marks of the candidate's exams.
INSERT INTO G_SCRIPTS (NAME, TYPE_CD, SUBTYPE_CD, VERSION, BODY_BLOB, BODY_SIZE) VALUES ('rekrutacja_baza', '0', '1', '1.0',
'WEIGHTS = {"MAT": 1.0, "INF": 0.5}
def weighted(var_name, mark):
    return WEIGHTS.get(var_name, 0.1) * mark
', 110);
INSERT INTO G_SCRIPTS (NAME, TYPE_CD, SUBTYPE_CD, VERSION, BODY_BLOB, BODY_SIZE) VALUES ('punkty_inf', '1', '1', '1.0',
'import rekrutacja_baza
class EnrollmentUtils:
    def __init__(self, exams, majors):
        self.exams = exams
        self.majors = majors
    def setInput(self, data):
        self.data = data
    def execute(self):
        points, used, errors = 0.0, [], []
        for key, mark in self.data.get("OCENY", {}).items():
            var_name = mark.get("VAR_NAME", "")
            if var_name not in self.exams:
                errors.append("Nieznany egzamin: " + var_name)
                continue
            points += rekrutacja_baza.weighted(var_name, float(mark.get("MARK", "0") or 0))
            used.append(key)
        return {"points": round(points, 2), "selectedMarksIDs": used, "errors": errors,
                "usedMarks": ",".join(used), "pointsCalc": str(round(points, 2)),
                "point_details": self.data.get("PREF_NAME", "")}
', 858);

INSERT INTO V_EXAMS (VAR_NAME, EXAM_NAME, EXAM_TYPE_NAME) VALUES ('MAT', 'Matematyka', 'Egzamin maturalny');
INSERT INTO V_EXAMS (VAR_NAME, EXAM_NAME, EXAM_TYPE_NAME) VALUES ('INF', 'Informatyka', 'Egzamin maturalny');
INSERT INTO V_EXAMS (VAR_NAME, EXAM_NAME, EXAM_TYPE_NAME) VALUES ('POL', 'Język polski', 'Egzamin maturalny');
