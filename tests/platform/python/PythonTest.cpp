// Python's headers come before Qt's, whose "slots" macro breaks them.
#include <pybind11/embed.h>

#include "platform/python/Python.h"

#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace py = pybind11;

// The interpreter lives to the process's end and is never finalized, so its
// allocations are still held when the leak check runs.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpython3.11.so\n"; }

namespace {

// A base script and a scoring script over it: the score is the base's
// BONUS plus the input's "P"; "ERRS" of the input become the errors.
const char* const BaseSource = "BONUS = 10\n";
// The input is read with get, so a missing "P" counts as 0 and a missing "ERRS" gives no errors;
// with P = 2 the points are 10 + 2 = 12. The lookups of exams["MAT"]["NAME"] and majors["INF1"]
// raise a KeyError unless the runner was built with that exam and that major, as SetUp does.
const char* const ScoringSource = R"PY(
import base_ex
class EnrollmentUtils:
    def __init__(self, exams, majors):
        self.exams = exams
        self.majors = majors
    def setInput(self, d):
        self.d = d
    def execute(self):
        return {"points": base_ex.BONUS + self.d.get("P", 0),
                "selectedMarksIDs": [1, 2],
                "errors": self.d.get("ERRS", []),
                "usedMarks": self.exams["MAT"]["NAME"],
                "pointsCalc": self.majors["INF1"],
                "point_details": "d"}
)PY";

// Scripts built here share ID 7 and the base name "base_ex", so a body that uses the base must
// import it by that name. The default AName is also the module name the tests look up in
// sys.modules and expect in error texts.
TScript MakeScript(const QByteArray& ABody, const QByteArray& ABase = BaseSource, const QString& AName = "scoring7") {
  TScript S;
  S.ID = 7;
  S.Name = AName;
  S.BaseName = QStringLiteral("base_ex");
  S.Body = ABody;
  S.BaseBody = ABase;
  return S;
}

// GoogleTest builds a new fixture object for each test, so the runner, the folder and the message
// list start fresh. The Python interpreter is shared by all tests of the process, so modules left
// in it would be seen by later tests.
class PythonTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Message boxes are answered with mrOk and their texts kept, so a test can count them and no
    // dialog waits for a user. The interceptor is set before the runner is built, so a message
    // from the constructor would be recorded too.
    SetMessageInterceptor([this](const TMessageCall& ACall, int& AResult) {
      Messages.append(ACall.Text);
      AResult = mrOk;
      return true;
    });
    // The names and codes are padded with blanks on purpose: the script finds the exam under
    // "MAT", not " MAT ", and reads "Matematyka" as its name. Folder plays the program folder,
    // where the runner expects its module archive.
    Runner = std::make_unique<TPython>(QList<TPythonExam>{{" MAT ", " Matematyka ", " pisemny "}},
                                       QList<TPythonMajor>{{"INF1", " Informatyka "}}, Folder.path());
  }
  void TearDown() override {
    // The runner goes first, while messages are still intercepted, so a box raised by its
    // destruction would not open for real. The interceptor holds a pointer to this fixture and
    // must be gone before the fixture is.
    Runner.reset();
    SetMessageInterceptor(nullptr);
  }
  // "P" goes in before "ERRS", and Python dicts keep insertion order; the debug dump test compares
  // the printed dict and depends on this order.
  py::dict Input(int APoints, const QStringList& AErrors = {}) {
    py::dict D;
    D["P"] = APoints;
    py::list Errs;
    for (const QString& E : AErrors)
      Errs.append(E.toStdString());
    D["ERRS"] = Errs;
    return D;
  }
  // This looks in sys.modules instead of importing the name, since an import would itself load a
  // module that is missing.
  static bool HasModule(const char* AName) {
    return py::module_::import("sys").attr("modules").contains(AName);
  }

  // The folder and its files are deleted with the fixture. Members are destroyed in reverse order,
  // so Folder and Messages outlive Runner even without the reset in TearDown.
  QTemporaryDir Folder;
  QStringList Messages;
  std::unique_ptr<TPython> Runner;
};

