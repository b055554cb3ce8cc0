// The comparative edit of two student records on both databases, over the
// demo's pair (albums 100401 and 100402): every category reads both
// records; the aligned course view (a shared course on one line, a course
// of one record only against a placeholder, a course twice shown once with
// one warning); moving courses with and without the target's semester
// header; headers with course entries neither moved nor deleted, a header
// move the rights refuse; charges of the student only; a charge removed only
// through the charge history; the operations' pair of updates and a
// course's removal with its marks each whole or not at all; the list's
// button opening the window with category 5 grabbed to a PNG.

#include <QDir>
#include <QImage>
#include <QScopeGuard>

#include "Components/controls/FormBaseAE.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "security/taDBAccess.h"
#include "security/taUser.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Charges.h"
#include "students/lists/taEwdStudentsList.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "students/merge/taEwdMergeStudents.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/students/RegisterServerFixture.h"

namespace {

class MergeStudentsServerTest : public RegisterServerTest {
protected:
  void SetUp() override {
    RegisterServerTest::SetUp();
    if (HasFatalFailure()) return;
    OperationGrantedHook = [](const QString& ATable, const QString& AWhere, bool AShow) {
      return DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, ATable, AWhere, AShow);
    };
    // The silenceable warnings are recorded, never shown.
    SetMessageInterceptor([this](const TMessageCall& ACall, int& AResult) {
      if (ACall.Function != QLatin1String("WarningIgn")) return false;
      Silenceable << ACall.Caption + u'|' + ACall.Text;
      AResult = mrNo;
      return true;
    });
    A = DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100401 AND DEGNO = 1");
    B = DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100402 AND DEGNO = 1");
    ASSERT_FALSE(A.isEmpty());
    ASSERT_FALSE(B.isEmpty());
  }
  void TearDown() override {
    if (Form) Form->Free();
    Form = nullptr;
    RemoveMergeStudentsHook();
    AddSemesterHeaderHook = nullptr;
    ChargeHistorySaveByIDHook = nullptr;
    OperationGrantedHook = nullptr;
    SetMessageInterceptor(nullptr);
    Server->Control("script-clear");
    RegisterServerTest::TearDown();
  }
  // The window over the pair, A the first album, shown.
  TfrmMergeStudents* Open() {
    TDbTable rows(QStringLiteral("E_STUDENTS S"), QStringLiteral("S.ID,S.ALBUM,S.UNV,S.DEGNO,S.GCSE_TYPE"),
                  QStringLiteral("S.ID"), QStringLiteral("S.UNV=1 and S.DEGNO=1 and S.ALBUM in (100401,100402)"),
                  QStringLiteral("S.ALBUM"));
    EXPECT_TRUE(rows.ReadFromTable());
    Form = Make<TfrmMergeStudents>(nullptr, rows, &CurrentUser(), fsNormal);
    UiTest::ShowAndWait(Form);
    Settle();
    return Form;
  }
  void Settle() {
    SettleGrid(Form->ogLeft);
    SettleGrid(Form->ogRight);
    SettleGrid(Form->ogSubLeft);
    SettleGrid(Form->ogSubRight);
  }
  void Category(int ACategory) {
    Form->btnCategory[ACategory]->Click();
    Settle();
  }
  static QStringList Column(TLigGrid* AGrid, const char* AColumn) {
    QStringList out;
    for (int r = 1; r <= AGrid->CachedRowsCurrent(); ++r) out << AGrid->GetCell(QString::fromLatin1(AColumn), r).trimmed();
    return out;
  }
  static void GoTo(TLigGrid* AGrid, const char* AColumn, const QString& AValue) {
    for (int r = 1; r <= AGrid->CachedRowsCurrent(); ++r)
      if (AGrid->GetCell(QString::fromLatin1(AColumn), r).trimmed() == AValue) {
        AGrid->GoToDataRow(r);
        AGrid->CurrentRowChange();
        UiTest::ProcessEvents();
        EXPECT_EQ(AGrid->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed(), AValue);
        return;
      }
    ADD_FAILURE() << "no row " << AColumn << "=" << AValue.toStdString();
  }
  int Count(const QString& ATable, const QString& AWhere) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(ATable, AWhere)).toInt();
  }
  QString Key(const QString& AAlbum) const { return "UNV = 1 AND ALBUM = " + AAlbum + " AND DEGNO = 1"; }

  QString A, B;
  QStringList Silenceable;
  TfrmMergeStudents* Form = nullptr;
};

