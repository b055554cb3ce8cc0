// Python's headers come before Qt's, whose "slots" macro breaks them.
#include <pybind11/embed.h>

#include "platform/python/Python.h"

#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"


#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace py = pybind11;

namespace {

// Our loader: registers a module from its source text so that a later
// import by that name finds it, and drops it again. ScriptTimeLimit derives
// from BaseException so that a script's "except Exception" does not swallow
// the stop.
const char* const BootloaderSource = R"PY(
import sys, types

class ScriptTimeLimit(BaseException):
    pass

def import_module(source, name):
    module = types.ModuleType(name)
    module.__file__ = '<' + name + '>'
    code = compile(source, module.__file__, 'exec')
    sys.modules[name] = module
    try:
        exec(code, module.__dict__)
    except BaseException:
        sys.modules.pop(name, None)
        raise
    return module

def drop_module(name):
    sys.modules.pop(name, None)
)PY";

// Starts the process's one interpreter and installs the modules every
// runner relies on: "bootloader" and "StringIO" (io.StringIO under the
// name the stored scripts import).
void StartInterpreter() {
  if (Py_IsInitialized())
    return;
  py::initialize_interpreter(false);
  py::module_ sys = py::module_::import("sys");
  py::module_ types = py::module_::import("types");
  py::object modules = sys.attr("modules");

  py::object loader = types.attr("ModuleType")("bootloader");
  py::exec(BootloaderSource, loader.attr("__dict__"));
  modules["bootloader"] = loader;

  py::object stringio = types.attr("ModuleType")("StringIO");
  stringio.attr("StringIO") = py::module_::import("io").attr("StringIO");
  modules["StringIO"] = stringio;
}

// A new reference from the C API as an object; null raises the pending
// Python exception.
py::object Checked(PyObject* AResult) {
  if (!AResult) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(AResult);
}

py::object Interned(const char* AName) { return Checked(PyUnicode_InternFromString(AName)); }

// A string object's characters; a string UTF-8 cannot carry (a lone
// surrogate) raises, as the conversion to UTF-8 does.
QString StrText(PyObject* AStr) {
  if (PyUnicode_READY(AStr) != 0) throw py::error_already_set();
  if (PyUnicode_KIND(AStr) == PyUnicode_1BYTE_KIND)  // one byte a character: no surrogates
    return QString::fromLatin1(reinterpret_cast<const char*>(PyUnicode_1BYTE_DATA(AStr)),
                               qsizetype(PyUnicode_GET_LENGTH(AStr)));
  Py_ssize_t Size = 0;
  const char* Utf8 = PyUnicode_AsUTF8AndSize(AStr, &Size);
  if (!Utf8) throw py::error_already_set();
  return QString::fromUtf8(Utf8, qsizetype(Size));
}

// str() of a float, written as float's own str() writes it.
QString FloatText(double AValue) {
  char* Buffer = PyOS_double_to_string(AValue, 'r', 0, Py_DTSF_ADD_DOT_0, nullptr);
  if (!Buffer) {
    if (!PyErr_Occurred()) PyErr_NoMemory();
    throw py::error_already_set();
  }
  QString S = QString::fromLatin1(Buffer);
  PyMem_Free(Buffer);
  return S;
}