// Bytes are read as cp1250, and a byte the code page leaves undefined becomes 0xDC00 plus its
// value: 0x81 turns into 0xDC81. The last case gives its length explicitly because it starts with
// a zero byte, where a plain C string would end and leave nothing to convert.
TEST_F(PythonTest, ConvertInputKeepsOneCharacterPerByte) {
  struct Case {
    QByteArray Body;
    std::vector<int> CodePoints;
  } Cases[] = {
      {"", {}},
      {"abc\n", {'a', 'b', 'c', '\n'}},
      {"\xb9\xe6\xa3", {0x105, 0x107, 0x141}},  // cp1250 letters
      {"a\x81z", {'a', 0xdc81, 'z'}},  // undefined in cp1250: kept as a surrogate
      {QByteArray("\0\x98\xff", 3), {0, 0xdc98, 0x2d9}},
  };
  for (const Case& C : Cases) {
    py::object Out;
    ASSERT_TRUE(Runner->ConvertInput(C.Body, Out)) << C.Body.toHex().constData();
    std::vector<int> Got;
    // Iterating a Python str yields one-character strings, and ord turns each into a number.
    // Casting the text to a C++ string would not do here, because lone surrogates cannot be
    // encoded as UTF-8.
    for (py::handle Ch : Out.attr("getvalue")())
      Got.push_back(py::module_::import("builtins").attr("ord")(Ch).cast<int>());
    EXPECT_EQ(Got, C.CodePoints) << C.Body.toHex().constData();
  }
}

TEST_F(PythonTest, ResultsBeforeAnyRunAreZero) {
  // The keys are taken from TPython itself, so a key added to its list is checked here without
  // touching the test.
  for (const QString& K : TPython::ResultKeys())
    EXPECT_EQ(Runner->Result(K), "0") << K.toStdString();
}

// An entry in the script's "errors" makes the run false but does not wipe the other texts, which
// are still filled from the same result. Each error is closed by "||", so "A" and "B" read back as
// "A||B||".
TEST_F(PythonTest, RunScriptReadsTheSixTexts) {
  TScript S = MakeScript(ScoringSource);
  ASSERT_TRUE(Runner->RegisterScript(S));
  struct Case {
    QStringList Errors;
    bool Ok;
    QString ErrorText;
  } Cases[] = {{{}, true, ""}, {{"A", "B"}, false, "A||B||"}, {{"jeden"}, false, "jeden||"}};
  int Points = 0;
  for (const Case& C : Cases) {
    // Points grows before each run, so the expected sums are 11, 12 and 13, and a text left over
    // from the previous run would not match.
    EXPECT_EQ(Runner->RunScript(S, Input(++Points, C.Errors)), C.Ok);
    EXPECT_EQ(Runner->Result("errors"), C.ErrorText);
    EXPECT_EQ(Runner->Result("points"), QString::number(10 + Points));
    EXPECT_EQ(Runner->Result("selectedMarksIDs"), "[1, 2]");
    EXPECT_EQ(Runner->Result("usedMarks"), "Matematyka");  // trimmed
    EXPECT_EQ(Runner->Result("pointsCalc"), "Informatyka");
    EXPECT_EQ(Runner->Result("point_details"), "d");
  }
  // Errors that the script reports are returned through Result and do not open a message box.
  EXPECT_TRUE(Messages.isEmpty());
}

