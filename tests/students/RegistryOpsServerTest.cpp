// Registry operations on both databases over the demo's definitions: the
// operation window prepared from a definition (captions, kinds, lengths,
// hidden and auto-filled fields), its checks, its save with the student's
// changes (surname upper-cased, a major dragging its vector, an album key
// change refused before "07", lists out of step writing nothing), the
// finish date of a removal, the triggers of an edit-mode save, the
// operations tab with an application's outcome, and the next diploma
// number and final-grade rules.

#include <QDir>
#include <QImage>
#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/UniversalReader.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "foundation/sql/DbSQL.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/Variable.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taReportWindows.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taStudentFields.h"
#include "Components/monit/LibProgressBar.h"
#include "students/editwindow/taEwdAddPractices.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "students/lists/taEwdChooseAction.h"
#include "students/operations/taEwdMonits.h"
#include "students/operations/taEwdStudentTabs.h"
#include "tests/security/DataRightsLoginFixture.h"
#include "tests/support/GridSettle.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// The last run of digits in the number is the one that grows, and the text around it stays:
// "D-9/A" gives "D-10/A", and "12/2014" counts up the part after the slash. Leading zeros are not
// kept ("12/007" gives "12/8"), and the run may get longer ("99" gives "100"). A text without a
// digit is refused by returning false.
TEST(RegistryOpsRules, NextDiplomaNumber) {
  struct {
    const char* Last;
    bool Ok;
    const char* Next;
  } cases[] = {{"12/2014", true, "12/2015"}, {"12/007", true, "12/8"}, {"D-9/A", true, "D-10/A"},
               {"5", true, "6"},             {"abc", false, ""},      {"99", true, "100"}};
  for (const auto& c : cases) {
    QString next;
    EXPECT_EQ(NextDiplomaNumber(c.Last, next), c.Ok) << c.Last;
    // The output is compared only for an accepted number, so what a refused call leaves in it is
    // not fixed by this test.
    if (c.Ok) EXPECT_EQ(next, c.Next) << c.Last;
  }
}

// Two plain rules that need no database: the key of a final grade computed from an average, and
// the names that may be used as an SQL identifier.
TEST(RegistryOpsRules, FinalGradeKeysAndIdentifiers) {
  // The values sit at the edges of the steps. 3.25 still has key 5 and 3.26 has key 6; 3.2505
  // stays at 5, so a third or fourth decimal must not push a grade over the limit. At the upper
  // end 4.74 gives 8 and 4.75 gives 9.
  const std::pair<double, int> grades[] = {{3.25, 5}, {3.2505, 5}, {3.26, 6}, {3.74, 6}, {4.24, 7}, {4.74, 8}, {4.75, 9}};
  for (const auto& [value, key] : grades) EXPECT_EQ(FinalGradeKey(value), key) << value;
  for (const char* ok : {"DIC_MARK", "E_STUDENTS", "_x1"}) EXPECT_TRUE(IsPlainIdentifier(ok)) << ok;
  // Each of these breaks the rule in its own way: no text at all, a leading digit, a space and a
  // semicolon, a dot between two names, a quote. MissingAndUnsafeCodeLists shows the same concern
  // with a table name taken from an operation's definition.
  for (const char* bad : {"", "1DIC", "E_STUDENTS; DROP", "A.B", "DIC'X"}) EXPECT_FALSE(IsPlainIdentifier(bad)) << bad;
}

// What the student window needs of a logged-in session: the grids' reader,
// fresh dictionaries, the student field lists and the settings; true when
// the settings were made here.
bool PrepareStudentWindow() {
  InstallUniversalGridHooks();
  // The dictionaries are singletons that outlive a test, and each test runs once on either
  // database. Without the reset, code lists read from one database would be served to the test on
  // the other.
  TDicLibrary::Instance().Clear();
  TPseudoDicLibrary::Instance().Refresh();
  TTDictionary::Refresh();
  TPDictionary::Release();
  TOOL_LoadStudentFieldLists();
  // Ownership has to be worked out before CreateTASettings, because afterwards TASettings() is set
  // in either case. The result goes back to ReleaseStudentWindow, which must not free settings
  // that somebody else made.
  const bool own = !TASettings();
  CreateTASettings();
  return own;
}
// The counterpart of PrepareStudentWindow. Call it after the windows are freed, since they work
// with the grid hooks, the dictionaries and the settings that are taken away here.
void ReleaseStudentWindow(bool AOwnSettings) {
  GlobalReadCachedRows = nullptr;
  GlobalFillCachedRows = nullptr;
  TPDictionary::Release();
  TPseudoDicLibrary::Instance().Refresh();
  TTDictionary::Refresh();
  if (AOwnSettings) FreeTASettings();
}

// Runs registry operations for one demo student (UNV 1, ALBUM 100501, DEGNO 1). Operation makes
// the operation window in M and OpenWindow the student window in W. The tests call the handlers
// directly, queue answers to questions in Msgs, and then compare the rows in the database with
// what the window was told to do.
class RegistryOpsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A failed assertion in the base SetUp only returns from that method, so it has to be asked
    // for here; otherwise the preparation would go on without a session.
    if (HasFatalFailure()) return;
    OwnSettings = PrepareStudentWindow();
    DirectOk("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
    // The ID is looked up by the student's key, so the tests do not depend on the ID a database
    // gave the row. The helpers put it into their SQL as text, and an empty one would leave a
    // broken condition; hence the assertion below.
    StudentID = DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100501 AND DEGNO = 1").trimmed();
    ASSERT_FALSE(StudentID.isEmpty());
  }
  // GoogleTest also calls this after a SetUp that failed, so each window is tested for null, and
  // OwnSettings is still false if the preparation never ran. The windows go first, then what they
  // use, then the session.
  void TearDown() override {
    // The hook from WriteGroupsThroughTheTest holds a reference to a list that is local to the
    // test body. That list is gone by now, so the hook must not stay installed.
    AddStudentToGroupHook = nullptr;
    if (M) M->Free();
    M = nullptr;
    if (W) W->Free();
    W = nullptr;
    ReleaseStudentWindow(OwnSettings);
    LoggedInTest::TearDown();
  }
  QString IdOf(const QString& AAlbum) {
    return DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = %1 AND DEGNO = 1").arg(AAlbum))
        .trimmed();
  }
  // Reads one column of the demo student straight from the database, not from an open window. It
  // goes by ID, so it still finds the row after an operation has changed the student's other
  // fields. AColumn becomes part of the SQL text.
  QString Student(const QString& AColumn) {
    return DirectValue(QStringLiteral("SELECT %1 FROM E_STUDENTS WHERE ID = %2").arg(AColumn, StudentID)).trimmed();
  }
  // The same for one row of the operations' table; AID is normally the GetRecordID of the window
  // just saved.
  QString Course(const QString& AColumn, int AID) {
    return DirectValue(QStringLiteral("SELECT %1 FROM E_STUDY_COURSE WHERE ID = %2").arg(AColumn).arg(AID)).trimmed();
  }
  // The operation window for the demo student, prepared, shown without its loop.
  TfrmEwidencjaMonits* Operation(int ACode, const QString& AAlbum = QStringLiteral("100501")) {
    // M is overwritten without freeing what it held. A test that opens a second operation has to
    // free the first window and set M to null, as the loops below do; TearDown only knows the last
    // one.
    M = Make<TfrmEwidencjaMonits>(nullptr);
    // The operation code and the student's key have to be in place before ReadFromTable, which
    // prepares the fields from them. For some operations it also asks a question (a second
    // diploma, code 25), so the answer must be queued in Msgs before Operation is called.
    M->ActionCD = ACode;
    M->StudentID = AAlbum == u"100501" ? StudentID : IdOf(AAlbum);
    M->Unv = QStringLiteral("1");
    M->Album = AAlbum;
    M->DegNo = QStringLiteral("1");
    EXPECT_TRUE(M->ReadFromTable(nullptr)) << Msgs->Boxes().join('\n').toStdString();
    UiTest::ShowAndWait(M);
    return M;
  }
  // Searches the logged requests of every kind, ignoring case. The log also holds the traffic of
  // opening a window, so call ClearLog just before the step whose requests matter.
  bool Sent(const QString& AText) {
    for (const TLogged& l : Log())
      if (l.Body.contains(AText, Qt::CaseInsensitive)) return true;
    return false;
  }
  void Grab(TControl* AControl, const QString& AName) {
    const QImage shot = UiTest::Grab(AControl);
    EXPECT_FALSE(shot.isNull());
    // Pictures are saved only when the environment variable names a folder. The suffix keeps the
    // run on one database from overwriting the picture of the other.
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(AName + (Postgres() ? "-pg.png" : "-fb.png")));
  }

  // The demo student's window in edit mode, shown; AGroupSem the semester
  // the didactic list would give it.
  void OpenWindow(const QString& AGroupSem = QString()) {
    W = Make<TfrmStudentAE>(nullptr);
    W->WinType = wtEdit;
    // The semester is given before the student is read, and an empty AGroupSem sets none. The
    // groups tab behaves differently in the two cases: with a semester it lists and adds for that
    // one, without it lists all memberships and asks for a semester when adding.
    if (!AGroupSem.isEmpty()) W->SetGroupSem(AGroupSem);
    W->ReadFromTable(QStringLiteral("ID=%1").arg(StudentID));
    UiTest::ShowAndWait(W);
  }
  // The didactics' adding over the test's own writer, in the caller's
  // transaction: a code "ZLA" is refused; AOnWritten runs after each row.
  void WriteGroupsThroughTheTest(QStringList& ACalls, std::function<void()> AOnWritten = {}) {
    // ACalls is captured by reference and must live as long as the window may call the hook;
    // AOnWritten is copied.
    AddStudentToGroupHook = [&ACalls, AOnWritten](int AUnv, int AAlbum, int ADegno, bool, const QString&, int ASem,
                                                  const QString& AGroup) {
      // The call is recorded before the refusal, so a refused code shows up in the list as well.
      // That is how a test can see where a batch stopped.
      ACalls << QStringLiteral("%1@%2").arg(AGroup).arg(ASem);
      if (AGroup == u"ZLA") return false;
      TUpdateInsertSQL u;
      u.Put("UNV", AUnv);
      u.Put("ALBUM", AAlbum);
      u.Put("DEGNO", ADegno);
      u.Put("SEM", ASem);
      u.Put("GRP_CD", AGroup);
      const bool ok = u.Insert("D_STDGRP");
      // The callback runs only for a row that was really inserted, and still before the caller
      // ends its transaction.
      if (ok && AOnWritten) AOnWritten();
      return ok;
    };
  }
  // Counts the demo student's group memberships that meet a further condition, given as raw SQL;
  // "1=1" counts them all. The count comes back as text.
  QString Members(const char* AWhere) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM D_STDGRP WHERE UNV = 1 AND ALBUM = 100501 AND DEGNO = 1 AND %1")
                           .arg(QLatin1String(AWhere)))
        .trimmed();
  }

  QString StudentID;
  bool OwnSettings = false;
  // Owning raw pointers, freed in TearDown. A test that frees one earlier has to set it to null as
  // well, or it would be freed twice.
  TfrmEwidencjaMonits* M = nullptr;
  TfrmStudentAE* W = nullptr;
};