TEST_P(MergeStudentsServerTest, EveryCategoryShowsBothRecords) {
  // The window's identification form serves its headings only.
  const bool own = !TASettings();
  if (own) CreateTASettings();
  auto free = qScopeGuard([own] {
    if (own) FreeTASettings();
  });
  TASettings()->StudentIdentStr = QStringLiteral("$NAZWISKO");
  Open();
  EXPECT_EQ(TASettings()->StudentIdentStr, "$NAZWISKO");
  EXPECT_EQ(Form->pHeadLeft->Caption(), "A: Anna Kowalczyk (100401/1)");
  EXPECT_EQ(Form->pHeadRight->Caption(), "B: Anna Kowalczyk (100402/1)");

  // Category 0: both records, compared field by field; nothing to move.
  EXPECT_EQ(Form->Category(), mcStudents);
  EXPECT_EQ(Column(Form->ogLeft, "ALBUM"), QStringList{"100401"});
  EXPECT_EQ(Column(Form->ogRight, "ALBUM"), QStringList{"100402"});
  for (TLigBitBtn* b : {Form->btnRecordLeft, Form->btnAllLeft, Form->btnRemoveLeft, Form->btnRecordRight,
                        Form->btnAllRight, Form->btnRemoveRight})
    EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
  TLigStringGrid* cmp = Form->sgCompare;
  EXPECT_EQ(QStringList({cmp->Cells(0, 0), cmp->Cells(1, 0), cmp->Cells(2, 0)}), QStringList({"Pole", "A", "B"}));
  EXPECT_EQ(QStringList({cmp->Cells(0, 1), cmp->Cells(1, 1).trimmed(), cmp->Cells(2, 1).trimmed()}),
            QStringList({"Album", "100401", "100402"}));
  Msgs->Answers = {true};
  ClearLog();
  Form->btnTransferToRightClick(3);
  for (const auto& l : Log("02")) EXPECT_FALSE(l.Body.startsWith("UPDATE")) << l.Body.toStdString();
  // The comparison panel hides and shows; the sides share what it leaves.
  const int half = Form->pLeft->Width();
  const auto toggle = [this] {
    UiTest::MouseMove(Form->btnShowSidePanel, TPoint{20, 10});
    UiTest::MouseClick(Form->btnShowSidePanel, TPoint{20, 10});
    UiTest::ProcessEvents();
  };
  toggle();
  EXPECT_FALSE(Form->pCompare->Visible());
  EXPECT_GT(Form->pLeft->Width(), half);
  toggle();
  EXPECT_TRUE(Form->pCompare->Visible());
  EXPECT_EQ(Form->pLeft->Width(), half);

  // Each category reads both records, with its caption.
  const struct {
    int Category;
    const char* Caption;
    int RowsA, RowsB;
  } categories[] = {{mcPractices, "Praktyki", 0, 0},        {mcStudyCourse, "Tok studiów", 0, 0},
                    {mcSemHeaders, "Nagłówki semestrów", 2, 1}, {mcGroups, "Grupy stud.", 1, 1},
                    {mcCharges, "Opłaty", 1, 0},            {mcBankTransfers, "Przelewy", 0, 0},
                    {mcBankAccounts, "Konta ROR", 0, 0},    {mcIncomes, "Dochody rodziny", 0, 1},
                    {mcEnrPoints, "Punkty rekrut.", 0, 0},  {mcStudentInfo, "Dodatkowe inform.", 0, 1},
                    {mcStipApplications, "Podania o styp.", 0, 0}, {mcVirtualAccounts, "Konta wirtualne", 0, 0}};
  for (const auto& c : categories) {
    SCOPED_TRACE(c.Caption);
    Msgs->Clear();
    Category(c.Category);
    EXPECT_EQ(Form->pCategory->Caption(), QString::fromUtf8(c.Caption));
    EXPECT_EQ(Form->ogLeft->CachedRowsCurrent(), c.RowsA);
    EXPECT_EQ(Form->ogRight->CachedRowsCurrent(), c.RowsB);
    EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(Form->btnRemoveLeft->Enabled(), c.RowsA > 0);
    EXPECT_EQ(Form->btnRecordRight->Enabled(), c.RowsB > 0);
  }
  // A record without an exam type joins no exam: the statement stays whole.
  Category(mcEnrPoints);
  EXPECT_TRUE(Form->ogLeft->SQL_Table.endsWith("E.CD_GCSE_TYPE=1)")) << Form->ogLeft->SQL_Table.toStdString();
  EXPECT_TRUE(Form->ogRight->SQL_Table.endsWith("E.CD_GCSE_TYPE=-1)")) << Form->ogRight->SQL_Table.toStdString();
  // The headers by semester; the extra information by its kind's name.
  Category(mcSemHeaders);
  EXPECT_EQ(Column(Form->ogLeft, "SEM"), (QStringList{"20242", "20251"}));
  Category(mcStudentInfo);
  EXPECT_EQ(Form->ogRight->GetCurrentRowCellDisplayText("KIND"), "Nagroda");
}