// Each of the six texts is Python's str() of the script's value (of each item
// for "errors"), whatever the value's type; a text UTF-8 cannot carry (a
// lone surrogate, as ConvertInput makes of undefined bytes) fails the run.
TEST_F(PythonTest, RunScriptTextsAreStrOfEachValue) {
  // "SRC" is a Python expression that the script evaluates, with Odd and Lst in reach, and the
  // value is returned under all six keys. Odd and Lst override __str__, so a runner that copied
  // the characters or items of a str or list subclass directly would give "x" or "['a']" instead
  // of "odd" or "lst".
  TScript S = MakeScript(R"PY(
import base_ex
class Odd(str):
    def __str__(self):
        return "odd"
class Lst(list):
    def __str__(self):
        return "lst"
class EnrollmentUtils:
    def __init__(self, exams, majors): pass
    def setInput(self, d):
        self.v = eval(d["SRC"], {"Odd": Odd, "Lst": Lst})
    def execute(self):
        v = self.v
        return {"points": v, "selectedMarksIDs": v, "errors": [v], "usedMarks": v,
                "pointsCalc": v, "point_details": str(v)}
)PY");
  ASSERT_TRUE(Runner->RegisterScript(S));
  struct Case {
    const char* Source;
    QString Text;  // empty: the run fails on the text
  } Cases[] = {
      {"55.0", "55.0"},
      {"0.1 + 0.2", "0.30000000000000004"},
      {"1e16", "1e+16"},
      {"1e-05", "1e-05"},
      {"-0.0", "-0.0"},
      {"float('nan')", "nan"},
      {"float('-inf')", "-inf"},
      {"12", "12"},
      {"True", "True"},
      {"None", "None"},
      {"''", ""},
      {"'abc'", "abc"},
      {"'\\xf3\\xb3'", QString::fromUtf8("\xc3\xb3\xc2\xb3")},  // one byte a character, beyond ASCII
      {"'\\u0141\\xf3d\\u017a'", QString::fromUtf8("\xc5\x81\xc3\xb3""d\xc5\xba")},
      {"'\\U0001F600a'", QString::fromUtf8("\xf0\x9f\x98\x80""a")},
      {"Odd('x')", "odd"},
      {"['M0', '\\u017c']", QString::fromUtf8("['M0', '\xc5\xbc']")},
      // Lists of ASCII texts in each quoting and escape Python's repr uses.
      {"[]", "[]"},
      {"['']", "['']"},
      {R"(["it's"])", R"(["it's"])"},
      {R"(['a"b'])", R"(['a"b'])"},
      {R"(['a"b\'c', 'x'])", R"(['a"b\'c', 'x'])"},
      {R"(['back\\slash', 'tab\tnl\nret\r'])", R"(['back\\slash', 'tab\tnl\nret\r'])"},
      {R"(['\x00\x1f\x7f ~'])", R"(['\x00\x1f\x7f ~'])"},
      {"['M0', 1]", "['M0', 1]"},
      {"Lst(['a'])", "lst"},
      {"'a\\udc81'", {}},
  };
  for (const Case& C : Cases) {
    py::dict In;
    In["SRC"] = C.Source;
    // The run is false in each case because "errors" holds one item, even when its text is empty:
    // the source '' gives "||".
    EXPECT_FALSE(Runner->RunScript(S, In)) << C.Source;
    // The null check tells the two kinds of blank apart: "" is an empty but not null QString and
    // is a valid expected text, while {} is null and marks the case whose run fails.
    if (C.Text.isNull()) {
      EXPECT_TRUE(Runner->Result("errors").startsWith("UnicodeEncodeError")) << Runner->Result("errors").toStdString();
      // The value could not be turned into text, so no part of this run's result is kept and the
      // points read as "0".
      EXPECT_EQ(Runner->Result("points"), "0") << C.Source;
      continue;
    }
    EXPECT_EQ(Runner->Result("errors"), C.Text + "||") << C.Source;
    for (const char* Key : {"points", "selectedMarksIDs", "usedMarks", "pointsCalc", "point_details"})
      EXPECT_EQ(Runner->Result(Key), C.Text) << C.Source << " " << Key;
  }
}

// Debug dumps land in the current folder only when switched on.
TEST_F(PythonTest, DebugModeSavesTheInputsTextForms) {
  TScript S = MakeScript(ScoringSource);
  ASSERT_TRUE(Runner->RegisterScript(S));
  const QString before = QDir::currentPath();
  // The dumps and the QFile checks below use relative names, so the current folder has to be the
  // temporary one before the first run.
  ASSERT_TRUE(QDir::setCurrent(Folder.path()));
  // The same two calls are made first with the dumps off, so the missing files show that the
  // switch decides and not the calls. The personal data hold no GCSE_TYPE, so there is no school
  // type to look up and nullptr is passed for the lookup.
  Runner->RunScript(S, Input(1));
  Runner->LoadPersonalData({{"NAME", "Łódź"}}, nullptr);
  EXPECT_FALSE(QFile::exists("script_input.txt"));
  EXPECT_FALSE(QFile::exists("script.txt"));
  Runner->DebugDumps = true;
  EXPECT_TRUE(Runner->RunScript(S, Input(2)));
  Runner->LoadPersonalData({{"NAME", "Łódź"}}, nullptr);
  QFile input("script_input.txt"), personal("script.txt");
  ASSERT_TRUE(input.open(QIODevice::ReadOnly));
  ASSERT_TRUE(personal.open(QIODevice::ReadOnly));
  // The value 2 comes from the second run, the one made with the dumps on. The text is the dict in
  // Python's own notation, encoded as UTF-8.
  EXPECT_EQ(QString::fromUtf8(input.readAll()), "{'P': 2, 'ERRS': []}");
  EXPECT_EQ(QString::fromUtf8(personal.readAll()), "{'NAME': 'Łódź'}");
  // The current folder belongs to the whole process, and the temporary one is deleted with the
  // fixture, so later tests need the old one back.
  QDir::setCurrent(before);
}