// Opens a window for each row of the table and compares one control with its definition. Three
// columns have a value that skips the check: a null Caption, a Style of 0 and a MaxLength of -1. A
// Style of 0 therefore does not claim that the caption is plain, while a MaxLength of 0 is
// compared.
TEST_P(RegistryOpsServerTest, FieldsPreparedFromTheDefinition) {
  struct {
    int Code;
    const char* Field;
    bool Visible, Enabled, Required;
    const char* Caption;
    int MaxLength;  // -1: not a combo
    unsigned Style;
  } cases[] = {
      {25, "START_DATE", true, true, true, "Data ukończenia :", -1, fsBold | fsUnderline},
      {25, "DEGREE_MARK", true, true, true, "Średnia ze studiów :", 12, 0},
      {25, "TRANSF_SEM", true, true, false, "Liczba semestrów :", 1, 0},
      {25, "TRANSF_YEAR", true, true, false, "Liczba urlopów :", 2, 0},
      {25, "TRANSF_STYP", false, false, false, "Rodzaj dyplomu :", -1, 0},  // kind "-1": hidden, captioned
      {25, "STUDY_PLACE", false, false, false, "Miejsce :", 0, 0},          // not filled
      {31, "TRANSF_MJR", true, true, true, "Nowy kierunek :", 999, 0},
      {31, "FAC_TXT", true, false, false, nullptr, -1, 0},                  // auto-filled: shown, disabled
      {12, "ORDINAL_NO", true, true, false, "Numer decyzji :", -1, fsItalic},
      {200, "STUDY_PLACE", true, true, false, "Nowy PESEL :", 50, 0},
  };
  Msgs->DefaultAnswer = true;  // a further diploma: the add mode
  for (const auto& c : cases) {
    Operation(c.Code);
    TLigEdit* e = M->FieldControl(c.Field);
    ASSERT_NE(e, nullptr) << c.Field;
    EXPECT_EQ(e->Visible(), c.Visible) << c.Code << " " << c.Field;
    EXPECT_EQ(e->Enabled(), c.Enabled) << c.Code << " " << c.Field;
    EXPECT_EQ(e->Required(), c.Required) << c.Code << " " << c.Field;
    if (c.Caption) EXPECT_EQ(e->Caption(), QString::fromUtf8(c.Caption)) << c.Code << " " << c.Field;
    if (c.Style) EXPECT_EQ(e->CaptionFont().Style(), c.Style) << c.Code << " " << c.Field;
    if (c.MaxLength >= 0) EXPECT_EQ(e->MaxLength(), c.MaxLength) << c.Code << " " << c.Field;
    // A field that is shown but disabled stays empty in the window, because its value is taken
    // from the student only when the operation is saved. MajorDragsItsVector checks the saved
    // value of FAC_TXT.
    if (!e->Enabled() && e->Visible()) EXPECT_TRUE(e->Text().isEmpty()) << c.Field;
    M->Free();
    M = nullptr;
  }
  Operation(31);
  EXPECT_EQ(M->Caption(), "Ewidencja: Zmiana kierunku studiów");
  auto* major = static_cast<TLigComboBox*>(M->FieldControl("TRANSF_MJR"));
  EXPECT_GT(major->Items().Count(), 0);
  EXPECT_LE(major->ItemIndex(), 0);  // none, or the empty zero entry
  EXPECT_FALSE(M->pDiplomaNo->Visible());
  Grab(M, "operation-31");
  M->Free();
  M = nullptr;
  Operation(4);
  EXPECT_GT(M->cmbPRZYCZYNA->Items().Count(), 1);
  // Covers the windows opened so far in this test: preparing them must not have raised an error
  // box, for example about a code list that could not be read.
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  Grab(M, "operation-4");
}

TEST_P(RegistryOpsServerTest, KindChecks) {
  Operation(25);
  // The limits are set after the window was prepared, so the check has to read them at the moment
  // it runs. With 2 to 5, "4,5" passes; "5.5" is refused for its range and not as a bad number, so
  // both the comma and the dot are read as decimal separators.
  TASettings()->MinMark = 2;
  TASettings()->MaxMark = 5;
  struct {
    const char* Field;
    const char* Text;
    bool Ok;
    const char* Message;
  } cases[] = {
      {"DEGREE_MARK", "4,5", true, ""},
      {"DEGREE_MARK", "5.5", false, "należy wpisać ocenę z przedziału"},
      {"DEGREE_MARK", "x", false, "wpisano niepoprawną liczbę"},
      {"TRANSF_SEM", "6", true, ""},
      {"TRANSF_SEM", "7", false, "od 1 do 6"},
      {"TRANSF_YEAR", "0", true, ""},
      {"TRANSF_YEAR", "16", false, "od 0 do 15"},
      {"TRANSF_SEM", "", true, ""},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so that a message from the case before cannot satisfy the search
    // below.
    Msgs->Clear();
    TLigEdit* e = M->FieldControl(c.Field);
    e->SetText(c.Text);
    // An empty text passes the check of the kind; whether a field must be filled is a separate
    // property (Required). The ranges are tested at their edges: 6 passes and 7 fails for the
    // semesters, 0 passes and 16 fails for the leaves.
    EXPECT_EQ(M->AnyFieldValidate(e), c.Ok) << c.Field << " " << c.Text;
    if (!c.Ok) EXPECT_TRUE(Msgs->Boxes().join('\n').contains(QString::fromUtf8(c.Message))) << c.Text;
    e->SetText(QString());
  }
}

// The typed surname ends up in two places in two forms. The operation's own row keeps it as typed,
// and the student's NAME gets it in upper case; "ż", "ó", "ł" and "ń" must be converted too, which
// a conversion of plain ASCII letters would miss.
TEST_P(RegistryOpsServerTest, SurnameSavedUpperCased) {
  Operation(30);
  M->mPRZYCZYNA_TXT->SetText("nowak-żółwińska");
  ASSERT_TRUE(M->btnZapiszClick()) << Msgs->Boxes().join('\n').toStdString();
  // The ID of the operation's row written by the save. A value above 0 shows that a row exists,
  // and it is the handle for reading that row back.
  const int id = M->GetRecordID();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Course("ACTION_CD", id), "30");
  EXPECT_EQ(Course("STUDENT_ID", id), StudentID);
  EXPECT_EQ(Course("ALBUM", id), "100501");
  EXPECT_EQ(Course("REASON_TXT", id), "nowak-żółwińska");
  EXPECT_EQ(Student("NAME"), "NOWAK-ŻÓŁWIŃSKA");
  EXPECT_FALSE(Student("CHANGE_TIME").isEmpty());
}

TEST_P(RegistryOpsServerTest, MajorDragsItsVector) {
  // Fixed values for the fields that travel with the major, so that the exact texts expected in
  // the update below do not depend on the demo data.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET SPC = 0, SPZ = 0, BRANCH = 1 WHERE ID = %1").arg(StudentID));
  Operation(31);
  auto* major = static_cast<TLigComboBox*>(M->FieldControl("TRANSF_MJR"));
  major->SelectItemByKey("2");
  ASSERT_GE(major->ItemIndex(), 0);
  // Cleared after the window is open, so the log holds the requests of the save and not those of
  // the preparation.
  ClearLog();
  ASSERT_TRUE(M->btnZapiszClick()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Course("TRANSF_MJR", M->GetRecordID()), "2");
  EXPECT_EQ(Course("FAC_TXT", M->GetRecordID()), "1");  // auto-filled from the student at save
  EXPECT_EQ(Student("MJR"), "2");
  QString update;
  for (const TLogged& l : Log())
    if (l.Body.contains("UPDATE E_STUDENTS", Qt::CaseInsensitive)) update = l.Body;
  // Only the major was chosen, yet the update has to carry the faculty, university, specialty and
  // branch fields as well, with the values the student already had. The order of the columns is
  // left open, since each text is searched for on its own.
  for (const char* f : {"FAC='1'", "UNV='1'", "SPC='0'", "SPZ='0'", "BRANCH='1'", "MJR='2'"})
    EXPECT_TRUE(update.contains(QLatin1String(f))) << f << " " << update.toStdString();
  // Request "07" goes with a change of the student's key, as AlbumKeyChange shows. A change of
  // major leaves the key alone, so none may be sent.
  EXPECT_TRUE(Log("07").isEmpty());
}

TEST_P(RegistryOpsServerTest, AlbumKeyChange) {
  // The order matters. The refused "12a" leaves album 100502 in place, and the second case needs
  // that album to find its student; after "100599" nobody would be found under the old number.
  struct {
    const char* Typed;
    bool Changed;
  } cases[] = {{"12a", false}, {"100599", true}};
  // The demo's second student (album 100502) changes its key.
  const QString id = IdOf("100502");
  for (const auto& c : cases) {
    Operation(32, "100502");
    M->eORDINAL_NO->SetText(c.Typed);
    // Yes to the question about changing a key field, in both cases. The first one is therefore
    // stopped by the check of the number and not by the user's answer.
    Msgs->Answers = {true};
    ClearLog();
    // A refused key change does not make the save fail: the call still returns true and the
    // operation's row is written. Only the student's album stays as it was.
    ASSERT_TRUE(M->btnZapiszClick()) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_GT(M->GetRecordID(), 0);  // the row stays in either case
    EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Zażądano zmiany jednego z pól kluczowych"));
    EXPECT_EQ(Log("07").isEmpty(), !c.Changed) << c.Typed;
    // Read through the ID taken before the loop, because the album itself is what changes.
    EXPECT_EQ(DirectValue(QStringLiteral("SELECT ALBUM FROM E_STUDENTS WHERE ID = %1").arg(id)).trimmed(),
              c.Changed ? "100599" : "100502")
        << c.Typed;
    // After a successful change the window's own student record must carry the new key as well.
    // With the old one its next read or write would look for album 100502.
    if (!c.Changed) EXPECT_TRUE(Msgs->Boxes().join('\n').contains("nie jest liczbą całkowitą"));
    else EXPECT_EQ(M->StudentRec()->Key(), "UNV='1' and ALBUM='100599' and DEGNO='1'");
    M->Free();
    M = nullptr;
    Msgs->Clear();
  }
}