// str() of a list of ASCII strings, each item in its repr as Python writes
// it: in single quotes unless it holds a single quote and no double quote,
// the quote and the backslash escaped, tab, newline and return as \t \n \r,
// other control characters as \xhh. False for any other list, which the
// interpreter writes.
bool AsciiListText(PyObject* AList, QString& AText) {
  const Py_ssize_t Count = PyList_GET_SIZE(AList);
  for (Py_ssize_t I = 0; I < Count; ++I) {
    PyObject* Item = PyList_GET_ITEM(AList, I);
    if (!PyUnicode_CheckExact(Item)) return false;
    if (PyUnicode_READY(Item) != 0) throw py::error_already_set();
    if (!PyUnicode_IS_ASCII(Item)) return false;
  }
  static const char Hex[] = "0123456789abcdef";
  std::string Out;
  Out.reserve(std::size_t(2 + Count * 8));
  Out += '[';
  for (Py_ssize_t I = 0; I < Count; ++I) {
    PyObject* Item = PyList_GET_ITEM(AList, I);
    const std::string_view Chars(static_cast<const char*>(PyUnicode_DATA(Item)), std::size_t(PyUnicode_GET_LENGTH(Item)));
    const bool Single = Chars.find('\'') != std::string_view::npos;
    const char Quote = Single && Chars.find('"') == std::string_view::npos ? '"' : '\'';
    if (I) Out += ", ";
    Out += Quote;
    for (const char Ch : Chars) {
      if (Ch == Quote || Ch == '\\') {
        Out += '\\';
        Out += Ch;
      } else if (Ch == '\t') {
        Out += "\\t";
      } else if (Ch == '\n') {
        Out += "\\n";
      } else if (Ch == '\r') {
        Out += "\\r";
      } else if (Ch < ' ' || Ch == 0x7f) {
        Out += "\\x";
        Out += Hex[(Ch >> 4) & 0xf];
        Out += Hex[Ch & 0xf];
      } else {
        Out += Ch;
      }
    }
    Out += Quote;
  }
  Out += ']';
  AText = QString::fromLatin1(Out.data(), qsizetype(Out.size()));
  return true;
}

// str() of the object. The kinds a scoring script returns (strings, floats,
// lists of variable names) are read straight from the object, without the
// interpreter making a string object of each.
QString Text(const py::handle& AObject) {
  PyObject* O = AObject.ptr();
  if (PyUnicode_CheckExact(O)) return StrText(O);
  if (PyFloat_CheckExact(O)) return FloatText(PyFloat_AS_DOUBLE(O));
  if (QString S; PyList_CheckExact(O) && AsciiListText(O, S)) return S;
  py::str S(AObject);
  return StrText(S.ptr());
}

// A debug dump in the current folder; a file that cannot be written is
// skipped (debugging must not stop the scoring).
void SaveDebugText(const QString& AFileName, const QString& AText) {
  QFile f(AFileName);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(AText.toUtf8());
}

// The script's exception as "Type: text (linia N)", N being the line of
// the innermost frame (or of the syntax error).
QString Describe(py::error_already_set& AError) {
  QString S = QString::fromStdString(py::str(AError.type().attr("__name__")).cast<std::string>());
  try {
    // A syntax error's text already names its place; its message alone.
    const bool Syntax = AError.matches(PyExc_SyntaxError) && py::hasattr(AError.value(), "msg");
    QString Msg = Text(Syntax ? AError.value().attr("msg") : AError.value());
    if (!Msg.isEmpty())
      S += QStringLiteral(": ") + Msg;
  } catch (const py::error_already_set&) {
  }
  long Line = -1;
  if (py::hasattr(AError.value(), "lineno") && !AError.value().attr("lineno").is_none())
    Line = AError.value().attr("lineno").cast<long>();
  else if (AError.trace()) {
    py::object Tb = AError.trace();
    while (!Tb.attr("tb_next").is_none())
      Tb = Tb.attr("tb_next");
    Line = Tb.attr("tb_lineno").cast<long>();
  }
  if (Line >= 0)
    S += QStringLiteral(" (linia %1)").arg(Line);
  return S;
}

// The stop of a script past its time limit: one watchdog thread, armed for
// each call, queues a pending call once the call's time is up; the
// interpreter runs it on this thread between byte codes and it raises
// ScriptTimeLimit there. It is queued again every 50 ms until the call
// returns, in case the script catches it. The watchdog takes the GIL for a
// moment each time: that request is what makes the running thread look at
// its pending calls (3.11 does not wake it for a call queued by another
// thread). A pending call that runs after its call returned does nothing.
std::atomic<unsigned long> GArmed{0};  // the running call's number, 0 for none
std::atomic<unsigned long> GExpired{0};  // the number of the call that ran out of time
PyObject* GLimitType = nullptr;