// An exception of the script never reaches the caller: the run is false and
// "errors" names the exception, its text and line; the other texts are back
// at "0".
TEST_F(PythonTest, ScriptFaultsBecomeErrors) {
  // Expected is compared as the start of the error text, which lets the last two cases leave out
  // what follows. The line numbers count from 1 in the script body: in the first case "return 1 /
  // 0" is its sixth line.
  struct Case {
    const char* Body;
    const char* Expected;
  } Cases[] = {
      {"import base_ex\nclass EnrollmentUtils:\n    def __init__(self, e, m): pass\n    def setInput(self, d): pass\n"
       "    def execute(self):\n        return 1 / 0\n",
       "ZeroDivisionError: division by zero (linia 6)||"},
      {"class EnrollmentUtils:\n    def __init__(self, e, m): pass\n    def setInput(self, d):\n        raise ValueError('zle')\n",
       "ValueError: zle (linia 4)||"},
      {"class EnrollmentUtils:\n    def __init__(self, e, m): pass\n    def setInput(self, d): pass\n"
       "    def execute(self):\n        return {'points': 1}\n",
       "KeyError: 'selectedMarksIDs'"},
      {"X = 1\n", "AttributeError: module 'scoring7' has no attribute 'EnrollmentUtils'"},
  };
  for (const Case& C : Cases) {
    TScript S = MakeScript(C.Body);
    // The cases all register under the name scoring7, so each registration has to replace the
    // module of the one before; otherwise the second case would still report the division by zero.
    // The body "X = 1" registers without complaint, and its missing class shows up in the run.
    ASSERT_TRUE(Runner->RegisterScript(S));
    EXPECT_FALSE(Runner->RunScript(S, Input(1))) << C.Body;
    EXPECT_TRUE(Runner->Result("errors").startsWith(C.Expected)) << Runner->Result("errors").toStdString();
    // The third script does return points of 1 before the missing key is noticed, so "0" here
    // shows that a failed run leaves no partial result.
    EXPECT_EQ(Runner->Result("points"), "0");
  }
}

TEST_F(PythonTest, EndlessScriptsStopAtTheLimit) {
  // A short limit keeps the test quick, and the expected message repeats the number, so the two
  // have to change together.
  Runner->SetTimeLimitMs(300);
  struct Case {
    const char* Body;
    const char* Stage;
  } Cases[] = {
      {"class EnrollmentUtils:\n    def __init__(self, e, m): pass\n    def setInput(self, d):\n        while True: pass\n",
       "setInput"},
      // Catching Exception does not keep it running.
      {"class EnrollmentUtils:\n    def __init__(self, e, m): pass\n    def setInput(self, d): pass\n"
       "    def execute(self):\n        while True:\n            try:\n                while True: pass\n"
       "            except Exception:\n                pass\n",
       "execute"},
  };
  // The same runner is stopped twice in a row, once in setInput and once in execute, and the
  // message must name the method that was running.
  for (const Case& C : Cases) {
    TScript S = MakeScript(C.Body);
    ASSERT_TRUE(Runner->RegisterScript(S));
    EXPECT_FALSE(Runner->RunScript(S, Input(1)));
    EXPECT_EQ(Runner->Result("errors"),
              QStringLiteral("Skrypt scoring7 przerwany: %1 trwało dłużej niż 300 ms||").arg(C.Stage));
  }
  // The stop left nothing armed: the next run goes through.
  TScript Good = MakeScript(ScoringSource);
  // The good script takes over the module name of the stopped ones and runs under the same 300 ms
  // limit.
  ASSERT_TRUE(Runner->RegisterScript(Good));
  EXPECT_TRUE(Runner->RunScript(Good, Input(5)));
  // This runs plain Python outside the runner. If a stop were still pending in the interpreter, it
  // would surface here as an exception and fail the test.
  py::exec("sum(range(200000))");
}