// Operation 34 has one mode ("0") for two values ("2,1"), the state that the next test puts back
// when it ends. With lists that do not match, the save gives a warning and writes the operation's
// row but touches no student field, not even the first one.
TEST_P(RegistryOpsServerTest, ListsOutOfStepWriteNoStudentField) {
  const QString semno = Student("SEMNO"), yearno = Student("YEARNO");
  Operation(34);
  ClearLog();
  ASSERT_TRUE(M->btnZapiszClick());
  EXPECT_GT(M->GetRecordID(), 0);
  EXPECT_TRUE(Msgs->Of("warning").join('\n').contains("Definicja operacji ewidencyjnej jest błędna (MOD_ST_*)"));
  EXPECT_FALSE(Sent("UPDATE E_STUDENTS"));
  EXPECT_EQ(Student("SEMNO"), semno);
  EXPECT_EQ(Student("YEARNO"), yearno);
}

// Two fields with more modes or more values than fields: nothing of the
// student is written either; the lists in step write both fields.
TEST_P(RegistryOpsServerTest, MoreModesOrValuesThanFieldsWriteNoStudentField) {
  const QString semno = Student("SEMNO"), yearno = Student("YEARNO");
  // The written case sets SEMNO to 7. If the student already had 7, a written and an unwritten
  // field would look the same.
  ASSERT_NE(semno, "7");
  // Runs however the test ends, so a failed assertion does not leave the changed definition to
  // later tests. The cached dictionary is dropped too, or the changed lists would still be used
  // from memory.
  auto restore = qScopeGuard([this] {
    DirectOk("UPDATE E_ACTIONS_DEF SET MOD_ST_MODE = '0', MOD_ST_VALUE = '2,1' WHERE CD = 34");
    TPDictionary::Release();
  });
  // The case that writes comes last, because the others compare SEMNO and YEARNO with the values
  // read at the start. In "0,0,1" with "7,4,SEMNO" the modes and values agree with each other,
  // three and three, but there are just two fields; comparing only those two lists would not be
  // enough.
  const struct {
    const char *Modes, *Values;
    bool Written;
  } cases[] = {
      {"0,0,0", "7,4", false},
      {"0,0", "7,4,1", false},
      {"0,0,1", "7,4,SEMNO", false},
      {"0,0", "7,4", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Modes) + " / " + c.Values);
    DirectOk(QStringLiteral("UPDATE E_ACTIONS_DEF SET MOD_ST_FIELD = 'SEMNO,YEARNO', MOD_ST_MODE = '%1', "
                            "MOD_ST_VALUE = '%2' WHERE CD = 34")
                 .arg(QLatin1String(c.Modes), QLatin1String(c.Values)));
    // The definition is cached, so without this the window would be prepared from the lists of the
    // case before.
    TPDictionary::Release();
    Msgs->Clear();
    Operation(34);
    ClearLog();
    ASSERT_TRUE(M->btnZapiszClick());
    EXPECT_GT(M->GetRecordID(), 0) << "the operation's row is written in every case";
    EXPECT_EQ(Msgs->Of("warning").join('\n').contains("Definicja operacji ewidencyjnej jest błędna (MOD_ST_*)"),
              !c.Written);
    EXPECT_EQ(Sent("UPDATE E_STUDENTS"), c.Written);
    EXPECT_EQ(Student("SEMNO"), c.Written ? "7" : semno);
    EXPECT_EQ(Student("YEARNO"), c.Written ? "4" : yearno);
    M->Free();
    M = nullptr;
  }
}

TEST_P(RegistryOpsServerTest, MissingAndUnsafeCodeLists) {
  // The definition names a code list that does not exist. The window must still open, which
  // Operation itself expects, with an error that names the list and an empty combo.
  Operation(33);
  EXPECT_TRUE(Msgs->Of("error").join('\n').contains("[DIC_BRAKUJACY_SLOWNIK]"));
  EXPECT_EQ(M->cmbUWAGI->Items().Count(), 0);
  M->Free();
  M = nullptr;
  Msgs->Clear();
  // The text has a label and a table name, divided by "|". Here the table part carries a condition
  // and a comment mark, so it is not a plain identifier.
  DirectOk("UPDATE E_ACTIONS_DEF SET NOTES_DIC = 'Rodzaj|E_STUDENTS WHERE 1=1 --' WHERE CD = 33");
  TPDictionary::Release();
  // The code list is read while the window is prepared, so the log is cleared before Operation and
  // not before a save.
  ClearLog();
  Operation(33);
  EXPECT_TRUE(Msgs->Of("error").join('\n').contains("Skontaktuj się z administratorem"));
  // It is not enough that the combo stays empty: the text from the definition must not have been
  // sent to the server at all.
  EXPECT_FALSE(Sent("1=1"));
  EXPECT_EQ(M->cmbUWAGI->Items().Count(), 0);
}

TEST_P(RegistryOpsServerTest, RemovalSetsFinishDateAndResumptionClearsIt) {
  Script("28", "*", "OK{#}0{#}");
  Operation(4);
  // The date typed for the operation is what has to arrive in the student's FINISH_DATE.
  M->dpDATA_OD->SetIBDate("2026-03-15");
  M->cmbPRZYCZYNA->SelectItemByKey("1");
  // The unregistering from the semester's courses is offered; declined.
  QStringList offered;
  {
    // The responder answers modal windows only within this block. Declining the offer must not
    // undo the removal: the save still returns true, and the check after the block expects exactly
    // one window.
    UiTest::ModalResponder decline([&](TCustomForm& AForm) {
      offered << AForm.Caption();
      AForm.SetModalResult(mrCancel);
    });
    ASSERT_TRUE(M->btnZapiszClick()) << Msgs->Boxes().join('\n').toStdString();
  }
  EXPECT_EQ(offered.size(), 1);
  EXPECT_EQ(Student("FINISH_DATE").left(10), "2026-03-15");
  EXPECT_EQ(Student("STATUS"), "3");
  EXPECT_EQ(Course("REASON_DIC", M->GetRecordID()), "1");
  M->Free();
  M = nullptr;
  // Uses the state left by the removal above: the finish date is set and the status is 3.
  // Resumption has to clear the date and set status 2.
  Operation(12);
  ASSERT_TRUE(M->btnZapiszClick()) << Msgs->Boxes().join('\n').toStdString();
  // A database null may arrive as an empty text or as the word "null", so both count as no date.
  EXPECT_TRUE(Student("FINISH_DATE").isEmpty() || Student("FINISH_DATE") == "null");
  EXPECT_EQ(Student("STATUS"), "2");
}

TEST_P(RegistryOpsServerTest, DiplomaNumbers) {
  Operation(25);
  EXPECT_TRUE(M->pDiplomaNo->Visible());
  // The proposal follows the NextDiplomaNumber rule applied to the last number in the demo,
  // "12/2014".
  M->btnNextDiplomaNoClick();
  EXPECT_EQ(M->mPRZYCZYNA_TXT->Text(), "12/2015");
  // A number another student holds asks; No writes nothing.
  M->mPRZYCZYNA_TXT->SetText("12/007");
  // The average mark is a required field with a range. It is filled in and the limits are set, so
  // the save gets as far as the question about the number; otherwise the refusal below could come
  // from the mark.
  M->FieldControl("DEGREE_MARK")->SetText("4");
  TASettings()->MinMark = 2;
  TASettings()->MaxMark = 5;
  const QString before = DirectValue("SELECT COUNT(*) FROM E_STUDY_COURSE").trimmed();
  // No to using a number that another student holds. The save has to return false, and the
  // unchanged row count shows that it stopped before writing.
  Msgs->Answers = {false};
  EXPECT_FALSE(M->btnZapiszClick());
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Numer dyplomu 12/007 zajęty przez studenta"));
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDY_COURSE").trimmed(), before);
}

// The school name in the settings decides which fields are read-only, and the operation code
// matters too. The first variant locks the text only for code 1; the second locks the transfer
// fields for codes 1 and 25 and the faculty only for 25, and leaves code 10 open.
TEST_P(RegistryOpsServerTest, SchoolVariantsOfTheOperationWindow) {
  const QString school = TASettings()->SchoolName;
  // The settings may have existed before this test and may live on after it, so the name is put
  // back on every way out.
  auto restore = qScopeGuard([school] { TASettings()->SchoolName = school; });
  const QString variant1 = QStringLiteral("Uniwersytet Medyczny we Harlesku"), variant2 = QStringLiteral("VQZ Harlesk");
  struct {
    // A reference to the strings declared above, so those have to outlive the table.
    const QString& School;
    int Code;
    bool MemoReadOnly, TransferReadOnly, FacultyReadOnly;
  } cases[] = {
      {school, 1, false, false, false},   {school, 25, false, false, false}, {variant1, 1, true, false, false},
      {variant1, 25, false, false, false}, {variant2, 1, false, true, false}, {variant2, 25, false, true, true},
      {variant2, 10, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.School + " " + QString::number(c.Code)).toStdString());
    // Set before the window is made, so that its preparation already sees the school.
    TASettings()->SchoolName = c.School;
    Operation(c.Code);
    EXPECT_EQ(M->mPRZYCZYNA_TXT->ReadOnly(), c.MemoReadOnly);
    for (TLigComboBox* t : {M->cmbTRANSF_SSYS, M->cmbTRANSF_STYP, M->cmbTRANSF_FAC})
      EXPECT_EQ(t->ReadOnly(), c.TransferReadOnly) << t->Name().toStdString();
    EXPECT_EQ(M->cmbFAC_TXT->ReadOnly(), c.FacultyReadOnly);
    M->Free();
    M = nullptr;
  }
  // The first school's next number is the student's reserved one; "Anuluj" gives it back.
  TASettings()->SchoolName = variant1;
  // 0 stands for no reserved number. Starting from it, any other value below must come from the
  // button.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET DIPLOMA_NEW = 0 WHERE ID = %1").arg(StudentID));
  Operation(25);
  M->btnNextDiplomaNoClick();
  const QString reserved = Student("DIPLOMA_NEW");
  EXPECT_NE(reserved.toInt(), 0) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(M->mPRZYCZYNA_TXT->Text().trimmed(), reserved);
  // Taking the number has already written it to the student, before any save. Cancelling therefore
  // has to write the 0 back, or the number would stay reserved for a diploma that was never
  // recorded.
  M->btnAnulujClick();
  EXPECT_EQ(Student("DIPLOMA_NEW"), "0");
}