TEST_P(MergeStudentsServerTest, TheCourseViewAlignsTheSameCourses) {
  Open();
  Msgs->Clear();
  Category(mcCourses);
  TLigGrid *a = Form->ogLeft, *b = Form->ogRight;
  // Three lines: INF01 of 20242 (twice in A, shown once), FIZ01 and MAT01
  // of 20251; the course twice warns once.
  EXPECT_EQ(Column(a, "OFR_CD"), (QStringList{"INF01", "", "MAT01"}));
  EXPECT_EQ(Column(b, "OFR_CD"), (QStringList{"", "FIZ01", "MAT01"}));
  EXPECT_EQ(Column(a, "SEM"), (QStringList{"20242", "20251", "20251"}));
  EXPECT_EQ(Column(b, "SEM"), (QStringList{"20242", "20251", "20251"}));
  const QStringList warnings = Msgs->Of("warning");
  ASSERT_EQ(warnings.size(), 1) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(warnings[0].startsWith("<big>Wystąpił zduplikowany kurs i został pominięty przy wyświetlaniu.</big>||SEM=20242 / OFR_CD=INF01 / FRM_CD=1"))
      << warnings[0].toStdString();
  EXPECT_TRUE(Form->pMarksLeft->Visible());
  // A placeholder line: a negative ID, and "Rekord" of A disabled there.
  a->GoToDataRow(2);
  a->CurrentRowChange();
  UiTest::ProcessEvents();
  EXPECT_LT(a->GetCurrentRowCell("ID").toInt(), 0);
  EXPECT_FALSE(Form->btnRecordLeft->Enabled());
  EXPECT_FALSE(Form->btnRemoveLeft->Enabled());
  // A real course: its marks under it.
  a->GoToDataRow(3);
  a->CurrentRowChange();
  UiTest::ProcessEvents();
  SettleGrid(Form->ogSubLeft);
  EXPECT_TRUE(Form->btnRecordLeft->Enabled());
  EXPECT_EQ(Column(Form->ogSubLeft, "MARK_NO"), QStringList{"1"});
  EXPECT_EQ(Form->ogSubLeft->GetCurrentRowCellDisplayText("KIND"), "egzamin");
  // The record count counts courses, not the placeholder lines.
  EXPECT_EQ(a->CountRecords(true), 2);
  EXPECT_EQ(b->CountRecords(true), 2);
  // A spacer row heads each semester; a click on a course's row makes it
  // current and puts the other side on the same line.
  for (TLigGrid* g : {a, b}) {
    EXPECT_EQ(g->SpacerRowCount(), 2);
    EXPECT_TRUE(g->IsSpacerRow(1));
    EXPECT_TRUE(g->IsSpacerRow(3));
    EXPECT_EQ(g->GridRowOfDataRow(3), 5);
  }
  const TRect mat = b->CellRect(b->FixedCols() + 1, b->GridRowOfDataRow(3));
  UiTest::MouseClick(b, TPoint{(mat.Left + mat.Right) / 2, (mat.Top + mat.Bottom) / 2});
  UiTest::ProcessEvents();
  EXPECT_EQ(b->GetCurrentRowCell("OFR_CD").trimmed(), "MAT01");
  EXPECT_EQ(a->GetCurrentRowCell("OFR_CD").trimmed(), "MAT01");
  EXPECT_TRUE(Form->btnRecordRight->Enabled());
  const TRect fiz = a->CellRect(a->FixedCols() + 1, a->GridRowOfDataRow(2));
  UiTest::MouseClick(a, TPoint{(fiz.Left + fiz.Right) / 2, (fiz.Top + fiz.Bottom) / 2});
  UiTest::ProcessEvents();
  EXPECT_LT(a->GetCurrentRowCell("ID").toInt(), 0);
  EXPECT_EQ(b->GetCurrentRowCell("OFR_CD").trimmed(), "FIZ01");
  EXPECT_FALSE(Form->btnRecordLeft->Enabled());
}