int RaiseTimeLimit(void*) {
  const unsigned long Armed = GArmed.load();
  if (Armed == 0 || GExpired.load() != Armed)
    return 0;
  PyErr_SetString(GLimitType, "time limit");
  return -1;
}

class TWatchdog {
public:
  static TWatchdog& Get() {
    static TWatchdog* W = new TWatchdog;  // runs to the process's end with the interpreter
    return *W;
  }
  // Arming and disarming only set the deadline: the watchdog sleeps to the
  // deadline it last saw and then looks again, so it is woken only when it
  // waits for a first arm or when a new deadline comes before its own. A
  // script run per candidate thus costs no thread switch.
  unsigned long Arm(int AMs) {
    std::lock_guard<std::mutex> L(FMutex);
    const unsigned long Call = ++FCalls;
    FDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(AMs);
    GArmed = Call;
    if (FIdle || FDeadline < FSleepUntil) FCond.notify_all();
    return Call;
  }
  void Disarm() {
    std::lock_guard<std::mutex> L(FMutex);
    GArmed = 0;
  }

private:
  TWatchdog() { std::thread([this] { Run(); }).detach(); }
  void Run() {
    std::unique_lock<std::mutex> L(FMutex);
    for (;;) {
      if (GArmed.load() == 0) {
        FIdle = true;
        FCond.wait(L, [] { return GArmed.load() != 0; });
        FIdle = false;
      }
      const unsigned long Call = GArmed.load();
      FSleepUntil = FDeadline;
      FCond.wait_until(L, FSleepUntil);
      // Disarmed, re-armed or woken early: look again.
      if (GArmed.load() != Call || std::chrono::steady_clock::now() < FDeadline) continue;
      GExpired = Call;
      while (GArmed.load() == Call) {
        L.unlock();
        const PyGILState_STATE Gil = PyGILState_Ensure();
        Py_AddPendingCall(RaiseTimeLimit, nullptr);
        PyGILState_Release(Gil);
        L.lock();
        FCond.wait_for(L, std::chrono::milliseconds(50), [Call] { return GArmed.load() != Call; });
      }
    }
  }
  std::mutex FMutex;
  std::condition_variable FCond;
  std::chrono::steady_clock::time_point FDeadline, FSleepUntil;
  unsigned long FCalls = 0;
  bool FIdle = false;
};

class TTimeLimit {
public:
  explicit TTimeLimit(int AMs) { TWatchdog::Get().Arm(AMs); }
  ~TTimeLimit() { TWatchdog::Get().Disarm(); }
  TTimeLimit(const TTimeLimit&) = delete;
  TTimeLimit& operator=(const TTimeLimit&) = delete;
};

}  // namespace

struct TPython::TState {
  py::object Loader, Exams, Majors, LimitType;
  // Names looked up on every run, made at the first run. They are interned,
  // as the script's own attribute names and dictionary keys are, so that a
  // lookup finds them by identity.
  py::object EnrollmentUtils, SetInput, Execute;
  std::vector<py::object> ResultNames;
  // The module names of the script run last, as keys of sys.modules (a
  // string object keeps its hash): runs of one script make none.
  QString ModuleName, BaseModuleName;
  py::object ModuleKey, BaseModuleKey;
};

namespace {

// Where "errors" sits among the result keys.
constexpr std::size_t ErrorsIndex = 2;

// The text of a result before a run or after a failed one; shared, so that
// filling the results in costs no allocation.
const QString& ZeroText() {
  static const QString Zero = QStringLiteral("0");
  return Zero;
}

}  // namespace

const QStringList& TPython::ResultKeys() {
  static const QStringList Keys = {QStringLiteral("points"),    QStringLiteral("selectedMarksIDs"),
                                   QStringLiteral("errors"),    QStringLiteral("usedMarks"),
                                   QStringLiteral("pointsCalc"), QStringLiteral("point_details")};
  return Keys;
}