TEST_P(RegistryOpsServerTest, PersonalDataApplicationChecksThePesel) {
  // A well-formed number is saved without a question. "12345" is too short for a PESEL and asks:
  // No writes nothing, Yes saves it all the same.
  struct {
    const char* Pesel;
    bool Asked, Answer, Saved;
  } cases[] = {{"02270803624", false, false, true}, {"12345", true, false, false}, {"12345", true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Pesel);
    Msgs->Clear();
    // The first case queues a No although no question is expected. If one were asked, the save
    // would be refused and the case would fail.
    Msgs->Answers = {c.Answer};
    // Counted anew for each case, since the cases that save add a row that the next one has to
    // include.
    const QString before = DirectValue("SELECT COUNT(*) FROM E_STUDY_COURSE WHERE ACTION_CD = 200").trimmed();
    Operation(200);
    M->cmbSTUDY_PLACE->SetText(c.Pesel);
    EXPECT_EQ(M->btnZapiszClick(), c.Saved) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(Msgs->Boxes().join('\n').contains("Czy zapisać mimo tego?"), c.Asked);
    EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDY_COURSE WHERE ACTION_CD = 200").trimmed().toInt(),
              before.toInt() + (c.Saved ? 1 : 0));
    M->Free();
    M = nullptr;
  }
}

TEST_P(RegistryOpsServerTest, ExistingDiplomaOverwritten) {
  const QString id = DirectValue(QStringLiteral("SELECT ID FROM E_STUDY_COURSE WHERE STUDENT_ID = %1 AND ACTION_CD = 25")
                                     .arg(StudentID)).trimmed();
  DirectOk(QStringLiteral("DELETE FROM E_STUDY_COURSE WHERE STUDENT_ID = %1 AND ACTION_CD = 1").arg(StudentID));
  // Queued before Operation, because the question comes while the window is being prepared, not at
  // the save.
  Msgs->Answers = {false};  // No: overwrite the existing one
  Operation(25);
  // The answer has switched the window from adding to editing: it points at the existing row and
  // shows that row's number, not a new one.
  EXPECT_EQ(M->WinType, wtEdit);
  EXPECT_EQ(M->StudyCourseID, id);
  EXPECT_EQ(M->mPRZYCZYNA_TXT->Text(), "12/2014");
}

TEST_P(RegistryOpsServerTest, TabListsOperationsAndRecordsTheOutcome) {
  OpenWindow();
  W->pcZakladki->SetActivePage(W->tsStudyCourse);
  TEwdStudentTabs* t = W->StudentTabs();
  ASSERT_NE(t, nullptr);
  TLigGrid* g = t->ogStudyCourse;
  UiTest::ProcessEvents();
  EXPECT_GE(g->CachedRowsCurrent(), 4) << Msgs->Boxes().join('\n').toStdString();
  // The demo's applications: codes 1, 3, 200 and 35.
  const auto applications = [this](const char* AContributed) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDY_COURSE WHERE STUDENT_ID = %1 AND ACTION_CD IN "
                                      "(1, 3, 200, 35) AND CONTRIBUTED %2")
                           .arg(StudentID, QLatin1String(AContributed)))
        .trimmed()
        .toInt();
  };
  t->ocbOperacjePodania->SetItemIndex(2);  // podania rozpatrzone
  // The change handler is called by hand, as the other handlers in these tests are; it reads the
  // grid again with the chosen filter.
  t->ocbOperacjePodaniaChange();
  EXPECT_EQ(g->CachedRowsCurrent(), applications("<> 0"));
  // Keeps the comparison above from passing with two empty results.
  EXPECT_GE(g->CachedRowsCurrent(), 2);
  t->ocbOperacjePodania->SetItemIndex(3);  // podania nierozpatrzone
  t->ocbOperacjePodaniaChange();
  ASSERT_EQ(g->CachedRowsCurrent(), applications("= 0"));
  for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
    if (g->GetCell("ACTION_CD", r).trimmed() == "200") g->GoToDataRow(r);
  // The loop before moves only if it finds such a row and says nothing otherwise. Without this
  // check the outcome could be recorded on some other application.
  ASSERT_EQ(g->GetCurrentRowCell("ACTION_CD").trimmed(), "200");
  t->ogStudyCourseCurrentRowChange();
  EXPECT_TRUE(t->btnPozytywnie->Visible());
  // Kept before the click: with an outcome recorded, the application no longer meets the filter
  // for undecided ones and may not be the current row any more.
  const QString id = g->GetCurrentRowCell("ID").trimmed();
  t->btnPozytywnieClick();
  // A positive outcome is stored as 2; an undecided application has 0, as the filter above shows.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT CONTRIBUTED FROM E_STUDY_COURSE WHERE ID = %1").arg(id)).trimmed(), "2");
  EXPECT_FALSE(DirectValue(QStringLiteral("SELECT CHANGE_TIME FROM E_STUDY_COURSE WHERE ID = %1").arg(id)).trimmed().isEmpty());
  t->ocbOperacjePodania->SetItemIndex(0);
  t->ocbOperacjePodaniaChange();
  Grab(W, "tab-operations");
  // "Wykonaj" follows the definition's statuses: removal in 1 and 2, resumption in 1 and 5.
  t->ocbOperacje->SelectItemByKey("4");
  t->cbOperacjeChange();
  EXPECT_TRUE(t->btnExecuteEwdAction->Enabled());
  t->ocbOperacje->SelectItemByKey("12");
  t->cbOperacjeChange();
  // Together the two results fit one status. Removal is possible in 1 and 2, resumption in 1 and
  // 5; the button is on for the first and off for the second, so the student is in status 2.
  EXPECT_FALSE(t->btnExecuteEwdAction->Enabled());
  W->pcZakladki->SetActivePage(W->tsGroups);
  UiTest::ProcessEvents();
  EXPECT_GE(t->ogGroups->CachedRowsCurrent(), 1);
  Grab(W, "tab-groups");
}

// The operations' print publishes every selected operation as lists and
// the first one's and the student's own fields beside them; the groups
// show their university and semester by name, -1 as "Nie dotyczy".
TEST_P(RegistryOpsServerTest, TheOperationsPrintAndTheGroupsNames) {
  OpenWindow();
  W->pcZakladki->SetActivePage(W->tsStudyCourse);
  TEwdStudentTabs* t = W->StudentTabs();
  TLigGrid* g = t->ogStudyCourse;
  UiTest::ProcessEvents();
  ASSERT_GE(g->CachedRowsCurrent(), 2);
  const QString first = g->GetCell("ID", g->FixedRows()).trimmed(), second = g->GetCell("ID", g->FixedRows() + 1).trimmed();
  // Clears whatever was selected, so that the print gets exactly the two rows added below.
  g->DeselectAllRows();
  g->SelectedRows->Add(first);
  g->SelectedRows->Add(second);
  TVariableCUBE& cube = VariableCUBE();
  // The variables live in a global store. The group is removed on leaving, so that a later test
  // does not find this student's values.
  auto remove = qScopeGuard([&cube] { cube.RemoveVariablesInGroup(QStringLiteral("VARGRP_EWD_ACTION")); });
  QString templates;
  ASSERT_TRUE(t->PublishOperationVariables(templates)) << Msgs->Boxes().join('\n').toStdString();
  const auto lines = [&cube](const char* AName) {
    const TVariable* v = cube.FindVariable(QLatin1String(AName));
    QStringList out;
    // A variable that is missing or has no list gives an empty result here, which then fails the
    // size check instead of crashing.
    if (v && v->SL)
      for (int i = 0; i < v->SL->Count(); ++i) out << v->SL->Strings(i).trimmed();
    return out;
  };
  const auto text = [&cube](const char* AName) {
    const TVariable* v = cube.FindVariable(QLatin1String(AName));
    // The marker tells a variable that was never published from one published with an empty value.
    return v ? v->sValue().trimmed() : QStringLiteral("<none>");
  };
  const QStringList ordinals = lines("ORDINAL_NO");
  EXPECT_EQ(ordinals.size(), 2) << "both selected operations";
  const QString action = text("ACTION_CD");
  // One of the two operations supplies the single values. Either is accepted, because the order in
  // which the selected rows are read is not fixed here.
  EXPECT_TRUE(action == Course("ACTION_CD", first.toInt()) || action == Course("ACTION_CD", second.toInt()))
      << action.toStdString();
  EXPECT_EQ(templates,
            DirectValue(QStringLiteral("SELECT COALESCE(PRINT_TEMPLATES, '') FROM E_ACTIONS_DEF WHERE CD = %1").arg(action)).trimmed());
  EXPECT_EQ(text("ALBUM"), "100501");
  EXPECT_EQ(text("NAME"), Student("NAME"));
  EXPECT_NE(cube.FindVariable(QStringLiteral("STD_BIRTH_DATE")), nullptr);

  W->pcZakladki->SetActivePage(W->tsGroups);
  UiTest::ProcessEvents();
  TLigGrid* groups = t->ogGroups;
  // Finds the row again on each call, because the refresh below may put it in another place. The
  // callers assert that it is not -1 before they use it.
  const auto row = [groups] {
    for (int r = groups->FixedRows(); r < groups->FixedRows() + groups->CachedRowsCurrent(); ++r)
      if (groups->GetCell("GRP_CD", r).trimmed() == "INF1A") return r;
    return -1;
  };
  ASSERT_GE(row(), 0);
  const auto sems = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_SEM"));
  ASSERT_NE(sems, nullptr);
  // The expected name comes from the dictionary by the code in the cell, so the test holds for
  // either database's own list of semesters.
  const QString semName = sems->GetByID(groups->GetCell("SEM", row()).trimmed().toInt())->Name.trimmed();
  ASSERT_FALSE(semName.isEmpty());
  EXPECT_EQ(groups->GetCellDisplayText("SEM", row()).trimmed(), semName);
  EXPECT_NE(groups->GetCellDisplayText("DUNV", row()).trimmed(), "1") << "a code where a name belongs";
  EXPECT_FALSE(groups->GetCellDisplayText("DUNV", row()).trimmed().isEmpty());
  DirectOk("UPDATE D_STDGRP SET SEM = -1 WHERE UNV = 1 AND ALBUM = 100501 AND DEGNO = 1 AND GRP_CD = 'INF1A'");
  groups->Refresh();
  UiTest::ProcessEvents();
  ASSERT_GE(row(), 0);
  EXPECT_EQ(groups->GetCellDisplayText("SEM", row()).trimmed(), "Nie dotyczy");
}