TEST_P(MergeStudentsServerTest, CodesShowAsTheirDictionariesName) {
  // A practice, a registry operation, a bank account and a charge of A.
  const QString kind = DirectValue("SELECT MIN(CD) FROM DIC_PRACTKIND WHERE CD > 0");
  const QString action = DirectValue("SELECT MIN(CD) FROM E_ACTIONS_DEF WHERE CD > 0");
  const QString bank = DirectValue("SELECT MIN(CD) FROM DIC_BANKS WHERE CD > 0");
  const QString charge = DirectValue("SELECT CHRG_TYPE FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = " + A);
  ASSERT_FALSE(kind.isEmpty());
  ASSERT_FALSE(action.isEmpty());
  ASSERT_FALSE(bank.isEmpty());
  ASSERT_FALSE(charge.isEmpty());
  DirectOk("INSERT INTO E_PRACTICES (STUD_ID, KIND) VALUES (" + A + ", " + kind + ")");
  DirectOk("INSERT INTO E_STUDY_COURSE (STUDENT_ID, UNV, ALBUM, DEGNO, ACTION_CD) VALUES (" + A + ", 1, 100401, 1, " +
           action + ")");
  DirectOk("INSERT INTO C_USERSACC (WHO, WHO_ID, BANK_ID, NUMBER) VALUES (1, " + A + ", " + bank + ", '1234')");
  const struct {
    int Category;
    const char* Column;
    QString Expected;
  } cases[] = {
      {mcPractices, "KIND", DirectValue("SELECT NME FROM DIC_PRACTKIND WHERE CD = " + kind)},
      {mcStudyCourse, "ACTION_CD", DirectValue("SELECT NME FROM E_ACTIONS_DEF WHERE CD = " + action)},
      {mcBankAccounts, "BANK_ID", DirectValue("SELECT NME FROM DIC_BANKS WHERE CD = " + bank)},
      {mcCharges, "CHRG_TYPE", DirectValue("SELECT NME FROM C_CHRG_TYPE_MAIN WHERE CD = " + charge)},
  };
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Column);
    Category(c.Category);
    ASSERT_EQ(Form->ogLeft->CachedRowsCurrent(), 1);
    EXPECT_FALSE(c.Expected.trimmed().isEmpty());
    EXPECT_EQ(Form->ogLeft->GetCurrentRowCellDisplayText(c.Column).trimmed(), c.Expected.trimmed());
  }
  DirectOk("DELETE FROM E_PRACTICES WHERE STUD_ID = " + A);
  DirectOk("DELETE FROM E_STUDY_COURSE WHERE STUDENT_ID = " + A);
  DirectOk("DELETE FROM C_USERSACC WHERE WHO = 1 AND WHO_ID = " + A);
}