TPython::TPython(const QList<TPythonExam>& AExams, const QList<TPythonMajor>& AMajors,
                 const QString& AProgramFolder)
    : F(std::make_unique<TState>()) {
  FResults.fill(ZeroText());
  try {
    StartInterpreter();
    py::dict Exams;
    for (const TPythonExam& E : AExams) {
      py::dict Entry;
      Entry["NAME"] = E.Name.trimmed().toStdString();
      Entry["EXAM_TYPE"] = E.ExamType.trimmed().toStdString();
      Exams[py::str(E.VarName.trimmed().toStdString())] = Entry;
    }
    py::dict Majors;
    for (const TPythonMajor& M : AMajors)
      Majors[py::str(M.VarName.trimmed().toStdString())] = M.Name.trimmed().toStdString();
    F->Exams = Exams;
    F->Majors = Majors;

    const std::string Archive = QDir::toNativeSeparators(QDir(AProgramFolder).filePath(QStringLiteral("pylibs.zip"))).toStdString();
    py::list Path = py::module_::import("sys").attr("path");
    if (!Path.contains(py::str(Archive)))
      Path.append(Archive);
    F->Loader = py::module_::import("bootloader");
    F->LimitType = F->Loader.attr("ScriptTimeLimit");
    GLimitType = F->LimitType.ptr();
  } catch (py::error_already_set& E) {
    const QString Msg = QStringLiteral("(TPython) Nie można uruchomić interpretera Pythona: %1").arg(Describe(E));
    F.reset();
    MsgError(Msg);
    throw Exception(Msg);
  }
}

TPython::~TPython() {
  if (!F)
    return;
  for (const QString& Name : FRegistered) {
    try {
      F->Loader.attr("drop_module")(Name.toStdString());
    } catch (py::error_already_set&) {
    }
  }
}

py::object TPython::ExamsDict() const { return F->Exams; }
py::object TPython::MajorsDict() const { return F->Majors; }

bool TPython::ConvertInput(const QByteArray& ABody, py::object& AOutput) {
  try {
    py::bytes Raw(ABody.constData(), static_cast<size_t>(ABody.size()));
    py::object Decoded = Raw.attr("decode")("cp1250", "surrogateescape");
    AOutput = py::module_::import("StringIO").attr("StringIO")(Decoded);
    return true;
  } catch (py::error_already_set&) {
    return false;
  }
}

bool TPython::RegisterScript(const TScript& AScript) {
  const std::pair<const QByteArray*, const QString*> Parts[] = {{&AScript.BaseBody, &AScript.BaseName},
                                                                {&AScript.Body, &AScript.Name}};
  for (const auto& [Body, Name] : Parts) {
    try {
      py::object Source;
      if (!ConvertInput(*Body, Source))
        throw Exception(QStringLiteral("nie można odczytać treści"));
      F->Loader.attr("import_module")(Source.attr("getvalue")(), Name->toStdString());
      FRegistered.append(*Name);
    } catch (py::error_already_set& E) {
      MsgError(QStringLiteral("(TPython) Błąd rejestracji skryptu %1: %2").arg(*Name, Describe(E)));
      return false;
    } catch (const Exception& E) {
      MsgError(QStringLiteral("(TPython) Błąd rejestracji skryptu %1: %2").arg(*Name, E.Message()));
      return false;
    }
  }
  return true;
}

TScript TPython::GetScript(int AScriptID) {
  if (auto It = FScriptMap.constFind(AScriptID); It != FScriptMap.constEnd())
    return *It;
  TScript S;
  TStoredScript Row, Base;
  if (!FStore || !FStore->ReadScript(AScriptID, Row) || Row.Body.isEmpty())
    return S;
  bool IsNumber = false;
  const int SubType = Row.SubType.trimmed().toInt(&IsNumber);
  if (!FStore->ReadBaseScript(IsNumber ? SubType : 0, Base) || Base.Body.isEmpty())
    return S;
  S.Name = Row.Name.trimmed() + QString::number(AScriptID);
  S.SubType = IsNumber ? SubType : 0;
  S.Version = Row.Version;
  S.Body = Row.Body;
  S.BaseName = Base.Name.trimmed();
  S.BaseBody = Base.Body;
  if (!RegisterScript(S))
    return TScript();
  S.ID = AScriptID;
  FScriptMap.insert(AScriptID, S);
  return S;
}