TEST_P(RegistryOpsServerTest, TriggersOfAnEditSave) {
  // Fixed answers for two server requests that the operations started below may send, so that the
  // test does not depend on what the server would really reply.
  Script("27", "*", "OK{#}1{#}0{#}0{#}0{#}");
  Script("28", "*", "OK{#}0{#}");
  // No to any question without a queued answer, so a question that comes up unexpectedly is
  // declined.
  Msgs->DefaultAnswer = false;
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET STATUS = 5 WHERE ID = %1").arg(StudentID));
  // Two ways to leave NEW_VALUE open, an empty text here and a null in the next line. Both have to
  // match any new value, and the operation then gets the value from the student's record.
  DirectOk("INSERT INTO E_TRIGGERS (FIELD, OLD_VALUE, NEW_VALUE, ACTION_CD) VALUES ('NAME', '', '', 30)");
  DirectOk("INSERT INTO E_TRIGGERS (FIELD, OLD_VALUE, NEW_VALUE, ACTION_CD) VALUES ('PESEL', '', NULL, 200)");
  auto dropTriggers = qScopeGuard([this] { DirectOk("DELETE FROM E_TRIGGERS WHERE FIELD IN ('NAME', 'PESEL')"); });
  OpenWindow();
  // 5 -> 7 (two triggers: the user chooses), the surname and the PESEL.
  W->StudRec()->SetValue("STATUS", "7");
  W->StudRec()->SetValue("NAME", "NOWAKOWSKA");
  W->StudRec()->SetValue("PESEL", "02270803624");
  QStringList opened;
  bool hidden = true;
  int chooser = 0;
  // Called for each modal window while RunTriggers is still running. It takes the first item in
  // the chooser, saves an operation window, and cancels anything else.
  UiTest::ModalResponder answer([&](TCustomForm& AForm) {
    if (auto* c = dynamic_cast<TfrmChooseAction*>(&AForm)) {
      ++chooser;
      c->lbActions->SetItemIndex(0);
      c->SetModalResult(mrOk);
      return;
    }
    auto* m = dynamic_cast<TfrmEwidencjaMonits*>(&AForm);
    if (!m) {
      AForm.SetModalResult(mrCancel);  // the leave's offer to unregister
      return;
    }
    opened << QString::number(m->ActionCD) + ":" + m->InvokedField + "=" + m->InvokedValue;
    // Stays true only if the student window was hidden at every operation; one visible moment
    // turns it to false for good.
    hidden = hidden && !W->Visible();
    m->btnZapiszClick();
  });
  EXPECT_TRUE(W->StudentTabs()->RunTriggers());
  // Only the status has two triggers that match. The surname and the PESEL have one each, so they
  // must open their operation without asking.
  EXPECT_EQ(chooser, 1);
  ASSERT_EQ(opened.size(), 3) << opened.join(',').toStdString();
  // The chooser's first item may be either of the two operations, depending on the order in which
  // the triggers are read. Both get the same invoked field and value.
  EXPECT_TRUE(opened[0] == "12:STATUS=7" || opened[0] == "10:STATUS=7") << opened[0].toStdString();
  EXPECT_EQ(opened[1], "30:NAME=NOWAKOWSKA");  // no NEW_VALUE: the record's value
  EXPECT_EQ(opened[2], "200:PESEL=02270803624");
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(W->Visible());
  // The values were set in the window's record only and the record itself is not saved here, so
  // finding them in the database shows that the operations wrote them.
  EXPECT_EQ(Student("NAME"), "NOWAKOWSKA");
  EXPECT_EQ(Student("PESEL"), "02270803624");
}

// Takes each of the four information lists through the same cycle: add, edit, delete. They share
// one table and are told apart by KIND, so the counts are always taken for one student and one
// kind.
TEST_P(RegistryOpsServerTest, InformationListsAddEditAndDelete) {
  OpenWindow();
  W->pcZakladki->SetActivePage(W->tsStudyCourse);
  TEwdStudentTabs* t = W->StudentTabs();
  ASSERT_EQ(t->InfoLists.size(), 4u);
  for (auto& list : t->InfoLists) {
    const int kind = list->Kind().Kind;
    SCOPED_TRACE(kind);
    t->pcStudyCourse->SetActivePage(list->Page);
    TLigGrid* g = list->Grid;
    // The page has to be shown and its grid read before the row count means anything.
    SettleGrid(g);
    const int before = g->CachedRowsCurrent();
    EXPECT_EQ(QString::number(before),
              DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENT_INFO WHERE STUD_ID = %1 AND KIND = %2")
                              .arg(StudentID)
                              .arg(kind))
                  .trimmed());
    Grab(W, QStringLiteral("tab-info-%1").arg(kind));
    // Added without a date: no DATE1; the navigator offers the post.
    list->Start(wtAdd);
    EXPECT_TRUE(list->Nav->Button(onbPost)->Enabled());
    // Adding and posting exclude each other: while a row is being entered, only the post is
    // offered, and after the post it is disabled again.
    EXPECT_FALSE(list->Nav->Button(onbInsert)->Enabled());
    list->Memo[0]->SetText(QStringLiteral("  Opis próbny  "));
    ASSERT_TRUE(list->Post()) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_FALSE(list->Nav->Button(onbPost)->Enabled());
    // The post does not hand back an ID, so the new row is taken to be the one with the highest ID
    // for this student and kind.
    const QString id = DirectValue(QStringLiteral("SELECT MAX(ID) FROM E_STUDENT_INFO WHERE STUD_ID = %1 AND KIND = %2")
                                       .arg(StudentID)
                                       .arg(kind))
                           .trimmed();
    const auto column = [&](const char* AColumn) {
      return DirectValue(QStringLiteral("SELECT %1 FROM E_STUDENT_INFO WHERE ID = %2").arg(QLatin1String(AColumn), id))
          .trimmed();
    };
    EXPECT_EQ(column("DESCR1"), "Opis próbny");
    EXPECT_TRUE(column("DATE1").isEmpty() || column("DATE1") == "null") << column("DATE1").toStdString();
    EXPECT_FALSE(column("CREATE_TIME").isEmpty());
    // The post has to read the grid again by itself; the test does not refresh it.
    ASSERT_EQ(g->CachedRowsCurrent(), before + 1);
    // Edited: KIND and STUD_ID stay.
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      if (g->GetCell("ID", r).trimmed() == id) g->GoToDataRow(r);
    ASSERT_EQ(g->GetCurrentRowCell("ID").trimmed(), id);
    list->Start(wtEdit);
    list->Memo[0]->SetText(QStringLiteral("Opis zmieniony"));
    ASSERT_TRUE(list->Post());
    EXPECT_EQ(column("DESCR1"), "Opis zmieniony");
    // An edit must not lose the two columns that tie the row to its list and its student, or the
    // row would vanish from the list.
    EXPECT_EQ(column("KIND"), QString::number(kind));
    EXPECT_EQ(column("STUD_ID"), StudentID);
    // Deleted after the question.
    for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
      if (g->GetCell("ID", r).trimmed() == id) g->GoToDataRow(r);
    Msgs->Answers = {true};
    list->Delete();
    // Reading a column of a row that is gone gives an empty text, so this shows that the row was
    // deleted from the table and not just from the grid.
    EXPECT_TRUE(column("ID").isEmpty());
    EXPECT_EQ(g->CachedRowsCurrent(), before);
  }
  t->pcStudyCourse->SetActivePage(t->InfoLists[1]->Page);
  UiTest::ProcessEvents();
  Grab(W, "tab-circles");
}

TEST_P(RegistryOpsServerTest, GroupsAddedInOneTransaction) {
  QStringList calls;
  WriteGroupsThroughTheTest(calls);
  // SEM -1 marks a membership that belongs to every semester. The row below belongs to an older
  // one and must stay out of a list opened for 20251.
  DirectOk("INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) VALUES (1, 100501, 1, -1, 'WSZ')");
  DirectOk("INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) VALUES (1, 100501, 1, 20242, 'STARA')");
  OpenWindow(QStringLiteral("20251"));
  W->pcZakladki->SetActivePage(W->tsGroups);
  TEwdStudentTabs* t = W->StudentTabs();
  SettleGrid(t->ogGroups);
  // The semester's rows and those of every semester, not the older one.
  EXPECT_EQ(QString::number(t->ogGroups->CachedRowsCurrent()), Members("SEM IN (20251, -1)"));
  EXPECT_FALSE(t->bbAddToGroups->Enabled());  // the hint only
  // In the first case the spaces around the codes are dropped and each code is added for the
  // window's semester. In the second GRD is written, ZLA is refused, GRE is not tried any more,
  // and the rollback takes GRD away again, so the count does not change.
  struct {
    const char* Codes;
    const char* Calls;
    int Added;
  } cases[] = {
      {" GRA ,  GRB,GRC ", "GRA@20251,GRB@20251,GRC@20251", 3},
      {"GRD, ZLA, GRE", "GRD@20251,ZLA@20251", 0},  // refused: none of them stays
  };
  for (const auto& c : cases) {
    calls.clear();
    const int before = Members("1=1").toInt();
    // Puts away the hint shown in the field, as entering it would. While only the hint is there,
    // the add button is disabled.
    t->ShowGroupHint(false);
    t->opfGroupCode->SetText(c.Codes);
    t->bbAddToGroupsClick();
    EXPECT_EQ(calls.join(','), c.Calls);
    EXPECT_EQ(Members("1=1").toInt(), before + c.Added) << c.Codes;
    // After either outcome the field is back to its hint, and the same codes cannot be added again
    // by another click.
    EXPECT_FALSE(t->bbAddToGroups->Enabled());
  }
  EXPECT_EQ(Members("GRP_CD IN ('GRD', 'GRE')"), "0");
  // Removal of the current membership after the question.
  for (int r = t->ogGroups->FixedRows(); r < t->ogGroups->FixedRows() + t->ogGroups->CachedRowsCurrent(); ++r)
    if (t->ogGroups->GetCell("GRP_CD", r).trimmed() == "GRB") t->ogGroups->GoToDataRow(r);
  ASSERT_EQ(t->ogGroups->GetCurrentRowCell("GRP_CD").trimmed(), "GRB");
  Msgs->Answers = {true};
  t->onGroupsButtonClick(onbDelete);
  EXPECT_EQ(Members("GRP_CD = 'GRB'"), "0");
  // The row next to it stays: the delete takes the current membership and not the whole batch
  // added with it.
  EXPECT_EQ(Members("GRP_CD = 'GRA'"), "1");
}