TEST_P(MergeStudentsServerTest, ACourseMovesOnlyToARecordWithItsSemesterHeader) {
  Open();
  Category(mcCourses);
  TLigGrid *a = Form->ogLeft, *b = Form->ogRight;
  const QString fiz = DirectValue("SELECT ID FROM D_COURSES WHERE ALBUM = 100402 AND OFR_CD = 'FIZ01'");
  // B's FIZ01 to A, whose 20251 header gives its study data; its mark follows.
  GoTo(b, "OFR_CD", "FIZ01");
  Msgs->Clear();
  Msgs->Answers = {true};
  Form->btnRecordRight->Click();
  Settle();
  EXPECT_EQ(Msgs->Of("question"), QStringList{"Przenieść wybrany rekord na drugą stronę?"});
  EXPECT_EQ(DirectValue("SELECT ALBUM FROM D_COURSES WHERE ID = " + fiz), "100401");
  EXPECT_EQ(DirectValue("SELECT SEMNO FROM D_COURSES WHERE ID = " + fiz), "2");
  EXPECT_EQ(DirectValue("SELECT YEARNO FROM D_COURSES WHERE ID = " + fiz), "1");
  EXPECT_EQ(Count("D_CRSMRK", "CRS_ID = " + fiz), 1);
  EXPECT_EQ(Column(a, "OFR_CD"), (QStringList{"INF01", "FIZ01", "MAT01"}));

  // A's INF01 of 20242 to B, which has no header of 20242: the question; No
  // leaves it; Yes without the header editor stops too.
  const QString inf = "ALBUM = 100401 AND OFR_CD = 'INF01'";
  const struct {
    const char* Case;
    std::deque<bool> Answers;
    bool Editor, Saved;
    int Moved;
    const char* Warning;
  } cases[] = {
      {"declined", {true, false}, false, false, 0, nullptr},
      {"no editor", {true, true}, false, false, 0,
       "Przerwanie operacji przenoszenia kursu (brak nagłówka semestru po drugiej stronie)."},
      {"not saved", {true, true}, true, false, 0,
       "Przerwanie operacji przenoszenia kursu (brak nagłówka semestru po drugiej stronie)."},
      {"saved", {true, true}, true, true, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    QStringList asked;
    AddSemesterHeaderHook = nullptr;
    if (c.Editor)
      AddSemesterHeaderHook = [&, saved = c.Saved](TComponent*, const QString& AValues, const QString& ASem, TLigGrid*) {
        asked << ASem + u'|' + AValues;
        if (saved)
          DirectOk("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, SEMNO) VALUES "
                   "(1, 100402, 1, 20242, 1, 1, 0, 0, 0, 1, 1, 1)");
        return saved;
      };
    GoTo(a, "OFR_CD", "INF01");
    Msgs->Clear();
    Msgs->Answers = c.Answers;
    Form->btnRecordLeft->Click();
    Settle();
    ASSERT_EQ(Msgs->Of("question").size(), 2);
    const QString question = Msgs->Of("question")[1];
    EXPECT_TRUE(question.startsWith("<b>UWAGA:</b> Student po drugiej stronie nie ma nagłówka semestru <bb>"))
        << question.toStdString();
    EXPECT_TRUE(question.endsWith("</bb>||||<b>Dodać brakujący nagłówek?</b>||||(NIE - przerwanie operacji)"))
        << question.toStdString();
    QStringList warnings = Msgs->Of("warning");
    warnings.removeIf([](const QString& AText) { return AText.startsWith("<big>Wystąpił zduplikowany kurs"); });
    EXPECT_EQ(warnings, c.Warning ? QStringList{QString::fromUtf8(c.Warning)} : QStringList{});
    EXPECT_EQ(Count("D_COURSES", inf), 2 - c.Moved);
    if (c.Editor) {
      ASSERT_EQ(asked.size(), 1);
      // Target album, degree number, university, the study data of the
      // target's current row (a line of A only: none), the source's
      // semester number, FALSE, 1, 1, 0.
      EXPECT_EQ(asked[0], "20242|100402{#}1{#}1{#}{#}{#}{#}{#}{#}{#}{#}1{#}" + Bool2Char(false) + "{#}1{#}1{#}0");
    }
  }
  // Moving all of A's: its first line (INF01 left once) needs a header of
  // 20242 that B now has; FIZ01 and MAT01 of 20251 go too.
  Msgs->Clear();
  Msgs->Answers = {true};
  Form->btnAllLeft->Click();
  Settle();
  EXPECT_EQ(Count("D_COURSES", Key("100401")), 0) << Msgs->Boxes().join('\n').toStdString();

  // Everything back as the demo has it.
  DirectOk("UPDATE D_COURSES SET ALBUM = 100401, SEMNO = 2, YEARNO = NULL WHERE ALBUM = 100402 AND OFR_CD = 'MAT01' "
           "AND YEARNO IS NOT NULL");
  DirectOk("UPDATE D_COURSES SET ALBUM = 100401, SEMNO = 1, YEARNO = NULL WHERE ALBUM = 100402 AND OFR_CD = 'INF01'");
  DirectOk("UPDATE D_COURSES SET ALBUM = 100402, SEMNO = 1, YEARNO = NULL WHERE ID = " + fiz);
  DirectOk("DELETE FROM D_STDSEM WHERE ALBUM = 100402 AND SEM = 20242");
}

TEST_P(MergeStudentsServerTest, MovingAllCoursesStopsAtTheFirstRefusedHeader) {
  Open();
  Category(mcCourses);
  Msgs->Clear();
  Msgs->Answers = {true, false};
  Form->btnAllLeft->Click();
  Settle();
  // INF01 of 20242 comes first and is refused: MAT01 of 20251 stays as well.
  EXPECT_EQ(Msgs->Of("question").size(), 2u);
  EXPECT_EQ(Count("D_COURSES", Key("100401")), 3);
}

TEST_P(MergeStudentsServerTest, HeadersWithEntriesStayAndTheRightsAreAskedFirst) {
  Open();
  Category(mcSemHeaders);
  TLigGrid* a = Form->ogLeft;
  const struct {
    const char* Sem;
    bool Remove;
    const char* Warning;
  } refused[] = {{"20251", false, "W semestrze są wpisy - proszę najpierw je przenieść."},
                 {"20251", true, "W semestrze są wpisy - nie można usunąć nagłówka semestru."},
                 {"20242", false, "W semestrze są wpisy - proszę najpierw je przenieść."}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Warning);
    GoTo(a, "SEM", c.Sem);
    Msgs->Clear();
    Msgs->Answers = {true};
    if (c.Remove) Form->btnRemoveLeft->Click();
    else Form->btnRecordLeft->Click();
    Settle();
    EXPECT_EQ(Msgs->Of("warning"), QStringList{QString::fromUtf8(c.Warning)});
    EXPECT_EQ(Count("D_STDSEM", Key("100401")), 2);
  }
  Msgs->Answers = {true};
  Msgs->Clear();
  Form->btnAllLeft->Click();
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"W semestach studenta są wpisy - proszę najpierw je przenieść."});

  // A header without entries: the rights to the source headers are asked;
  // refused, it stays.
  DirectOk("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, SEMNO) VALUES (1, 100401, 1, 20232, 1)");
  auto restore = qScopeGuard([this] { DirectOk("DELETE FROM D_STDSEM WHERE SEM = 20232 AND ALBUM IN (100401, 100402)"); });
  Form->btnRefreshClick();
  Settle();
  QStringList asked;
  OperationGrantedHook = [&asked](const QString& ATable, const QString& AWhere, bool) {
    asked << ATable + u'|' + AWhere;
    return false;
  };
  GoTo(a, "SEM", "20232");
  Msgs->Answers = {true};
  ClearLog();
  Form->btnRecordLeft->Click();
  EXPECT_EQ(asked, QStringList{"D_STDSEM|UNV='1' and ALBUM='100401' and DEGNO='1' and SEM='20232'"});
  EXPECT_EQ(Count("D_STDSEM", "SEM = 20232 AND ALBUM = 100401"), 1);
  for (const auto& l : Log("02")) EXPECT_FALSE(l.Body.startsWith("UPDATE")) << l.Body.toStdString();
  // Granted, it goes to B.
  OperationGrantedHook = [](const QString&, const QString&, bool) { return true; };
  Settle();
  GoTo(Form->ogLeft, "SEM", "20232");
  Msgs->Answers = {true};
  Form->btnRecordLeft->Click();
  Settle();
  EXPECT_EQ(Count("D_STDSEM", "SEM = 20232 AND ALBUM = 100402"), 1);
  EXPECT_EQ(Column(Form->ogRight, "SEM"), (QStringList{"20232", "20251"}));
}