// The base script is registered before the script that imports it, so a broken base is reported
// under the name base_ex and the good scoring body does not come into it. In the other two cases
// the base loads and the message names scoring7.
TEST_F(PythonTest, RegistrationFaultsReachTheMessageBox) {
  struct Case {
    QByteArray Base, Body;
    const char* Expected;
  } Cases[] = {
      {"def (:\n", ScoringSource, "(TPython) Błąd rejestracji skryptu base_ex: SyntaxError: invalid syntax (linia 1)"},
      {BaseSource, "import no_such_module_x\n", "(TPython) Błąd rejestracji skryptu scoring7: ModuleNotFoundError"},
      {BaseSource, "raise RuntimeError('x')\n", "(TPython) Błąd rejestracji skryptu scoring7: RuntimeError: x (linia 1)"},
  };
  for (const Case& C : Cases) {
    Messages.clear();
    EXPECT_FALSE(Runner->RegisterScript(MakeScript(C.Body, C.Base)));
    // The test stops here on any other count, because Messages[0] is read next. A base fault must
    // also give a single box and not a second one for the script that depends on it.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(C.Expected)) << Messages[0].toStdString();
    // A body that raises halfway through its import must not leave a half-filled module behind for
    // a later import to find.
    EXPECT_FALSE(HasModule("scoring7"));
  }
}

TEST_F(PythonTest, FreedRunnerDropsItsModulesAndKeepsTheInterpreter) {
  ASSERT_TRUE(Runner->RegisterScript(MakeScript(ScoringSource)));
  EXPECT_TRUE(HasModule("base_ex"));
  EXPECT_TRUE(HasModule("scoring7"));
  // Scripts may import StringIO by its Python 2 name and must get the class from io. A failing
  // assert leaves py::exec as a C++ exception, which fails the test.
  py::exec("import StringIO\nassert StringIO.StringIO is __import__('io').StringIO\n");
  Runner.reset();
  EXPECT_FALSE(HasModule("base_ex"));
  EXPECT_FALSE(HasModule("scoring7"));
  EXPECT_TRUE(Py_IsInitialized());
  // The bootloader module stays loaded after the runner is gone, unlike the two script modules,
  // which leave with it.
  EXPECT_TRUE(HasModule("bootloader"));
}

TEST_F(PythonTest, ModulesComeFromTheProgramFoldersArchive) {
  // The runner was built in SetUp, before this file exists, so its path has to be put on sys.path
  // whether or not the archive is there.
  const QString Zip = Folder.filePath("pylibs.zip");
  py::dict Locals;
  Locals["zip_path"] = Zip.toStdString();
  // zip_path is passed through Locals, and names the code binds, such as zipfile and z, land there
  // too, so they do not stay in the shared globals.
  py::exec("import zipfile\nwith zipfile.ZipFile(zip_path, 'w') as z:\n    z.writestr('tarvo_zipped.py', 'VALUE = 42\\n')\n",
           py::globals(), Locals);
  py::list Path = py::module_::import("sys").attr("path");
  EXPECT_TRUE(Path.contains(py::str(Zip.toStdString())));
  // An earlier import may have found no archive at this path and remembered that; without clearing
  // the import caches the new file could be overlooked.
  py::module_::import("importlib").attr("invalidate_caches")();
  EXPECT_EQ(py::module_::import("tarvo_zipped").attr("VALUE").cast<int>(), 42);
}

}  // namespace