TEST_P(RegistryOpsServerTest, GroupsWithoutASemesterAskItAndAnAbortAddsNone) {
  QStringList calls;
  int written = 0;
  bool abort = false;
  // The user's abort in the progress window, answered Yes, after the first row.
  WriteGroupsThroughTheTest(calls, [&] {
    // Without abort the count is not even touched; with it, the click comes after the first
    // written row and not again. The click opens a question, which the responder below answers
    // with Yes.
    if (!abort || ++written != 1) return;
    ASSERT_NE(ProgressWindow(), nullptr);
    ProgressWindow()->btnAbortClick(nullptr);
  });
  DirectOk("INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) VALUES (1, 100501, 1, 20242, 'DAWNA')");
  OpenWindow();
  W->pcZakladki->SetActivePage(W->tsGroups);
  UiTest::ProcessEvents();
  TEwdStudentTabs* t = W->StudentTabs();
  SettleGrid(t->ogGroups);
  // Opened from the register: every semester's memberships.
  EXPECT_EQ(QString::number(t->ogGroups->CachedRowsCurrent()), Members("1=1"));
  int asked = 0, abortAsked = 0;
  int choose = 0;  // the item chosen in the semester dialog; -1 cancels
  // Recognises the windows by their class names: the abort's question, the semester dialog, and
  // anything else, which is cancelled.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (AForm.ClassName() == u"TfrmMonit") {  // the abort's question: Yes
      ++abortAsked;
      AForm.SetModalResult(mrYes);
      return;
    }
    auto* combo = dynamic_cast<TLigComboBox*>(AForm.FindComponent(QStringLiteral("cbDict")));
    if (AForm.ClassName() != u"TfrmDialogDictCombo" || !combo) {
      AForm.SetModalResult(mrCancel);
      return;
    }
    ++asked;
    // The first item stands for no particular semester, so choosing index 0 has to arrive at the
    // writer as semester -1 ("GRX@-1").
    EXPECT_EQ(combo->Items()[0], "Nie dotyczy");
    if (choose < 0) {
      AForm.SetModalResult(mrCancel);
      return;
    }
    combo->SetItemIndex(choose);
    AForm.SetModalResult(mrOk);
  });
  struct {
    const char* Case;
    const char* Codes;
    int Choose;
    bool Abort;
    const char* Calls;
    int Added;
  } cases[] = {
      {"\"Nie dotyczy\"", "GRX, GRY", 0, false, "GRX@-1,GRY@-1", 2},
      {"aborted after the first of three", "GRP1, GRP2, GRP3", 0, true, "GRP1@-1", 0},
      {"dialog cancelled", "GRZ", -1, false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    calls.clear();
    asked = abortAsked = 0;
    choose = c.Choose;
    abort = c.Abort;
    // The abort is tied to the first written row of a case, so the count has to start again with
    // each one.
    written = 0;
    const int before = Members("1=1").toInt();
    t->ShowGroupHint(false);
    t->opfGroupCode->SetText(QLatin1String(c.Codes));
    t->bbAddToGroupsClick();
    // One question for the whole batch: with "GRX, GRY" both codes get the semester chosen once.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(abortAsked, c.Abort ? 1 : 0);
    // Aborting after GRP1 means that GRP2 and GRP3 never reach the writer, and a cancelled dialog
    // means that no code does. Neither may leave a row behind, as the next check shows.
    EXPECT_EQ(calls.join(','), c.Calls);
    EXPECT_EQ(Members("1=1").toInt(), before + c.Added);
    // The progress window must be gone after each ending: finished, aborted or never begun.
    EXPECT_EQ(ProgressWindow(), nullptr);
  }
  EXPECT_EQ(Members("GRP_CD IN ('GRX', 'GRY') AND SEM = -1"), "2");
  EXPECT_EQ(Members("GRP_CD LIKE 'GRP%'"), "0");
}

// Runs each test of this fixture twice, with false and true, once on either database. It covers
// tests registered under this fixture's name only; the fixtures below need their own line.
INSTANTIATE_TEST_SUITE_P(Db, RegistryOpsServerTest, ::testing::Bool(), LoggedInTest::Name);