TEST_P(MergeStudentsServerTest, ChargesMoveForTheStudentOnlyAndLeaveThroughTheHistory) {
  Open();
  Category(mcCharges);
  // All of A's charges: the student's, never the teacher's of the same number.
  Msgs->Clear();
  Msgs->Answers = {true};
  Form->btnAllLeft->Click();
  Settle();
  EXPECT_EQ(Msgs->Of("question"), QStringList{"Przenieść <rb>WSZYSTKIE</rb> rekordy na drugą stronę?"});
  EXPECT_EQ(Count("C_DETAILS", "WHO = 1 AND WHO_ID = " + B), 1);
  EXPECT_EQ(Count("C_DETAILS", "WHO = 4 AND WHO_ID = " + A), 1);
  EXPECT_EQ(Silenceable, QStringList{"CHRG_MOVE_WARN|<big>Po połączeniu studentów wykonaj odświeżenie nagłówków opłat w "
                                     "adminie.<big>"});
  EXPECT_EQ(Form->ogRight->CachedRowsCurrent(), 1);
  // A charge's removal: refused without the charge history, through it
  // otherwise.
  DirectOk("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, DESCR) VALUES (1, " + B + ", 1, 5, 'Do usunięcia')");
  const QString charge = DirectValue("SELECT ID FROM C_DETAILS WHERE DESCR = 'Do usunięcia'");
  Form->btnRefreshClick();
  Settle();
  GoTo(Form->ogRight, "DESCR", "Do usunięcia");
  Msgs->Clear();
  Msgs->Answers = {true};
  Form->btnRemoveRight->Click();
  Settle();
  EXPECT_EQ(Msgs->Of("warning").size(), 1u);
  EXPECT_EQ(Count("C_DETAILS", "ID = " + charge), 1);
  QList<int> saved;
  ChargeHistorySaveByIDHook = [&](int AID) {
    saved << AID;
    EXPECT_EQ(Count("C_DETAILS", "ID = " + QString::number(AID)), 1);
    return true;
  };
  GoTo(Form->ogRight, "DESCR", "Do usunięcia");
  Msgs->Answers = {true};
  Form->btnRemoveRight->Click();
  Settle();
  EXPECT_EQ(saved, QList<int>{charge.toInt()});
  EXPECT_EQ(Count("C_DETAILS", "ID = " + charge), 0);
  DirectOk("UPDATE C_DETAILS SET WHO_ID = " + A + " WHERE WHO = 1 AND WHO_ID = " + B);

  // The virtual accounts move and go by their owner.
  DirectOk("INSERT INTO C_VIRTUAL_ACC (OWNER) VALUES (" + A + ")");
  Category(mcVirtualAccounts);
  Msgs->Answers = {true};
  Form->btnRecordLeft->Click();
  Settle();
  EXPECT_EQ(Count("C_VIRTUAL_ACC", "OWNER = " + B), 1);
  Msgs->Answers = {true};
  Form->btnRemoveRight->Click();
  Settle();
  EXPECT_EQ(Count("C_VIRTUAL_ACC", "OWNER IN (" + A + ", " + B + ")"), 0);
}