namespace {

// The stored scripts as rows kept here, counting the reads GetScript makes.
class TRowsStore : public IScriptStore {
public:
  // The rows are keyed by script ID and handed out as copies, so a caller that changes its row
  // does not change the store.
  QMap<int, TStoredScript> Scripts;
  QMap<int, TStoredScript> Bases;  // by subtype
  int Reads = 0;
  bool ReadScript(int AID, TStoredScript& ARow) override {
    // The count goes up before the lookup, so a read that finds nothing is counted too. Reads of
    // base scripts are not counted.
    ++Reads;
    // The key is checked first because operator[] on a non-const QMap would insert an empty row
    // for a missing ID.
    if (!Scripts.contains(AID))
      return false;
    ARow = Scripts[AID];
    return true;
  }
  bool ReadBaseScript(int ASubType, TStoredScript& ARow) override {
    if (!Bases.contains(ASubType))
      return false;
    ARow = Bases[ASubType];
    return true;
  }
};

TEST_F(PythonTest, GetScriptLoadsRegistersAndCachesOnce) {
  auto Store = std::make_shared<TRowsStore>();
  // The stored names end in a blank, which must be trimmed before use. The module name is the
  // trimmed name followed by the ID, so "scoring " with ID 7 becomes "scoring7", while the base
  // script keeps its bare name.
  Store->Scripts[7] = {7, "scoring ", "3", "1.2", ScoringSource};
  // The body imports base_zero while it is being registered, so it loads only if the base of
  // subtype 0 has been registered before it.
  Store->Scripts[8] = {8, "nosub", "x", "", "import base_zero\nV = base_zero.BONUS\n"};
  Store->Bases[3] = {1, "base_ex ", "3", "", BaseSource};
  Store->Bases[0] = {2, "base_zero", "0", "", "BONUS = 0\n"};
  Runner->SetStore(Store);

  TScript S = Runner->GetScript(7);
  EXPECT_EQ(S.ID, 7);
  EXPECT_EQ(S.Name, "scoring7");
  EXPECT_EQ(S.BaseName, "base_ex");
  EXPECT_EQ(S.SubType, 3);
  EXPECT_EQ(S.Version, "1.2");
  EXPECT_EQ(Runner->GetScript(7).Name, "scoring7");
  // Two GetScript calls with a single read show that the second was answered from the cache.
  EXPECT_EQ(Store->Reads, 1);
  EXPECT_TRUE(Runner->RunScript(S, Input(2)));
  EXPECT_EQ(Runner->Result("points"), "12");

  // A subtype that is not a number looks for the base script of subtype 0.
  TScript N = Runner->GetScript(8);
  EXPECT_EQ(N.ID, 8);
  EXPECT_EQ(N.SubType, 0);
  EXPECT_EQ(N.BaseName, "base_zero");
  EXPECT_TRUE(Messages.isEmpty());
}

// A missing row or an empty body is refused silently, while a script that Python rejects also
// opens one message box. In each case the caller recognises the refusal by ID -1.
TEST_F(PythonTest, GetScriptRefusesWhatItCannotLoad) {
  struct Case {
    const char* What;
    QByteArray Body, BaseBody;
    bool HasScript, HasBase;
    int Boxes;
  } Cases[] = {
      {"no script row", ScoringSource, BaseSource, false, true, 0},
      {"empty body", "", BaseSource, true, true, 0},
      {"no base script", ScoringSource, BaseSource, true, false, 0},
      {"empty base body", ScoringSource, "", true, true, 0},
      {"base does not compile", ScoringSource, "def (:\n", true, true, 1},
      {"script raises", "raise ValueError('x')\n", BaseSource, true, true, 1},
  };
  for (const Case& C : Cases) {
    // A new store for each case starts Reads at 0, and a row the case does not want is simply left
    // out.
    auto Store = std::make_shared<TRowsStore>();
    if (C.HasScript)
      Store->Scripts[7] = {7, "scoring", "3", "", C.Body};
    if (C.HasBase)
      Store->Bases[3] = {1, "base_ex", "3", "", C.BaseBody};
    Runner->SetStore(Store);
    Messages.clear();
    EXPECT_EQ(Runner->GetScript(7).ID, -1) << C.What;
    // The boxes are counted between the two calls, because the second call may raise its own
    // message again.
    EXPECT_EQ(Messages.size(), C.Boxes) << C.What;
    // Nothing was cached: the next call reads the row again.
    EXPECT_EQ(Runner->GetScript(7).ID, -1) << C.What;
    EXPECT_EQ(Store->Reads, 2) << C.What;
  }
}

}  // namespace