namespace {

// A registered module straight from sys.modules (the import machinery costs
// more than the script run per candidate); imported when it is not there, so
// a missing module raises as an import does.
py::object Loaded(const py::object& AName) {
  if (PyObject* M = PyDict_GetItemWithError(PyImport_GetModuleDict(), AName.ptr()))
    return py::reinterpret_borrow<py::object>(M);
  if (PyErr_Occurred()) throw py::error_already_set();
  return Checked(PyImport_Import(AName.ptr()));
}

// The key of a module name, made again only when the name changes.
const py::object& NameKey(const QString& AName, QString& ALastName, py::object& AKey) {
  if (!AKey || AName != ALastName) {
    AKey = py::str(AName.toStdString());
    ALastName = AName;
  }
  return AKey;
}

}  // namespace

bool TPython::RunScript(const TScript& AScript, const py::object& AInput) {
  const char* Stage = "";
  try {
    Loaded(NameKey(AScript.BaseName, F->BaseModuleName, F->BaseModuleKey));
    py::object Module = Loaded(NameKey(AScript.Name, F->ModuleName, F->ModuleKey));
    if (!F->SetInput) {
      F->EnrollmentUtils = Interned("EnrollmentUtils");
      F->SetInput = Interned("setInput");
      F->Execute = Interned("execute");
      for (const QString& K : ResultKeys()) F->ResultNames.push_back(Interned(K.toUtf8().constData()));
    }
    // The calls go straight through the vectorcall protocol: no argument
    // tuples and no bound methods.
    py::object Class = Checked(PyObject_GetAttr(Module.ptr(), F->EnrollmentUtils.ptr()));
    PyObject* const ClassArgs[] = {F->Exams.ptr(), F->Majors.ptr()};
    py::object Utils = Checked(PyObject_Vectorcall(Class.ptr(), ClassArgs, 2, nullptr));
    py::object Result;
    {
      Stage = "setInput";
      TTimeLimit Limit(FTimeLimitMs);
      PyObject* const Args[] = {Utils.ptr(), AInput.ptr()};
      Checked(PyObject_VectorcallMethod(F->SetInput.ptr(), Args, 2, nullptr));
    }
    if (DebugDumps) SaveDebugText(QStringLiteral("script_input.txt"), Text(AInput));
    {
      Stage = "execute";
      TTimeLimit Limit(FTimeLimitMs);
      PyObject* const Args[] = {Utils.ptr()};
      Result = Checked(PyObject_VectorcallMethod(F->Execute.ptr(), Args, 1, nullptr));
    }
    Stage = "";
    std::array<QString, 6> Texts;
    for (std::size_t I = 0; I < Texts.size(); ++I) {
      py::object Entry = Checked(PyObject_GetItem(Result.ptr(), F->ResultNames[I].ptr()));
      if (I != ErrorsIndex) {
        Texts[I] = Text(Entry);
        continue;
      }
      for (py::handle Item : Entry)
        Texts[I] += Text(Item) + QStringLiteral("||");
    }
    // Only a complete set of results replaces the last run's texts; a
    // failed run leaves "0" in all but "errors".
    FResults = std::move(Texts);
  } catch (py::error_already_set& E) {
    FResults.fill(ZeroText());
    if (E.matches(F->LimitType))
      FResults[ErrorsIndex] = QStringLiteral("Skrypt %1 przerwany: %2 trwało dłużej niż %3 ms||")
                                  .arg(AScript.Name, QString::fromLatin1(Stage))
                                  .arg(FTimeLimitMs);
    else
      FResults[ErrorsIndex] = QStringLiteral("%1||").arg(Describe(E));
  } catch (...) {
    FResults.fill(ZeroText());
    throw;
  }
  return FResults[ErrorsIndex].isEmpty();
}