TEST_P(MergeStudentsServerTest, PairedStatementsHoldTogether) {
  DirectOk("INSERT INTO E_STUDY_COURSE (STUDENT_ID, UNV, ALBUM, DEGNO, ACTION_CD) VALUES (" + A + ", 1, 100401, 1, 2)");
  auto restore = qScopeGuard([this] { DirectOk("DELETE FROM E_STUDY_COURSE WHERE ALBUM IN (100401, 100402)"); });
  Open();
  Category(mcStudyCourse);
  ASSERT_EQ(Form->ogLeft->CachedRowsCurrent(), 1);
  // The second statement of the pair fails: the first is undone.
  Script("02", "*E_STUDY_COURSE SET UNV*", "ERROR{#}B021:odmowa{#}", true);
  Msgs->Clear();
  Msgs->Answers = {true};
  Form->btnRecordLeft->Click();
  Settle();
  EXPECT_FALSE(Msgs->Of("error").isEmpty());
  EXPECT_EQ(DirectValue("SELECT STUDENT_ID FROM E_STUDY_COURSE WHERE ALBUM = 100401"), A);
  EXPECT_EQ(Count("E_STUDY_COURSE", "STUDENT_ID = " + B), 0);
  // Unhindered, both go: the owner and the key.
  Msgs->Answers = {true};
  Form->btnRecordLeft->Click();
  Settle();
  EXPECT_EQ(DirectValue("SELECT ALBUM FROM E_STUDY_COURSE WHERE STUDENT_ID = " + B), "100402");
  EXPECT_EQ(Form->ogRight->CachedRowsCurrent(), 1);

  // A course removal: its marks, then the course; the course's delete fails
  // and the marks stay.
  const QString course = DirectValue("SELECT ID FROM D_COURSES WHERE ALBUM = 100401 AND OFR_CD = 'MAT01'");
  Category(mcCourses);
  GoTo(Form->ogLeft, "OFR_CD", "MAT01");
  Script("02", "DELETE FROM D_COURSES*", "ERROR{#}B021:odmowa{#}", true);
  Msgs->Clear();
  Msgs->Answers = {true};
  Form->btnRemoveLeft->Click();
  Settle();
  EXPECT_EQ(Msgs->Of("question"),
            QStringList{"<big><b>UWAGA:</b> <rb>Usunąć</rb> fizycznie wybrany kurs <rb>WRAZ z OCENAMI</rb> ?</big>"});
  EXPECT_EQ(Count("D_CRSMRK", "CRS_ID = " + course), 1);
  EXPECT_EQ(Count("D_COURSES", "ID = " + course), 1);
  // The groups move by their code.
  Category(mcGroups);
  Msgs->Answers = {true};
  Form->btnRecordLeft->Click();
  Settle();
  EXPECT_EQ(Count("D_STDGRP", Key("100402") + " AND GRP_CD = 'INF1A'"), 1);
  DirectOk("UPDATE D_STDGRP SET ALBUM = 100401 WHERE ALBUM = 100402 AND GRP_CD = 'INF1A'");
}