// The practices sub-tab of the demo student, opened in edit mode and shown.
class PracticesTabTest : public RegistryOpsServerTest {
protected:
  TEwdPractices* Open() {
    OpenWindow();
    W->pcZakladki->SetActivePage(W->tsStudyCourse);
    // The tabs own the practices object, so the pointer is good only as long as W lives.
    TEwdPractices* p = W->StudentTabs()->Practices.get();
    W->StudentTabs()->pcStudyCourse->SetActivePage(p->Page);
    UiTest::ProcessEvents();
    return p;
  }
  int Count() { return DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_PRACTICES WHERE STUD_ID = %1").arg(StudentID)).trimmed().toInt(); }
  QString Column(const char* AColumn, const QString& AID) {
    return DirectValue(QStringLiteral("SELECT %1 FROM E_PRACTICES WHERE ID = %2").arg(QLatin1String(AColumn), AID)).trimmed();
  }
  void GoTo(TLigGrid* AGrid, const char* AColumn, const QString& AValue) {
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      if (AGrid->GetCell(QLatin1String(AColumn), r).trimmed() == AValue) AGrid->GoToDataRow(r);
    // Guards against a value that no row has. A failed assertion here leaves just this helper, and
    // the calling test goes on unless it checks for itself.
    ASSERT_EQ(AGrid->GetCurrentRowCell(QLatin1String(AColumn)).trimmed(), AValue);
    // What a click on the row does.
    W->StudentTabs()->Practices->CurrentRowChange();
  }
  void TearDown() override {
    // A hook set by a test may hold that test's data, so it is removed before the windows are
    // taken down.
    EditFirmHook = nullptr;
    RegistryOpsServerTest::TearDown();
  }
};

TEST_P(PracticesTabTest, ListsAddsEditsAndDeletes) {
  TEwdPractices* p = Open();
  TLigGrid* g = p->ogPractices;
  const int before = Count();
  // At least two, because the steps below need a practice with a firm and one without.
  ASSERT_GE(before, 2);
  EXPECT_EQ(g->CachedRowsCurrent(), before);
  // The demo practice at its firm shows the firm; one without a firm shows dashes.
  GoTo(g, "CONTRACT_NO", QStringLiteral("UP/12/2025"));
  EXPECT_EQ(p->lFirmName->Caption(), "Biuro Projektowe Cyrkiel") << Msgs->Boxes().join(u'\n').toStdString();
  EXPECT_EQ(p->lBossName->Caption(), "Maria Cyrklewska");
  EXPECT_EQ(p->eCarer->Text(), QString::fromUtf8("mgr inż. Piotr Rysik"));
  EXPECT_EQ(p->ocbPractKindLU->Text(), "STAZ");
  GoTo(g, "FIRM_ID", QStringLiteral("0"));
  EXPECT_EQ(p->lFirmName->Caption(), "- - -");
  Grab(W, "tab-practices");

  // A new practice without a mark, semester or firm: the first items and firm 0.
  p->Start(wtAdd);
  EXPECT_TRUE(p->Nav->Button(onbPost)->Enabled());
  EXPECT_TRUE(p->Nav->Button(onbAbort)->Enabled());
  // The start date is today by default, as DATE_FROM shows below, and the end has to be later than
  // that; see RefusedPostsWriteNothing.
  p->odpDateTo->SetDateTime(TDateTime::FromQDate(QDate::currentDate().addDays(14)));
  // The apostrophe has to survive being written into SQL. It is compared once after the insert and
  // again after the edit, where the field is written without having been touched.
  p->eContractNo->SetText(QStringLiteral("UP/O'Brien/1"));
  p->eZaliczono->SetText(QStringLiteral("80"));
  p->ocbPractTargets->SelectItemByKey(QStringLiteral("2"));
  ASSERT_TRUE(p->Post()) << Msgs->Boxes().join('\n').toStdString();
  ASSERT_EQ(Count(), before + 1);
  const QString id = DirectValue(QStringLiteral("SELECT MAX(ID) FROM E_PRACTICES WHERE STUD_ID = %1").arg(StudentID)).trimmed();
  EXPECT_EQ(Column("CONTRACT_NO", id), "UP/O'Brien/1");
  EXPECT_EQ(Column("FIRM_ID", id), "0");
  EXPECT_EQ(Column("TARGET", id), "2");
  EXPECT_EQ(Column("ZALICZONO", id), "80");
  EXPECT_EQ(Column("ZREALIZOWANO", id), "0");
  // Compared with the combos' own first keys, not with fixed values, because each database has its
  // own code lists.
  EXPECT_EQ(Column("MARK", id), p->ocbPractMark->GetKey(0).trimmed());
  EXPECT_EQ(Column("SEMNO", id), p->cbSemno->GetKey(0).trimmed());
  EXPECT_EQ(Column("DATE_FROM", id).left(10), QDate::currentDate().toString(Qt::ISODate));
  EXPECT_FALSE(Column("CREATE_TIME", id).isEmpty());
  EXPECT_EQ(g->CachedRowsCurrent(), before + 1);

  // Edited: the carer and the supplement mark change, the student stays.
  GoTo(g, "ID", id);
  p->Start(wtEdit);
  p->eCarer->SetText(QStringLiteral("dr Anna Nowak"));
  p->cbSuplementPract->SetChecked(false);
  ASSERT_TRUE(p->Post()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Column("CARER_NAME", id), "dr Anna Nowak");
  EXPECT_FALSE(Char2Bool(Column("SUPLEMENT", id)));
  EXPECT_EQ(Column("STUD_ID", id), StudentID);
  EXPECT_EQ(Column("CONTRACT_NO", id), "UP/O'Brien/1");
  EXPECT_FALSE(Column("CHANGE_TIME", id).isEmpty());

  // Deleted after the question; "No" keeps it.
  GoTo(g, "ID", id);
  Msgs->Answers = {false};
  p->Delete();
  EXPECT_EQ(Count(), before + 1);
  Msgs->Answers = {true};
  p->Delete();
  EXPECT_EQ(Count(), before);
  EXPECT_EQ(g->CachedRowsCurrent(), before);
}

TEST_P(PracticesTabTest, RefusedPostsWriteNothing) {
  TEwdPractices* p = Open();
  const int before = Count();
  // The end has to be strictly later than the start: today to today is refused, as is an end three
  // days earlier. A missing end date is refused in the same way.
  struct {
    const char* Case;
    int ToDays;  // the end date after today
    bool ClearTo;
  } cases[] = {{"same day", 0, false}, {"end before start", -3, false}, {"no end date", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    Msgs->Clear();
    p->Start(wtAdd);
    p->odpDateTo->SetDateTime(TDateTime::FromQDate(QDate::currentDate().addDays(c.ToDays)));
    if (c.ClearTo) p->odpDateTo->SetIBDate(QString());
    EXPECT_FALSE(p->Post());
    EXPECT_TRUE(Msgs->Of("warning").join('\n').contains(QString::fromUtf8("Niepoprawne dane praktyki!")))
        << Msgs->Boxes().join('\n').toStdString();
    // A refused post keeps the tab in add mode so the user can correct the entry. That is why each
    // case ends with Abort before the next one starts.
    EXPECT_EQ(p->EditMode(), wtAdd);
    EXPECT_EQ(Count(), before);
    p->Abort();
  }
  // Hours that are not a whole number are refused by the field's check.
  Msgs->Clear();
  p->Start(wtAdd);
  // Good dates, so that "12a" in the hours is the only reason left to refuse.
  p->odpDateTo->SetDateTime(TDateTime::FromQDate(QDate::currentDate().addDays(7)));
  p->eZrealizowano->SetText(QStringLiteral("12a"));
  EXPECT_FALSE(p->Post());
  EXPECT_EQ(p->EditMode(), wtAdd);
  EXPECT_EQ(Count(), before);
  p->Abort();
}

TEST_P(PracticesTabTest, WeekLengthPostsWithoutDates) {
  // Set before the tab is opened, because the layout depends on it: no date fields, and another
  // caption for the number that otherwise means hours.
  TASettings()->StudPractMode = TStudPractMode::vadWeekLength;
  auto restore = qScopeGuard([] { TASettings()->StudPractMode = TStudPractMode::vadWithDates; });
  TEwdPractices* p = Open();
  ASSERT_TRUE(p->WeekLength());
  EXPECT_FALSE(p->odpDateFrom->Visible());
  EXPECT_EQ(p->eZaliczono->Caption(), QString::fromUtf8("Długość praktyki :"));
  // The rows' cells are read into the columns the layout keeps, shown or not.
  GoTo(p->ogPractices, "CONTRACT_NO", QStringLiteral("UP/12/2025"));
  EXPECT_EQ(p->ogPractices->GetCurrentRowCell(QStringLiteral("ZALICZONO")).trimmed(), "160");
  EXPECT_EQ(p->ogPractices->GetCurrentRowCell(QStringLiteral("TARGET")).trimmed(), "1");
  EXPECT_EQ(p->eZaliczono->Text(), "160");
  const int before = Count();
  p->Start(wtAdd);
  p->eZaliczono->SetText(QStringLiteral("4"));
  p->eZrealizowano->SetText(QStringLiteral("160"));
  // No dates were entered, and none can be in this layout, so the rule that the end follows the
  // start must not stop this post. The start stays empty in the database.
  ASSERT_TRUE(p->Post()) << Msgs->Boxes().join('\n').toStdString();
  ASSERT_EQ(Count(), before + 1);
  const QString id = DirectValue(QStringLiteral("SELECT MAX(ID) FROM E_PRACTICES WHERE STUD_ID = %1").arg(StudentID)).trimmed();
  EXPECT_TRUE(IsEmptyOrNULL(Column("DATE_FROM", id))) << Column("DATE_FROM", id).toStdString();
  EXPECT_EQ(Column("ZALICZONO", id), "4");
  EXPECT_EQ(Column("ZREALIZOWANO", id), "160");
  Grab(W, "tab-practices-weeks");
}

TEST_P(PracticesTabTest, KindCombosAndFirmEdit) {
  TEwdPractices* p = Open();
  GoTo(p->ogPractices, "CONTRACT_NO", QStringLiteral("UP/12/2025"));
  p->Start(wtEdit);
  // The beginning of a name chooses the first kind that begins with it; both combos follow.
  p->ocbPractKind->SetText(QStringLiteral("prak"));
  // The exit handler does the matching, so it has to be called after the text is set. "prak" finds
  // kind 1, and the short-code combo moves along to "PED".
  p->ocbPractKindExit();
  EXPECT_EQ(p->ocbPractKind->SelectedKey().trimmed(), "1");
  EXPECT_EQ(p->ocbPractKindLU->Text(), "PED");
  p->ocbPractKind->SetText(QStringLiteral("xyz"));
  p->ocbPractKindExit();
  EXPECT_TRUE(Msgs->Of("warning").contains(QString::fromUtf8("Wpisano nieprawidłowy rodzaj praktyki.")));
  // An unknown name is answered with a warning and the last good choice comes back; the field is
  // not left empty.
  EXPECT_EQ(p->ocbPractKind->SelectedKey().trimmed(), "1");
  p->ocbPractKindLU->SetText(QStringLiteral("staz"));
  p->ocbPractKindLUExit();
  // The short code is matched without regard to case ("staz" finds "STAZ"), and this time the name
  // combo follows the code combo.
  EXPECT_EQ(p->ocbPractKind->SelectedKey().trimmed(), "2");
  p->ocbPractKindLU->SetText(QStringLiteral("NOPE"));
  p->ocbPractKindLUExit();
  EXPECT_TRUE(Msgs->Of("warning").contains(QString::fromUtf8("Podano nieprawidłowy kod rodzaju praktyki.")));
  EXPECT_EQ(p->ocbPractKindLU->SelectedKey().trimmed(), "2");
  // The firm window's answer shows in the workplace labels.
  const QString firm = p->ogPractices->GetCurrentRowCell(QStringLiteral("FIRM_ID")).trimmed();
  // Stands in for the firm window. It receives the practice's firm, checks that it is the right
  // one, and returns changed data with true, as after a confirmed edit.
  EditFirmHook = [firm](TComponent*, TPickedFirm& AFirm) {
    EXPECT_EQ(AFirm.ID, firm);
    AFirm = {firm, QStringLiteral("Cyrkiel Nowy"), QStringLiteral("ul. Nowa 1"), QStringLiteral("Ewa Nowa")};
    return true;
  };
  ASSERT_TRUE(p->btnFirmEdit->Enabled());
  p->btnFirmEditClick();
  EXPECT_EQ(p->lFirmName->Caption(), "Cyrkiel Nowy");
  EXPECT_EQ(p->lFAdress->Caption(), "ul. Nowa 1");
  EXPECT_EQ(p->lBossName->Caption(), "Ewa Nowa");
  p->Abort();
}

TEST_P(PracticesTabTest, RowsWithoutACurrentKindKeepTheirKind) {
  DirectOk(QStringLiteral("INSERT INTO E_PRACTICES (STUD_ID, KIND, FIRM_ID, CONTRACT_NO) VALUES (%1, NULL, 0, 'BEZ')").arg(StudentID));
  DirectOk(QStringLiteral("INSERT INTO E_PRACTICES (STUD_ID, KIND, FIRM_ID, CONTRACT_NO) VALUES (%1, 3, 0, 'ARCH')").arg(StudentID));
  TEwdPractices* p = Open();
  // Neither row has a kind that the combos offer: one has null, the other has 3. After a save that
  // leaves the combos alone, null becomes 0 and 3 stays 3; taking the empty combo at its word
  // would wipe out the 3.
  struct {
    const char* Contract;
    const char* Kept;  // KIND after an edit that leaves the combos alone
  } cases[] = {{"BEZ", "0"}, {"ARCH", "3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Contract);
    // From a row with a kind: nothing of it stays in the combos.
    GoTo(p->ogPractices, "CONTRACT_NO", QStringLiteral("UP/12/2025"));
    ASSERT_EQ(p->ocbPractKindLU->Text(), "STAZ");
    GoTo(p->ogPractices, "CONTRACT_NO", QLatin1String(c.Contract));
    // The combos must be cleared when the row changes. If "STAZ" from the row before stayed in
    // them, the save below would write that kind to this practice.
    EXPECT_EQ(p->ocbPractKind->ItemIndex(), -1);
    EXPECT_EQ(p->ocbPractKindLU->ItemIndex(), -1);
    EXPECT_TRUE(p->ocbPractKind->Text().trimmed().isEmpty()) << p->ocbPractKind->Text().toStdString();
    const QString id = p->ogPractices->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
    p->Start(wtEdit);
    // The rows were inserted without dates, and a post without them is refused, so they are filled
    // in here.
    p->odpDateFrom->SetIBDate(QStringLiteral("2025-03-01"));
    p->odpDateTo->SetIBDate(QStringLiteral("2025-03-20"));
    ASSERT_TRUE(p->Post()) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(Column("KIND", id), c.Kept);
    EXPECT_EQ(Column("DATE_TO", id).left(10), "2025-03-20");
  }
}

TEST_P(PracticesTabTest, SupplementGlyphAndTheEditedRow) {
  TEwdPractices* p = Open();
  TLigGrid* g = p->ogPractices;
  // Opens the editor of the supplement cell in the current row, which is what a click on the glyph
  // leads to.
  const auto clickGlyph = [g] { g->ShowCellEditor(g->OrderOnGridByColName(QStringLiteral("SUPLEMENT")), g->CurrentRow()); };
  GoTo(g, "CONTRACT_NO", QStringLiteral("UP/12/2025"));
  const QString edited = g->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  // The starting point has to be a set mark, since the click is expected to turn it off.
  ASSERT_TRUE(Char2Bool(Column("SUPLEMENT", edited)));
  // Browsing: the glyph stays as the database has it.
  clickGlyph();
  EXPECT_TRUE(Char2Bool(g->GetCurrentRowCell(QStringLiteral("SUPLEMENT")).trimmed()));
  EXPECT_TRUE(p->cbSuplementPract->Checked());
  // Editing: the glyph and "Do suplementu:" follow the click, the post writes it.
  p->Start(wtEdit);
  clickGlyph();
  EXPECT_FALSE(Char2Bool(g->GetCurrentRowCell(QStringLiteral("SUPLEMENT")).trimmed()));
  EXPECT_FALSE(p->cbSuplementPract->Checked());
  p->eCarer->SetText(QStringLiteral("dr Ewa Lis"));
  // Moving to another row meanwhile: its glyph stays, and the post writes the edited row.
  GoTo(g, "FIRM_ID", QStringLiteral("0"));
  const QString other = g->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  ASSERT_NE(other, edited);
  const QString otherCarer = Column("CARER_NAME", other), otherSupplement = g->GetCurrentRowCell(QStringLiteral("SUPLEMENT"));
  clickGlyph();
  EXPECT_EQ(g->GetCurrentRowCell(QStringLiteral("SUPLEMENT")), otherSupplement);
  // The post belongs to the row on which the editing began, not to the current one. The carer
  // typed there has to reach that row, and the other row's carer must stay the same.
  ASSERT_TRUE(p->Post()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Column("CARER_NAME", edited), "dr Ewa Lis");
  EXPECT_FALSE(Char2Bool(Column("SUPLEMENT", edited)));
  EXPECT_EQ(Column("CARER_NAME", other), otherCarer);
}

// The template chooser's moment: what the printout's group holds then.
class TCapturingChooser : public IReportsChooser {
public:
  // Cancelled, with no report selected, so nothing is printed. The capturing is done in the
  // factory that makes this object, since the variables exist only while the chooser is being
  // asked for.
  int PrintWOQ() override { return mrCancel; }
  int ShowModal() override { return mrCancel; }
  int SelectedReportsCount() const override { return 0; }
  QString SelTemplID(int) const override { return QString(); }
  QString SelTemplName(int) const override { return QString(); }
  QString Template(int) const override { return QString(); }
  bool MailFlag() const override { return false; }
  bool SaveToHTML() const override { return false; }
};

TEST_P(PracticesTabTest, PrintoutPublishesTheChosenPractices) {
  TEwdPractices* p = Open();
  TLigGrid* g = p->ogPractices;
  QStringList filters;
  QMap<QString, QStringList> seen;
  const char* const names[] = {"P_ID", "P_KIND", "P_CONTRACT_NO", "P_ZALICZONO", "NAME", "ALBUM", "FAC", "F_NAME1",
                               "F_ADDRESS", "F_ADDRES", "F_BOSS_NAME", "S_NAME", "PA_STREET"};
  // Called by PrintPractices in place of opening the real chooser. It works on locals of this test
  // by reference, so the guard below takes it out again on every way out.
  SetReportsChooserFactory([&](TComponent*, const QString& AType, const QString& ASubtype, bool) {
    filters << AType + "/" + ASubtype;
    for (const char* n : names) {
      const TVariable* v = VariableCUBE().FindVariable(QLatin1String(n));
      QStringList rows;
      if (v)
        for (int i = 0; i < v->SL->Count(); ++i) rows << (*v->SL)[i];
      // Tells a name that was not published from one published as an empty list.
      seen[QLatin1String(n)] = v ? rows : QStringList{"<none>"};
    }
    return std::make_unique<TCapturingChooser>();
  });
  auto unhook = qScopeGuard([] { SetReportsChooserFactory(nullptr); });
  const QString firm = QStringLiteral("Biuro Projektowe Cyrkiel");
  const QString address = DirectValue(QStringLiteral("SELECT ADDRES FROM C_FIRMS WHERE NAME1 = '%1'").arg(firm)).trimmed();
  // No row chosen: every practice of the student, in the order of their IDs.
  p->PrintPractices();
  ASSERT_EQ(filters, QStringList({"1/4"})) << Msgs->Boxes().join('\n').toStdString();
  const int rows = Count();
  // Every published name must have one entry per practice. The lists are read side by side, so one
  // missing value would shift all later ones to the wrong practice.
  for (const char* n : names)
    if (seen[QLatin1String(n)] != QStringList{"<none>"}) EXPECT_EQ(seen[QLatin1String(n)].size(), rows) << n;
  QList<int> ids;
  // Compared as numbers: as texts, "10" would come before "9".
  for (const QString& id : seen["P_ID"]) ids << id.toInt();
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << seen["P_ID"].join(',').toStdString();
  // The student is the same in each row, but the values are repeated for each practice to keep the
  // lists the same length.
  EXPECT_EQ(seen["NAME"], QStringList(rows, Student("NAME")));
  EXPECT_EQ(seen["ALBUM"], QStringList(rows, QStringLiteral("100501")));
  // The position in one list is valid in all the others, so the kind and the firm of this contract
  // are found at the same index.
  const qsizetype at = seen["P_CONTRACT_NO"].indexOf(QStringLiteral("UP/12/2025"));
  ASSERT_GE(at, 0);
  EXPECT_EQ(seen["P_KIND"][at], "2");
  EXPECT_EQ(seen["F_NAME1"][at], firm);
  EXPECT_EQ(seen["F_ADDRESS"][at], address);
  EXPECT_EQ(seen["F_BOSS_NAME"][at], "Maria Cyrklewska");
  // A practice without a firm: empty firm values, not the null marker.
  const qsizetype none = seen["P_KIND"].indexOf(QStringLiteral("1"));
  ASSERT_GE(none, 0);
  EXPECT_EQ(seen["F_NAME1"][none], "");
  for (const char* gone : {"F_ADDRES", "S_NAME"}) EXPECT_EQ(seen[gone], QStringList({"<none>"})) << gone;
  // The group is gone afterwards.
  EXPECT_EQ(VariableCUBE().FindVariable(QStringLiteral("P_KIND")), nullptr);
  // One row chosen: that one.
  GoTo(g, "CONTRACT_NO", QStringLiteral("UP/12/2025"));
  // With a selected row, the print takes the selection instead of the student's whole list, and
  // each list shrinks to one entry.
  g->AddSelectedRows(g->CurrentRowOnGrid(), g->CurrentRowOnGrid());
  ASSERT_TRUE(g->IsAnyRowSelected());
  p->PrintPractices();
  EXPECT_EQ(seen["P_CONTRACT_NO"], QStringList({"UP/12/2025"}));
  EXPECT_EQ(seen["P_ZALICZONO"], QStringList({"160"}));
  // Nothing to read: the message, no templates.
  filters.clear();
  Msgs->Clear();
  g->DeselectAllRows();
  // No practice has a negative ID, so the read succeeds in finding nothing. The user gets a
  // message and the chooser factory is not called.
  g->SQL_Filter = QStringLiteral("P.ID < 0");
  p->PrintPractices();
  EXPECT_TRUE(filters.isEmpty());
  EXPECT_EQ(Msgs->Of("error"), QStringList({QString::fromUtf8("Nie wczytano żadnych danych.||Prawdopodobnie z powodu błędu.")}));
}

INSTANTIATE_TEST_SUITE_P(Db, PracticesTabTest, ::testing::Bool(), LoggedInTest::Name);

// The information lists of a user whose data rights only read the student.
class InfoListRightsTest : public DataRightsLoginTest {
protected:
  void SetUp() override {
    DataRightsLoginTest::SetUp();
    if (HasFatalFailure()) return;
    // Needed here as well, because this fixture has a different base class: it needs a login with
    // limited data rights, which RegistryOpsServerTest does not offer.
    OwnSettings = PrepareStudentWindow();
  }
  void TearDown() override {
    // The window goes before the dictionaries and settings it uses, and before the session is
    // closed.
    if (W) W->Free();
    W = nullptr;
    ReleaseStudentWindow(OwnSettings);
    DataRightsLoginTest::TearDown();
  }
  bool OwnSettings = false;
  TfrmStudentAE* W = nullptr;
};

TEST_P(InfoListRightsTest, NoneOfTheFourKindsDeletedWithoutTheRightToDeleteTheStudent) {
  const QString id = DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100501 AND DEGNO = 1").trimmed();
  ASSERT_FALSE(id.isEmpty());
  W = Make<TfrmStudentAE>(nullptr);
  W->WinType = wtEdit;
  W->ReadFromTable(QStringLiteral("ID=%1").arg(id));
  UiTest::ShowAndWait(W);
  W->pcZakladki->SetActivePage(W->tsStudyCourse);
  TEwdStudentTabs* t = W->StudentTabs();
  ASSERT_EQ(t->InfoLists.size(), 4u);
  // The lists read as the administrator; the deletes asked as a reader of faculty 1.
  LoginAs(QStringLiteral("R_FAC1_READ"));
  // A failed assertion inside LoginAs returns only from there. Going on would ask for the deletes
  // with the administrator's rights and remove real rows.
  if (HasFatalFailure()) return;
  const auto rows = [&] {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENT_INFO WHERE STUD_ID = %1").arg(id)).trimmed();
  };
  const QString before = rows();
  for (auto& list : t->InfoLists) {
    SCOPED_TRACE(list->Kind().Kind);
    t->pcStudyCourse->SetActivePage(list->Page);
    SettleGrid(list->Grid);
    // On an empty list a delete does nothing anyway, and the case would pass without testing the
    // right.
    ASSERT_GT(list->Grid->CachedRowsCurrent(), 0) << "the demo gives every kind a row";
    Msgs->Clear();
    // A Yes is ready in case the question is asked after all. A delete that asked would then go
    // through and show up in the count.
    Msgs->Answers = {true};
    list->Delete();
    // The right is checked before the question: a user who may not delete is not asked to confirm.
    EXPECT_TRUE(Msgs->Of("question").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(rows(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Db, InfoListRightsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