namespace {

// The input parts as the script sees them, in Python's repr.
QString Repr(const py::object& AObject) {
  // The repr shows types and key order as well as values, so '12' and 12, or 'T' and True, compare
  // as different.
  return QString::fromStdString(py::repr(AObject).cast<std::string>());
}

// The survey case shows the fallbacks: the answer "x" becomes 0, "2,5" is read as 2.5 and "abc" as
// 0.0. MJR_CODES appears for Q1 alone: Q2 is not a major question, and Q3 is one but has no codes
// listed under question 7. Rows are keyed by the trimmed name, though in the survey the VAR_NAME
// field itself keeps its blank ('Q1 ').
TEST_F(PythonTest, InputPartsFollowTheScriptsContract) {
  struct Case {
    const char* What;
    py::object Got;
    const char* Expected;
  } Cases[] = {
      {"personal data: quotes out, trimmed, the school type by its short name",
       Runner->LoadPersonalData({{" SURNAME ", " O'Neil \"Jr\" "}, {"GCSE_TYPE", "2"}, {"CITY", ""}},
                                [](int AID) { return AID == 2 ? QStringLiteral("Matura") : QStringLiteral("?"); }),
       "{'SURNAME': 'ONeil Jr', 'GCSE_TYPE': 'Matura', 'CITY': ''}"},
      {"personal data: a school type that is not a number looks for -1",
       Runner->LoadPersonalData({{"GCSE_TYPE", "abc"}}, [](int AID) { return QString::number(AID); }),
       "{'GCSE_TYPE': '-1'}"},
      {"points: keyed by the second column, only the plain flag columns are booleans",
       Runner->LoadPoints({{"ID", "VAR_NAME", "P.P_OBLIGATORY", "P_OBLIGATORY", "P_IS_ANNEXED"},
                           {{"1", " MAT ", "T", "T", "N"}, {"2", "INF", "N", "N", "T"}}},
                          "T"),
       "{'MAT': {'ID': '1', 'VAR_NAME': 'MAT', 'P_P_OBLIGATORY': 'T', 'P_OBLIGATORY': True, 'P_IS_ANNEXED': False}, "
       "'INF': {'ID': '2', 'VAR_NAME': 'INF', 'P_P_OBLIGATORY': 'N', 'P_OBLIGATORY': False, 'P_IS_ANNEXED': True}}"},
      {"survey: typed answers, the major codes of a major question",
       Runner->LoadSurvey({{"A.VAR_NAME", "A.QUESTION_ID", "A.MJR_QUESTION", "A.ANSWER", "A.ANSWER_INT",
                            "A.ANSWER_BOOL", "A.ANSWER_FLOAT", "NOTE"},
                           {{"Q1 ", "5", "t", "x", "12", "t", "2,5", "it's"},
                            {"Q2", "6", "f", "3", "", "f", "abc", ""},
                            {"Q3", "7", "t", "0", "0", "t", "1.25", ""}}},
                          {{5, {"INF1", "MAT2"}}}, "t"),
       "{'Q1': {'VAR_NAME': 'Q1 ', 'QUESTION_ID': '5', 'MJR_QUESTION': 't', 'ANSWER': 0, 'ANSWER_INT': 12, "
       "'ANSWER_BOOL': True, 'ANSWER_FLOAT': 2.5, 'NOTE': 'its', 'MJR_CODES': ['INF1', 'MAT2']}, "
       "'Q2': {'VAR_NAME': 'Q2', 'QUESTION_ID': '6', 'MJR_QUESTION': 'f', 'ANSWER': 3, 'ANSWER_INT': 0, "
       "'ANSWER_BOOL': False, 'ANSWER_FLOAT': 0.0, 'NOTE': ''}, "
       "'Q3': {'VAR_NAME': 'Q3', 'QUESTION_ID': '7', 'MJR_QUESTION': 't', 'ANSWER': 0, 'ANSWER_INT': 0, "
       "'ANSWER_BOOL': True, 'ANSWER_FLOAT': 1.25, 'NOTE': ''}}"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(Repr(C.Got), C.Expected) << C.What;
}

}  // namespace