// The list's comparative edit opens the window for the two selected; the
// index, grabbed.
TEST_P(MergeStudentsServerTest, TheListOpensItForTwoSelected) {
  RegisterEwdStudentsListWindow();
  InstallMergeStudentsHook();
  auto* list = OpenFromMenu<TfrmEwdStudentsList>("acEwdStudentsList", "F2", EwdStudentsListFormKind);
  ASSERT_NE(list, nullptr);
  TLigGrid* g = list->FrameEwdStudentsList->gStudents;
  SettleGrid(g);
  g->SelectedRows->Add(A);
  g->SelectedRows->Add(B);
  list->btnCompareClick();
  auto* merge = dynamic_cast<TfrmMergeStudents*>(TOOL_FindOpenFormByKind(5));
  ASSERT_NE(merge, nullptr);
  EXPECT_EQ(merge->Caption(), "Porównawcza edycja studentów i narzędzie łączenia studentów");
  EXPECT_EQ(merge->sID_Left, A);
  EXPECT_EQ(merge->sID_Right, B);
  Msgs->Clear();
  merge->btnCategory[mcCourses]->Click();
  SettleGrid(merge->ogLeft);
  SettleGrid(merge->ogSubLeft);
  merge->ogLeft->GoToDataRow(3);
  merge->ogLeft->CurrentRowChange();
  UiTest::ProcessEvents();
  SettleGrid(merge->ogSubLeft);
  Grab(merge, QStringLiteral("frmMergeStudents-courses.png"));
  merge->btnClose->Click();
  UiTest::ProcessEvents();
  EXPECT_EQ(TOOL_FindOpenFormByKind(5), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Db, MergeStudentsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