namespace {

QString Unquoted(QString AText) {
  AText.remove(QLatin1Char('\''));
  AText.remove(QLatin1Char('"'));
  return AText;
}

py::str Str(const QString& AText) { return py::str(AText.toStdString()); }

}  // namespace

py::object TPython::LoadPersonalData(const QList<TPythonField>& AFields,
                                     const std::function<QString(int)>& AGcseShortName) {
  py::dict D;
  for (const TPythonField& F : AFields) {
    const QString Key = F.Name.trimmed();
    QString Value = Unquoted(F.Value).trimmed();
    if (Key == QStringLiteral("GCSE_TYPE") && AGcseShortName) {
      bool IsNumber = false;
      const int ID = Value.toInt(&IsNumber);
      Value = AGcseShortName(IsNumber ? ID : -1);
    }
    D[Str(Key)] = Str(Value);
  }
  if (DebugDumps) SaveDebugText(QStringLiteral("script.txt"), Text(D));
  return std::move(D);
}

py::object TPython::LoadPoints(const TPythonTable& APoints, const QString& ATrue) {
  py::dict D;
  for (const QStringList& Row : APoints.Rows) {
    py::dict Entry;
    for (int C = 0; C < APoints.Columns.size() && C < Row.size(); ++C) {
      const QString& Column = APoints.Columns[C];
      const QString Value = Unquoted(Row[C]).trimmed();
      QString Key = Column;
      Key.replace(QLatin1Char('.'), QLatin1Char('_'));
      if (Column == QStringLiteral("P_OBLIGATORY") || Column == QStringLiteral("P_IS_ANNEXED"))
        Entry[Str(Key)] = py::bool_(Value == ATrue);
      else
        Entry[Str(Key)] = Str(Value);
    }
    D[Str(Row.value(1).trimmed())] = Entry;
  }
  return std::move(D);
}

py::object TPython::LoadSurvey(const TPythonTable& ASurvey, const QMap<int, QStringList>& AVarNamesQuestionMap,
                               const QString& ATrue) {
  py::dict D;
  for (const QStringList& Row : ASurvey.Rows) {
    py::dict Entry;
    QString VarName, MjrQuestion, QuestionID;
    for (int C = 0; C < ASurvey.Columns.size() && C < Row.size(); ++C) {
      const QString& Column = ASurvey.Columns[C];
      const QString Key = Column.mid(Column.indexOf(QLatin1Char('.')) + 1, 999);
      const QString Value = Unquoted(Row[C]);
      if (Key == QStringLiteral("ANSWER") || Key == QStringLiteral("ANSWER_INT")) {
        Entry[Str(Key)] = py::int_(Value.trimmed().toInt());
      } else if (Key == QStringLiteral("ANSWER_BOOL")) {
        Entry[Str(Key)] = py::bool_(Value.trimmed() == ATrue);
      } else if (Key == QStringLiteral("ANSWER_FLOAT")) {
        bool IsNumber = false;
        const double V = QString(Value.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&IsNumber);
        Entry[Str(Key)] = py::float_(IsNumber ? V : 0.0);
      } else {
        Entry[Str(Key)] = Str(Value);
      }
      if (Key == QStringLiteral("VAR_NAME"))
        VarName = Value.trimmed();
      else if (Key == QStringLiteral("MJR_QUESTION"))
        MjrQuestion = Value.trimmed();
      else if (Key == QStringLiteral("QUESTION_ID"))
        QuestionID = Value.trimmed();
    }
    bool IsNumber = false;
    const int Question = QuestionID.toInt(&IsNumber);
    if (MjrQuestion == ATrue && IsNumber && AVarNamesQuestionMap.contains(Question)) {
      py::list Codes;
      for (const QString& Code : AVarNamesQuestionMap.value(Question))
        Codes.append(Str(Code));
      Entry["MJR_CODES"] = Codes;
    }
    D[Str(VarName)] = Entry;
  }
  return std::move(D);
}

QString TPython::Result(const QString& AKey) const {
  const qsizetype I = ResultKeys().indexOf(AKey);
  return I < 0 ? QString() : FResults[std::size_t(I)];
}
