// The didactics printout window of the MONIT_DID tag on both databases: the
// readers of the tag's parameters, the pass-record page (its semester list,
// course blocks and owners), the supplement and student-register builders
// over students read from the stand-in, the order dialogs, and the pass
// record, the supplement and the register run from a template into the
// report window, their printed texts checked.

#include <QDir>
#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "Components/grids/LigStringGrid.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "middletier/Gateway.E.Student.Factory.h"
#include "middletier/DataModel.D.StudentCourses.h"
#include "middletier/DataModel.E.Student.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/ReportCommands.h"
#include "foundation/table/DbTable.h"
#include <QRegularExpression>
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.GUI.CourseOrderer.h"
#include "printouts/windows/Printouts.StudentRegister.h"
#include "printouts/windows/Printouts.Suplement.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools_DidPick.h"
#include "shell/tools/taTools_Print.h"
#include "tests/printouts/windows/PrintedLines.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Makes the didactics and report windows directly, without the main window. A test either calls
// the methods of a window that is not shown, or runs a template with Run and reads the result from
// the printed lines and from the engine's variables. Those variables, the hooks and the static
// course settings are shared by the process, so TearDown clears them.
class MonitDidServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // The base SetUp may have failed fatally, which does not stop this function by itself.
    if (HasFatalFailure()) return;
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    TStudentGatewayFactory::SetUp("TStudentGateway");
    TDissertationGatewayFactory::SetUp("TDissertationGateway");
    // Dictionaries are cached per database: the other dialect's run read them.
    TPseudoDicLibrary::Instance().Refresh();
    TDicLibrary::Instance().Clear();
    TTDictionary::Refresh();
    // Static settings again: without the reset, marks and code texts read from the other database
    // would be used.
    TBaseStudentCourse::ResetSharedMarksConfig();
    TBaseStudentCourse::ResetCodeTexts();
    TCourseDetailParams::Clear();
    TOOL_LoadStudentFieldLists();
    InstallPrintoutLog();
    InstallReportsWindow();
    InstallMonitDidWindow();
  }
  void TearDown() override {
    UninstallMonitDidWindow();
    SetReportsWindowFactory(nullptr);
    PrintoutLogHook = nullptr;
    VariableCUBE().RemoveVariablesInGroup(QStringLiteral("VARGRP_PROT_ZAL"));
    VariableCUBE().RemoveVariablesInGroup(QStringLiteral("DZIENNIK"));
    // These are removed by name, besides the two groups above; a student list left here would be
    // taken up by the next test that prints without setting its own.
    for (const char* v : {"PRN_STUDENTS_TABLE", "PRN_STUDENTS_WHERE", "PRN_STUDENTS_ORDER", "PRN_STUDENTS_PREFIX",
                          "PRN_STUDENTS_SEM", "TEMPL_ID"})
      VariableCUBE().RemoveVariable(QString::fromLatin1(v));
    TBaseStudentCourse::ResetSharedMarksConfig();
    TCourseDetailParams::Clear();
    LoggedInTest::TearDown();
  }
  // Gives a window with its NAME=value parameters but does not show it; the caller frees it.
  static TfrmMonitDid* Window(const QStringList& AParams) {
    auto* w = Make<TfrmMonitDid>(nullptr);
    w->FMonitParams = AParams;
    return w;
  }
  // Publishes the list of students to print as variables. The table has the alias S and the prefix
  // is "S.", so AWhere and AOrder must name their columns with that alias.
  static void List(const char* AWhere, const char* AOrder = "S.NAME") {
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_TABLE"), QStringLiteral("E_STUDENTS S"));
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_WHERE"), QString::fromUtf8(AWhere));
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_ORDER"), QString::fromUtf8(AOrder));
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_PREFIX"), QStringLiteral("S."));
  }
  static QStringList Lines(const char* AName) { return StoreLines(AName); }
  static QString Text(const char* AName) {
    const TVariable* v = VariableCUBE().FindVariable(QString::fromLatin1(AName));
    return v ? v->sValue() : QStringLiteral("<none>");
  }
  QString Template(const char* ACode) {
    QString content = DirectValue(QStringLiteral("SELECT CONTENT FROM G_TEMPLATES WHERE CODE = '%1'").arg(QString::fromLatin1(ACode)));
    return content;
  }
  // Takes a template's text through the whole print: start, run of its lines, finish. The finish
  // is left out when printing was cancelled, so the caller checks PrintingCanceled before reading
  // pages, and frees the window. A kind that shows its page opens it modally from in here, so its
  // responder must already exist.
  TfrmReports* Run(const QString& AContent, const QString& AName) {
    auto* w = Make<TfrmReports>(nullptr);
    w->BeginReports(true);
    VariableCUBE().AddVariableString(QStringLiteral("TEMPL_ID"), QStringLiteral("0"));
    w->PrepareReport(AContent.split(u'\n'), AName);
    if (!w->PrintingCanceled) w->FinishReports(true);
    return w;
  }
  void Grab(TControl* AControl, const QString& AName) {
    const QImage shot = UiTest::Grab(AControl);
    EXPECT_FALSE(shot.isNull());
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(AName + (Postgres() ? "-pg.png" : "-fb.png")));
  }
};

// ------------------------------------------------------------------ readers

TEST_P(MonitDidServerTest, TheReadersTakeTheTagsParameters) {
  struct TSortCase {
    QString Text;
    TCourseSortType Type;
    bool Warns;
  };
  // Blanks around the word do not matter. True() is the database's own true value and gives
  // csClosingDesc; its false value, "f" or "N", gives csNone silently, as an empty text does. An
  // unknown word gives csNone too, but with a warning that quotes it in capitals.
  const TSortCase sorts[] = {{"ALPHA", csSemester, false},     {"SEM", csSemester, false},
                             {" semno ", csSemno, false},      {"S", csSemno, false},
                             {True(), csClosingDesc, false},   {Postgres() ? "f" : "N", csNone, false},
                             {"SEMNOLO-OFR-ASC", csSemnoLo, false}, {"", csNone, false},
                             {"alfabetycznie", csNone, true}};
  for (const TSortCase& c : sorts) {
    // Cleared for each case, so the boxes compared below belong to this text alone.
    Msgs->Clear();
    EXPECT_EQ(TfrmMonitDid::SortTypeFromText(c.Text), c.Type) << c.Text.toStdString();
    EXPECT_EQ(Msgs->Boxes(), c.Warns ? QStringList{"warning: Nieznane sortowanie w znaczniku PROTOKOL_ZAL: <b>ALFABETYCZNIE</b>"}
                                     : QStringList())
        << c.Text.toStdString();
  }
  struct TTitleCase {
    QStringList Params;
    int Format;
  };
  // The language gives an even number and a true LONG_TITLE adds one: N gives 6, with the long
  // title 7; E gives 2 and 3. "German" counts as N does, and a true ENGLISH_VERSION as E. Without
  // parameters the format is 0.
  const TTitleCase titles[] = {{{"LANG_VERSION=N", "LONG_TITLE=" + True()}, 7},
                               {{"LANG_VERSION=German", "LONG_TITLE="}, 6},
                               {{"LANG_VERSION=E"}, 2},
                               {{"LANG_VERSION=F", "LONG_TITLE=" + True()}, 9},
                               {{"ENGLISH_VERSION=" + True(), "LONG_TITLE=" + True()}, 3},
                               {{"ENGLISH_VERSION=B"}, 4},
                               {{"LANG_VERSION=P", "LONG_TITLE=" + True()}, 1},
                               {{}, 0}};
  for (const TTitleCase& c : titles) {
    TfrmMonitDid* w = Window(c.Params);
    EXPECT_EQ(w->ReadTitleFormat(), c.Format) << c.Params.join(u' ').toStdString();
    w->Free();
  }
  // An empty value keeps the default; names in any case, trimmed.
  TfrmMonitDid* w = Window({"LONG_TEACHER=", "sort_type=SEM", " SKIP_FAIL_SEM =" + QString(Postgres() ? "f" : "N")});
  TCoursesParams p;
  w->ReadCoursesParams(p);
  EXPECT_FALSE(p.LongTeacherName);
  EXPECT_FALSE(p.SkipFailedSemesters);
  EXPECT_EQ(p.CourseSortType, csSemester);
  w->Free();
  w = Window({"LONG_TEACHER=" + True()});
  // The same p is filled again by another window, so the value has to change from the false of the
  // first read to true.
  w->ReadCoursesParams(p);
  EXPECT_TRUE(p.LongTeacherName);
  w->Free();
  // The collision values and the merge rule.
  struct TMergeCase {
    QStringList Params;
    short Collision;
    bool Suplement, Merge;
  };
  // For the supplement the forms are merged at collision 0 and not at 2. Otherwise ECTS_MODE makes
  // the difference: merged with it at 1 and at 3, not merged without it at 0.
  const TMergeCase merges[] = {{{"COLLISION_TEST=2"}, 2, true, false},
                               {{"COLLISION_TEST="}, 0, true, true},
                               {{"COLLISION_TEST=N"}, 0, false, false},
                               {{"COLLISION_TEST=T", "ECTS_MODE=" + True()}, 1, false, true},
                               {{"COLLISION_TEST=3", "ECTS_MODE=" + True()}, 3, false, true}};
  for (const TMergeCase& c : merges) {
    w = Window(c.Params);
    // Writes to the static TCourseDetailParams, not to the window, so it comes before the checks
    // and each case overwrites the value of the one before.
    w->ReadCourseDetailParams();
    EXPECT_EQ(TCourseDetailParams::CollisionTest, c.Collision) << c.Params.join(u' ').toStdString();
    EXPECT_EQ(w->MergeForms(c.Suplement), c.Merge) << c.Params.join(u' ').toStdString();
    w->Free();
  }
  // Supplement options: the double quotes of the block list go.
  w = Window({"OPTIONAL_OFFER_BLOCKS=\"\"FAK\",\"JEZ\"\"", "MERGE_ONLY_LAST=" + QString(Postgres() ? "f" : "N")});
  TSuplementParams sp;
  w->ReadSuplementParams(sp);
  EXPECT_EQ(sp.OptionalBlocks, QStringLiteral("FAK,JEZ"));
  EXPECT_FALSE(sp.MergeOnlyLastMark);
  // No parameter names a prefix here, so this is the default one.
  EXPECT_EQ(sp.FacultyPrefix, QStringLiteral("Fakultet-"));
  w->Free();
  // TYPE is compared exactly.
  EXPECT_EQ(MonitDidTypeByName(QStringLiteral("STATSTYKI_OCEN")), mdtMarksStats);
  EXPECT_EQ(MonitDidTypeByName(QStringLiteral("protokol_zal")), mdtAbort);
  Msgs->Clear();
  w = Window({"TYPE=protokol_zal"});
  // No responder is set: with an unknown type the window has to give up by itself, with an error,
  // instead of waiting for an answer.
  EXPECT_EQ(w->ShowModal(), mrCancel);
  w->Free();
  EXPECT_EQ(Msgs->Boxes(), QStringList{"error: Nierozpoznany typ wydruku <b>protokol_zal</b>"});
  // The frame details and the mark statistics have their kinds.
  for (TMonitDidType t : {mdtFrameDetails, mdtMarksStats, mdtMarksStats2, mdtZlecenieGodz})
    EXPECT_NE(MonitDidKind(t), nullptr) << MonitDidTypeName(t).toStdString();
}

// ------------------------------------------------------------ pass-record page

TEST_P(MonitDidServerTest, ThePassRecordPageKeepsItsListsConsistent) {
  TfrmMonitDid* w = Window({"TYPE=PROTOKOL_ZAL", "caption=Protokół"});
  // Frees the window also when an ASSERT below returns early.
  auto guard = qScopeGuard([&] { w->Free(); });
  // The window is never shown in this test, so its type is set and its page prepared by hand;
  // afterwards the control's state is set and the matching handler called, in the order a user's
  // click would cause.
  w->FMonitType = mdtProtokolZal;
  w->PreparePassRecordPage();
  EXPECT_EQ(w->Caption(), QStringLiteral("Określenie parametrów wydruku: Protokół"));
  ASSERT_GT(w->lbPZSem->Count(), 3);
  EXPECT_EQ(w->lbPZSem->Items()[0], QStringLiteral("WSZYSTKIE"));
  // FPZSemCDs runs parallel to the items of lbPZSem: the code at a position belongs to the item at
  // that position, and "0" stands for WSZYSTKIE.
  EXPECT_EQ(w->FPZSemCDs.value(0), QStringLiteral("0"));
  EXPECT_EQ(w->FPZSemCDs.value(1), QStringLiteral("20231"));
  EXPECT_TRUE(w->AllSemesters());
  // A semester checked beside WSZYSTKIE unchecks it.
  w->lbPZSem->SetItemIndex(2);
  w->lbPZSem->SetItemChecked(2, true);
  // The handler goes by the current item, so the item index and the check mark are both set before
  // it is called.
  w->lbPZSemChange();
  w->lbPZSem->SetItemIndex(1);
  w->lbPZSem->SetItemChecked(1, true);
  w->lbPZSemChange();
  EXPECT_FALSE(w->AllSemesters());
  // The codes come in the order of the list, although 20232 was checked before 20231.
  EXPECT_EQ(w->ChosenSemesters(), (QStringList{"20231", "20232"}));
  // A course status with two semesters checked goes back, with the warning.
  Msgs->Clear();
  w->cbCoursesStatus->SetItemIndex(1);
  // A status needs exactly one semester; with two checked the handler sets the combo box back to
  // its first item.
  w->cbCoursesStatusChange();
  EXPECT_EQ(w->cbCoursesStatus->ItemIndex(), 0);
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Dozwolony jest wybór [b]tylko jednej[/b] pozycji z listy semestrów."});
  // WSZYSTKIE checked as the current item leaves it alone and resets the status.
  w->lbPZSem->SetItemIndex(0);
  w->lbPZSem->SetItemChecked(0, true);
  w->lbPZSemChange();
  EXPECT_TRUE(w->AllSemesters());
  EXPECT_EQ(w->lbPZSem->CheckedCount(), 1);
  EXPECT_TRUE(w->ChosenSemesters().isEmpty());
  // Blocks: "Wszystkie" unchecked with an empty list disables OK.
  EXPECT_TRUE(w->btnOK->Enabled());
  w->ocbPZOfrAll->SetChecked(false);
  w->OfrAllClick();
  EXPECT_FALSE(w->btnOK->Enabled());
  EXPECT_TRUE(w->btnPZBlockAdd->Enabled());
  EXPECT_FALSE(w->btnPZBlockClear->Enabled());
  w->AddBlockEntries({{"JEZ", "Języki obce"}, {"FAK", "Fakultety"}});
  // JEZ is there already, so this call must change nothing. The entries are kept by code, which is
  // why FAK comes first although it was added second.
  w->AddBlockEntries({{"JEZ", "Języki obce"}});
  EXPECT_EQ(w->FslPZBlocks, (QStringList{"FAK{#}Fakultety", "JEZ{#}Języki obce"}));
  EXPECT_EQ(w->lbPZBlocks->Items()[0], QStringLiteral("FAK  /  Fakultety"));
  EXPECT_TRUE(w->btnOK->Enabled());
  // Built from the codes alone; the names after {#} serve the display.
  EXPECT_EQ(w->BlockCondition(), QStringLiteral("BLK_CD in ('FAK','JEZ')"));
  // Owners: the same owner twice warns and stays once.
  w->ocbPZOwnerAll->SetChecked(false);
  w->OwnerAllClick();
  EXPECT_TRUE(w->ocbDUnv->Enabled());
  EXPECT_FALSE(w->btnOK->Enabled());
  ASSERT_GT(w->ocbDUnv->Items().Count(), 0);
  w->ocbDUnv->SetItemIndex(0);
  // Takes the selected unit over into the window's fields, FDUnv among them, from which AddOwner
  // makes the entry and which the condition below repeats.
  w->DUnitsChange();
  Msgs->Clear();
  w->AddOwner();
  w->AddOwner();
  EXPECT_EQ(w->FslPZOwner.size(), 1);
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Już dodano takiego właściciela."});
  EXPECT_TRUE(w->btnOK->Enabled());
  EXPECT_EQ(w->OwnerCondition(), QStringLiteral("(DUNV=%1) ").arg(w->FDUnv));
  Grab(w, QStringLiteral("frmMonitDid-passrecord"));
  // "Wyczyść listę" asks first.
  Msgs->Answers = {false, true};
  // The answers are used up in order. The first call is refused and both blocks stay; the second
  // is confirmed and empties the list. An owner is still chosen, yet OK goes off, since each of
  // the two lists needs an entry while its "all" box is off.
  w->ClearBlocks();
  EXPECT_EQ(w->FslPZBlocks.size(), 2);
  w->ClearBlocks();
  EXPECT_TRUE(w->FslPZBlocks.isEmpty());
  EXPECT_FALSE(w->btnOK->Enabled());
}

// Hostile block codes reach the condition as literals.
TEST_P(MonitDidServerTest, BlockCodesEnterTheConditionAsLiterals) {
  TfrmMonitDid* w = Window({"TYPE=PROTOKOL_ZAL"});
  w->FMonitType = mdtProtokolZal;
  w->PreparePassRecordPage();
  w->AddBlockEntries({{"X') OR (1=1", "zły"}});
  // The quote inside the code is doubled, so the code stays one literal from the first quote to
  // the last and cannot close the list of the IN condition.
  EXPECT_EQ(w->BlockCondition(), QStringLiteral("BLK_CD in ('X'') OR (1=1')"));
  w->Free();
  TDidPickedRows rows{{"A'B", "", ""}, {"C", "", ""}};
  // The same doubling in the helper of the pick lists, which joins its codes with a comma and a
  // blank, where BlockCondition uses the comma alone.
  EXPECT_EQ(DidPickedQuotedCodes(rows), QStringLiteral("'A''B', 'C'"));
}

// ------------------------------------------------------------ the kinds

// Checks the semesters on the pass-record page and presses OK.
struct TPassRecordAnswer {
  // Semester codes as in FPZSemCDs; when empty, the page's own choice is left as it is.
  QStringList Semesters;
  // Called after the semesters are set and before OK; may be null.
  std::function<void(TfrmMonitDid&)> Before;
  // Counts the didactics windows answered, so a test can tell that the page was shown exactly
  // once.
  int Shown = 0;
  // Captures this, so an answer object must stay where it was made: it must not be copied or
  // moved, and it has to live as long as the printing that it answers.
  UiTest::ModalResponder Responder{[this](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmMonitDid*>(&AForm);
    if (!w) {
      AForm.SetModalResult(mrCancel);
      return;
    }
    ++Shown;
    // Whatever happens inside, the window closes.
    auto close = qScopeGuard([w] {
      if (w->ModalResult() == mrNone) w->SetModalResult(mrCancel);
    });
    // The page of another kind may have no semester list. The check marks are set without calling
    // lbPZSemChange, therefore WSZYSTKIE at position 0 is unchecked by hand and the loop starts at
    // 1.
    if (w->lbPZSem && !Semesters.isEmpty()) {
      w->lbPZSem->SetItemChecked(0, false);
      for (int i = 1; i < w->lbPZSem->Count(); ++i)
        w->lbPZSem->SetItemChecked(i, Semesters.contains(w->FPZSemCDs.value(i)));
    }
    if (Before) Before(*w);
    w->aOKExecute();
  }};
};

TEST_P(MonitDidServerTest, ThePassRecordPrintsTheChosenSemestersCourses) {
  // Made before Run, which opens the page inside; as a local it goes on answering until the test
  // ends.
  TPassRecordAnswer answer{{"20241", "20242"}, nullptr};
  TfrmReports* w = Run(Template("DID_PZ"), QStringLiteral("Protokół zaliczeń (demo)"));
  auto guard = qScopeGuard([&] { w->Free(); });
  EXPECT_EQ(answer.Shown, 1);
  ASSERT_FALSE(w->PrintingCanceled) << Msgs->Boxes().join(u'\n').toStdString();
  const QStringList printed = PrintedLines(w);
  // The courses of 20241 and 20242 by semester; the failed course too, the
  // later semester's course left out.
  EXPECT_EQ(printed, (QStringList{"Protokół zaliczeń",
                                  "100000 Jankowska | 20241 | Analiza matematyczna | 5,00 |  4",
                                  "100006 Szymańska | 20241 | Analiza matematyczna | 5,00 |  4.5",
                                  "100006 Szymańska | 20241 | Analiza matematyczna | 3,00 | 4 ",
                                  "100006 Szymańska | 20241 | Fizyka | 4,00 | 2 ",
                                  "100006 Szymańska | 20242 | fakultet - Historia sztuki | 1,50 | zal ",
                                  "100006 Szymańska | 20242 | Fizyka | 4,00 | 5 ",
                                  "100006 Szymańska | 20242 | Język angielski | 2,00 | 4.5 "}))
      << printed.join(u'\n').toStdString();
  // The variables are parallel lists with one line for each printed course. A list of another
  // length would put its values beside the wrong course from the first gap on.
  const int rows = Lines("TITLE").size();
  for (const char* v : {"NAME", "ALBUM", "SEM", "ZAL", "LAST_COURSE", "SEM_SEMNO", "GROUPSETS", "CRS_YEARNO"})
    EXPECT_EQ(Lines(v).size(), rows) << v;
  // The prizes belong to the supplement, so the pass record must not publish them.
  EXPECT_EQ(VariableCUBE().FindVariable(QStringLiteral("PRIZE")), nullptr);
}

TEST_P(MonitDidServerTest, TheSupplementPrintsEveryPassedCourseWithTheExtraData) {
  // No answer object is made here: this kind has to print without showing a page.
  TfrmReports* w = Run(Template("DID_SUP"), QStringLiteral("Suplement do dyplomu (demo)"));
  auto guard = qScopeGuard([&] { w->Free(); });
  ASSERT_FALSE(w->PrintingCanceled) << Msgs->Boxes().join(u'\n').toStdString();
  const QStringList printed = PrintedLines(w);
  // The failed course is gone, the elective renamed, the two prizes joined
  // (printed on two lines), the school and the circle once per student.
  EXPECT_EQ(printed,
            (QStringList{"Suplement do dyplomu",
                         "Szymańska Katarzyna | Politechnika Gdańska (polski) | 2023-05-10 Nagroda DATE i DESCRIPTION",
                         "2024-06-01 Stypendium rektora | Koło Naukowe Informatyków | Analiza matematyczna / "
                         "Mathematical analysis | 3.00 | 4",
                         "Szymańska Katarzyna |  |  |  | Fizyka / Physics | 4.00 | 5",
                         "Szymańska Katarzyna |  |  |  | Język angielski / English | 2.00 | 4,5",
                         "Szymańska Katarzyna |  |  |  | Fakultet-Historia sztuki / Art history | 1.50 | zal",
                         "Szymańska Katarzyna |  |  |  | Etyka, filozofia i logika / Ethics, philosophy and logic | "
                         "2.00 | 4"}))
      << printed.join(u'\n').toStdString();
  // The mark {@} joins several prizes in one value and becomes a line break on the page.
  EXPECT_EQ(Lines("PRIZE").value(0), QStringLiteral("2023-05-10 Nagroda DATE i DESCRIPTION{@}2024-06-01 Stypendium rektora"));
  const QStringList titles = Lines("TITLE");
  EXPECT_TRUE(titles.contains(QStringLiteral("Fakultet-Historia sztuki"))) << titles.join(u'|').toStdString();
  EXPECT_TRUE(Lines("TITLE_ENG").contains(QStringLiteral("Art history")));
  // On the page the prizes stand beside the student's first course, but the list still has a line
  // for each course so that it stays parallel to the titles.
  EXPECT_EQ(Lines("PRIZE").size(), titles.size());
  EXPECT_EQ(Lines("LAST_COURSE").value(Lines("LAST_COURSE").size() - 1), QStringLiteral("T"));
}

// The supplement's study duration is half the semesters of the vector's
// programme (its first to its last semester number), one decimal; a vector
// without a programme gives none.
TEST_P(MonitDidServerTest, TheSupplementsStudyDurationIsHalfTheProgrammesSemesters) {
  // A branch of its own for each database: the durations are kept per vector.
  const int branch = Postgres() ? 92 : 91;
  // Semesters 1 to 7 make seven semesters, so the expected duration is 7 / 2 = 3.5 years.
  DirectOk(QStringLiteral("INSERT INTO D_MJRDEF (UNV, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, SEMNO_LO, SEMNO_HI) "
                          "VALUES (1, 2, 1, 0, 0, %1, 1, 1, 1, 1, 7)").arg(branch));
  auto drop = qScopeGuard([&] { Direct(QStringLiteral("DELETE FROM D_MJRDEF WHERE BRANCH = %1").arg(branch)); });
  TStudent student;
  TStudyVector& v = student.BasicData.StudentVector;
  // The vector has to agree with the inserted row in each key column, from the university down to
  // the study system; the profile is left as it is by default.
  v.FUniversity = 1;
  v.FFaculty = 2;
  v.FMajor = 1;
  v.FSpeciality = 0;
  v.FSpecialization = 0;
  v.FBranch = branch;
  v.FStudyType = 1;
  v.FStudySystem = 1;
  // The decimal separator comes from the format settings, so the expected text is put together
  // with it.
  EXPECT_EQ(TSuplement::StudyDurationYears(student), QStringLiteral("3") + FormatSettings().DecimalSeparator + QStringLiteral("5"));
  // Since durations are kept per vector, a new branch is used to test the missing programme;
  // deleting the row would leave the kept value in use.
  v.FBranch = branch + 10;
  EXPECT_EQ(TSuplement::StudyDurationYears(student), QString());
}

// The students' items, semester headers, groups and dissertations are read
// for the whole list, a read of each kind, not one for each student; what
// is published is the students' own.
TEST_P(MonitDidServerTest, TheSupplementReadsTheItemsOfTheWholeListAtOnce) {
  List("S.UNV = 1 AND S.DEGNO = 1 AND S.ALBUM IN (100000, 100006)");
  // The stored description itself contains the words DATE and DESCRIPTION. They have to stay as
  // text: the format's words are replaced, not those in the values put in their place.
  TfrmMonitDid* w = Window({"TYPE=SUPLEMENT", "PRIZE_FORMAT=DATE DESCRIPTION"});
  auto guard = qScopeGuard([&] { w->Free(); });
  w->FMonitType = mdtSuplement;
  // Cleared right before the call, so the reads counted below are those of the preparation.
  ClearLog();
  ASSERT_TRUE(PrepareProtokolZal(*w, true)) << Msgs->Boxes().join(u'\n').toStdString();
  // Counts the log entries of kind "02" whose text names the given table, in any case of letters.
  const auto reads = [this](const char* ATable) {
    int n = 0;
    for (const auto& e : Log(QStringLiteral("02")))
      if (e.Body.contains(QLatin1String(ATable), Qt::CaseInsensitive)) ++n;
    return n;
  };
  // Two students are listed, so reading them one by one would double this number and those below.
  EXPECT_EQ(reads("FROM E_STUDENT_INFO"), 4) << "a read of each kind";
  EXPECT_EQ(reads("FROM E_PRACTICES"), 1);
  EXPECT_EQ(reads("FROM D_STDSEM"), 1);
  EXPECT_EQ(reads("FROM D_STDGRP"), 1);
  // The number of listed students with a dissertation not marked as deleted, counted from the data
  // so the test does not depend on it. DEL is a boolean on Postgres and 'N' on the other database,
  // so the literal differs.
  const int theses =
      DirectValue(QStringLiteral("SELECT COUNT(DISTINCT D.STUD_ID) FROM E_DISSERTATION D JOIN E_STUDENTS S ON S.ID = "
                                 "D.STUD_ID WHERE S.UNV = 1 AND S.DEGNO = 1 AND S.ALBUM IN (100000, 100006) AND D.DEL = %1")
                      .arg(Postgres() ? "FALSE" : "'N'"))
          .trimmed()
          .toInt();
  EXPECT_EQ(reads("FROM E_DISSERTATION D"), 1 + theses) << "the list's, then each student's who has one";
  // Only the student with prizes has them, on his own rows.
  const QStringList albums = Lines("ALBUM"), prizes = Lines("PRIZE");
  // Both lists are read by the same index below, so a difference in length has to stop the test
  // here.
  ASSERT_EQ(albums.size(), prizes.size());
  ASSERT_TRUE(albums.contains(QStringLiteral("100000")));
  for (int i = 0; i < albums.size(); ++i)
    if (albums[i] == u"100000") EXPECT_FALSE(prizes[i].contains(QLatin1String("Nagroda"))) << i;
  // The first row of the student is taken; if he were missing, the index -1 would give an empty
  // text and the comparison would fail.
  EXPECT_EQ(prizes.value(int(albums.indexOf(QStringLiteral("100006")))),
            QStringLiteral("2023-05-10 Nagroda DATE i DESCRIPTION{@}2024-06-01 Stypendium rektora"));
}

TEST_P(MonitDidServerTest, StudentsWhoseKeysMeetGetNoSemesterLists) {
  // The key is the university, the album and a closing 1 written together without separators.
  // University 1 with album 299023 and university 12 with album 99023 both give 12990231, while
  // album 100006 gives 11000061 and meets no other.
  List("(S.UNV = 1 AND S.ALBUM IN (299023, 100006)) OR (S.UNV = 12 AND S.ALBUM = 99023)");
  TfrmMonitDid* w = Window({"TYPE=PROTOKOL_ZAL"});
  auto guard = qScopeGuard([&] { w->Free(); });
  w->FMonitType = mdtProtokolZal;
  w->PreparePassRecordPage();
  Msgs->Clear();
  // Printing goes on in spite of the shared key: the result is true and the user gets one warning
  // with both names.
  ASSERT_TRUE(PrepareProtokolZal(*w, false)) << Msgs->Boxes().join(u'\n').toStdString();
  const QStringList boxes = Msgs->Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("warning: Studenci o tym samym kluczu"))) << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("Kluczowa")) && boxes[0].contains(QStringLiteral("Kluczowy")));
  // Either student's lists under the shared name would be read for the other one as well, so none
  // may exist.
  for (const char* v : {"12990231_SEM", "12990231_CP", "12990231_CP_BYSEMNO", "12990231_FRAMECPREQ_BYSEMNO"})
    EXPECT_EQ(VariableCUBE().FindVariable(QString::fromLatin1(v)), nullptr) << v;
  // The third student's lists are there, by semester code and number.
  EXPECT_NE(VariableCUBE().FindVariable(QStringLiteral("11000061_SEM")), nullptr);
  EXPECT_NE(VariableCUBE().FindVariable(QStringLiteral("11000061_CP_BYSEMNO")), nullptr);
}

TEST_P(MonitDidServerTest, AStudentWhoseCoursesAreAllFilteredOutIsNotPrinted) {
  List("S.UNV = 1 AND S.ALBUM = 100000");
  TPassRecordAnswer answer{{"20232"}, nullptr};
  TfrmMonitDid* w = Window({"TYPE=PROTOKOL_ZAL"});
  Msgs->Clear();
  // The responder presses OK, but the page has no course left for semester 20232, so the window
  // ends as cancelled and the print stops.
  EXPECT_EQ(w->ShowModal(), mrCancel);
  w->Free();
  EXPECT_EQ(Msgs->Boxes(), QStringList{"info: Brak danych do wydruku! Lista [b]kursów[/b] jest pusta."});
}

TEST_P(MonitDidServerTest, TheStudentColumnsFollowTheDatabase) {
  // StudentAllFields is a global column list; the guard puts it back, since the test takes a
  // column out of it.
  const QString kept = StudentAllFields;
  auto restore = qScopeGuard([&] { StudentAllFields = kept; });
  QString table = QStringLiteral("E_STUDENTS S");
  // Without the major defaults the columns just get the given prefix and the table text, passed by
  // reference, is left alone.
  EXPECT_TRUE(ProtokolZalFields(false, QStringLiteral("SEM."), false, table).contains(QLatin1String("SEM.PROFILE")));
  EXPECT_EQ(table, QStringLiteral("E_STUDENTS S"));
  // The expression matches each name other than exactly PROFILE, so a column whose name merely
  // begins with it would be kept.
  StudentAllFields = StudentAllFields.split(u',').filter(QRegularExpression("^(?!PROFILE$)")).join(u',');
  // With the defaults the function also changes the table text, adding the join to the majors; its
  // column would be unknown to a query that used the old text.
  const QString fields = ProtokolZalFields(true, QStringLiteral("S."), true, table);
  EXPECT_FALSE(fields.contains(QLatin1String("PROFILE")));
  EXPECT_TRUE(fields.contains(QLatin1String("S.QUALIF AS QUALIFIC")));
  EXPECT_TRUE(fields.contains(QLatin1String("MJ.DEF_QUALIF")));
  EXPECT_TRUE(table.contains(QLatin1String("LEFT JOIN D_MAJORS MJ")));
  // Without the major defaults the student's QUALIF is the qualification.
  DirectOk("UPDATE E_STUDENTS SET QUALIF = 4 WHERE ID = 1");
  // Reads the student with ID 1 through the built columns and gives the qualification found in the
  // record. A fresh table text is used for each call because the join may be added to it; a failed
  // read gives -1, which no check below expects.
  const auto qualific = [&](bool ADefaults) {
    QString t = QStringLiteral("E_STUDENTS S");
    const QString f = ProtokolZalFields(true, "S.", ADefaults, t);
    auto rows = SELECTToTable(QStringLiteral("T"), t, QStringLiteral("S.ID|") + f, QStringLiteral("S.ID = 1"), QString());
    if (!rows || rows->Count() != 1) {
      ADD_FAILURE() << (rows ? rows->Count() : -1) << Msgs->Boxes().join(u'\n').toStdString();
      return -1;
    }
    rows->First();
    return StudentFromRecord(*rows)->Qualific;
  };
  // A qualification of the student's own, here 4, wins whether or not the major's default is read.
  EXPECT_EQ(qualific(false), 4);
  EXPECT_EQ(qualific(true), 4);
  // With them, the major's default where the student has none.
  const QString keptQualif = DirectValue("SELECT DEF_QUALIF FROM D_MAJORS WHERE UNV = 1 AND FAC = 1 AND MJR = 1 AND SPC = 0 AND SPZ = 0").trimmed();
  DirectOk("UPDATE E_STUDENTS SET QUALIF = 0 WHERE ID = 1");
  DirectOk("UPDATE D_MAJORS SET DEF_QUALIF = '6' WHERE UNV = 1 AND FAC = 1 AND MJR = 1 AND SPC = 0 AND SPZ = 0");
  // A stored 0 counts as no qualification: it stays 0 without the defaults and becomes the major's
  // 6 with them.
  EXPECT_EQ(qualific(false), 0);
  EXPECT_EQ(qualific(true), 6);
  // Puts the major's default back; an empty text read before means the column was NULL, so NULL is
  // written and not an empty literal.
  DirectOk(QStringLiteral("UPDATE D_MAJORS SET DEF_QUALIF = %1 WHERE UNV = 1 AND FAC = 1 AND MJR = 1 AND SPC = 0 AND SPZ = 0")
               .arg(keptQualif.isEmpty() ? QStringLiteral("NULL") : u'\'' + keptQualif + u'\''));
}

// Presses OK on the student register page after ASet.
struct TRegisterAnswer {
  // Changes the register page before OK is pressed; null accepts the page as prepared.
  std::function<void(TfrmMonitDid&)> Set;
  // Captures this, so the object must not be copied or moved. Other windows are answered with OK
  // here, where TPassRecordAnswer cancels them.
  UiTest::ModalResponder Responder{[this](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmMonitDid*>(&AForm);
    if (!w) {
      AForm.SetModalResult(mrOk);
      return;
    }
    auto close = qScopeGuard([w] {
      if (w->ModalResult() == mrNone) w->SetModalResult(mrCancel);
    });
    if (Set) Set(*w);
    w->aOKExecute();
  }};
};

TEST_P(MonitDidServerTest, TheStudentRegisterPrintsAColumnPerCourse) {
  TRegisterAnswer answer{nullptr};
  TfrmReports* w = Run(Template("DID_DZ"), QStringLiteral("Dziennik studenta (demo)"));
  auto guard = qScopeGuard([&] { w->Free(); });
  ASSERT_FALSE(w->PrintingCanceled) << Msgs->Boxes().join(u'\n').toStdString();
  const QStringList printed = PrintedLines(w);
  // A column per course form of 20241 and the two empty exam columns; a
  // student without a course of a column gets "-".
  EXPECT_EQ(printed, (QStringList{"Dziennik studenta 20241", "Kolumny: 3 + 2", "MAT01 Analiza matematyczna",
                                  "MAT01 Analiza matematyczna", "FIZ01 Fizyka", " ", " ",
                                  "100000 Jankowska | 4 | - | 0", "100006 Szymańska | 4.5 | 4 | 3"}))
      << printed.join(u'\n').toStdString();
  EXPECT_EQ(Text("COL_WIDTHS"), QStringLiteral("9,35,15,18,12,12,12,12,12,12,9,9,9"));
  // The third course column is FIZ01: the first student has no such course and gets "-", the
  // second has the failing 2.
  EXPECT_EQ(Lines("MARKS_3"), (QStringList{"-", "2"}));
  EXPECT_EQ(Lines("BIRTH_DATE").size(), 2);
  EXPECT_EQ(Text("SEM"), QStringLiteral("20241"));
}

TEST_P(MonitDidServerTest, TheRegisterTakesAtMost500Students) {
  // The demo students of album 100000 and up, and as many more as make 501.
  const QString demo = QStringLiteral("UNV = 1 AND DEGNO = 1 AND ALBUM BETWEEN 100000 AND 100299");
  const int have = DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE " + demo).trimmed().toInt();
  ASSERT_GT(have, 0);
  ASSERT_LE(have, 501);
  // Copies the demo students whose albums lie below a limit, giving the copies albums higher by
  // 50000. With 300 students present the limit is 100201, so 201 are copied and 300 + 201 = 501.
  // This counts on demo albums that run from 100000 without gaps and on at least 251 of them.
  DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, "
                          "STYP, SSYS, PROFILE, SEMNO, SEM, STATUS) SELECT UNV, ALBUM + 50000, DEGNO, NAME, FORENAME, "
                          "SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, SEMNO, SEM, STATUS FROM E_STUDENTS "
                          "WHERE %1 AND ALBUM < %2")
               .arg(demo)
               .arg(100000 + 501 - have));
  // Removes the copies even after an early return; the range covers the shifted albums and no demo
  // student.
  auto cleanup = qScopeGuard([&] { DirectOk("DELETE FROM E_STUDENTS WHERE ALBUM BETWEEN 150000 AND 150299"); });
  struct TCase {
    const char* Where;
    bool Prints;
  };
  // The second condition starts at album 150001 and so leaves out one copy: 501 students are
  // refused, 500 are printed.
  const TCase cases[] = {
      {"S.UNV = 1 AND S.DEGNO = 1 AND (S.ALBUM BETWEEN 100000 AND 100299 OR S.ALBUM BETWEEN 150000 AND 150299)", false},
      {"S.UNV = 1 AND S.DEGNO = 1 AND (S.ALBUM BETWEEN 100000 AND 100299 OR S.ALBUM BETWEEN 150001 AND 150299)", true}};
  for (const TCase& c : cases) {
    List(c.Where);
    VariableCUBE().AddVariableString(QStringLiteral("PRN_STUDENTS_SEM"), QStringLiteral("20241"));
    TfrmMonitDid* w = Window({"TYPE=DZIENNIK_STUDENTA", "USE_ALL_COURSES=" + True(), "NO_CONSTANT_ROWS=" + True()});
    w->FMonitType = mdtDziennikStudenta;
    // Prepared without showing the window, so no responder is needed.
    w->PrepareStudentRegisterPage();
    Msgs->Clear();
    EXPECT_EQ(PrepareDziennikStudenta(*w), c.Prints) << c.Where << Msgs->Boxes().join(u'\n').toStdString();
    w->Free();
    if (!c.Prints) {
      EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Nie można drukować dziennika studenta dla więcej niż 500 osób"});
    } else {
      // The limit itself is still allowed, with a name for each of the 500 students.
      EXPECT_EQ(Lines("NAME").size(), 500);
      // Without the constant columns only the course columns' widths.
      EXPECT_FALSE(Text("COL_WIDTHS").contains(QLatin1String("35")));
      EXPECT_TRUE(Text("COL_WIDTHS").startsWith(QLatin1String("12,12,12")));
    }
  }
}

// ------------------------------------------------------------ register builder

std::unique_ptr<TStudentCourse> Course(const char* AOffer, int AForm, int AClosing, const char* ATitle,
                                       const char* AMarks, const char* AExams = "") {
  // A course of 20241 with fixed credit points. Ordinary marks and exam marks are separate texts;
  // the tests below give an exam, closing 2, its mark in the second one.
  auto c = std::make_unique<TStudentCourse>();
  // Indexing makes an entry for each of the four languages, so the titles not set below exist and
  // are empty.
  for (TLanguage l : {TLanguage::Polish, TLanguage::English, TLanguage::German, TLanguage::French}) c->Name[l];
  c->Name[TLanguage::Polish] = QString::fromUtf8(ATitle);
  c->OfferCode = QString::fromLatin1(AOffer);
  c->Semester = 20241;
  c->FormCode = AForm;
  c->Closing = AClosing;
  c->CreditPoints = 2.5;
  c->Marks = QString::fromUtf8(AMarks);
  c->ExamMarks = QString::fromUtf8(AExams);
  return c;
}

// Takes over the courses. They are passed as a vector filled with push_back because a unique_ptr
// can be moved but not copied, which rules out an initializer list.
std::unique_ptr<TStudentCourses> Set(std::vector<std::unique_ptr<TStudentCourse>> ACourses) {
  auto set = std::make_unique<TStudentCourses>();
  for (auto& c : ACourses) set->Add(std::move(c));
  return set;
}

TEST_P(MonitDidServerTest, TheRegisterBuilderLaysOutItsColumns) {
  // An exam closes with an exam mark (mark number 10, of type 2).
  DirectOk("INSERT INTO DIC_MARK_CONF (COURSE_CLOSE, MARK_NO, MARK) VALUES (2, 10, 1)");
  // The mark configuration is kept in memory once read, so removing the row is not enough: the
  // shared copy is dropped as well.
  auto cleanup = qScopeGuard([&] {
    DirectOk("DELETE FROM DIC_MARK_CONF WHERE COURSE_CLOSE = 2 AND MARK_NO = 10");
    TBaseStudentCourse::ResetSharedMarksConfig();
  });
  // Drops a configuration read before the insert, so that the new row takes effect.
  TBaseStudentCourse::ResetSharedMarksConfig();
  const TCourseBlockNames names{{cbLanguage, "Języki"}, {cbFaculty, "Fakultety"}, {cbPE, "WF"}, {cbDiploma, "Dyplom"}};
  {
    TStudentRegister reg;
    reg.FSeparateExams = true;
    std::vector<std::unique_ptr<TStudentCourse>> first, second;
    first.push_back(Course("A01", 1, 1, "Algebra, liniowa", "4"));
    first.push_back(Course("B01", 1, 2, "Biologia", "", "5"));
    second.push_back(Course("B01", 1, 2, "Biologia", "", "3"));
    second.push_back(Course("C01", 1, 1, "Chemia", "4"));
    reg.AddStudentCourses(Set(std::move(first)));
    // Columns are made from the students added so far. That is why C01, which comes with the
    // second student, gets none, while the marks of students added later are still put into the
    // columns that exist.
    reg.PreparePrintoutColumns(names);
    reg.AddStudentCourses(Set(std::move(second)));
    reg.AddStudentCourses(std::make_unique<TStudentCourses>());
    // A01 is the one normal column. The exam group holds B01 and the two empty columns, which
    // makes three, and four in all.
    EXPECT_EQ(reg.NormalColumns().Count(), 1);
    EXPECT_EQ(reg.ExamColumns().Count(), 3);
    EXPECT_EQ(reg.ColumnsCount(), 4);
    reg.SetStudentCoursesMarks();
    // The comma of a title goes in the names only.
    EXPECT_EQ(reg.ColumnsNames(), QStringLiteral("Algebra  liniowa\r\nBiologia\r\n \r\n "));
    EXPECT_EQ(reg.ColumnsOffersCodes(), QStringLiteral("A01\r\nB01\r\n \r\n "));
    const auto marks = reg.BuildStudentsMarksOutputForPrinting();
    // The outer list goes by column, the inner one by student in the order they were added.
    ASSERT_EQ(marks.size(), 4u);
    // The second student lacks A but has as many marks (of C, which no
    // column holds) as there are columns: nothing is filled. The third has
    // none: "-" in every column, never printed under the empty ones.
    EXPECT_EQ(marks[0], (QStringList{"4", " ", "-"}));
    EXPECT_EQ(marks[1], (QStringList{"5", "3", "-"}));
    EXPECT_EQ(marks[2], (QStringList{" ", " ", " "}));
    EXPECT_EQ(reg.StudentsCount(), 3);
  }
  {
    // Without columns only the two empty exam columns.
    TStudentRegister reg;
    reg.AddStudentCourses(std::make_unique<TStudentCourses>());
    reg.PreparePrintoutColumns(names);
    EXPECT_EQ(reg.ColumnsCount(), 2);
  }
  {
    // The language and diploma blocks come last, language first.
    TStudentRegister reg;
    // The blocks are given by offer codes. The courses are then added as D01, A01, L01, so the
    // expected order cannot come from the order of adding.
    reg.FCoursesBlocks.Blocks[cbDiploma] = QStringList{"D01"};
    reg.FCoursesBlocks.Blocks[cbLanguage] = QStringList{"L01"};
    std::vector<std::unique_ptr<TStudentCourse>> courses;
    courses.push_back(Course("D01", 5, 1, "Seminarium", "5"));
    courses.push_back(Course("A01", 1, 1, "Algebra", "4"));
    courses.push_back(Course("L01", 2, 1, "Angielski", "3"));
    reg.AddStudentCourses(Set(std::move(courses)));
    reg.PreparePrintoutColumns(names);
    reg.SetStudentCoursesMarks();
    // A block's column is headed by the block's name, not by the course's title, and it stands
    // after the two empty exam columns, hence the positions 3 and 4 below.
    EXPECT_EQ(reg.ColumnsNames(), QStringLiteral("Algebra\r\n \r\n \r\nJęzyki\r\nDyplom"));
    const auto marks = reg.BuildStudentsMarksOutputForPrinting();
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_EQ(marks[3], QStringList{"3"});
    EXPECT_EQ(marks[4], QStringList{"5"});
  }
}

TEST_P(MonitDidServerTest, TheColumnDialogMovesCourseAndExamColumns) {
  TPrintoutColumnsGroup normal, exams;
  for (const char* o : {"A01", "B01", "C01"}) normal.Add(*Course(o, 1, 1, o, ""));
  exams.Add(*Course("E01", 2, 2, "Egzamin", ""));
  exams.AddEmpty();
  exams.AddEmpty();
  auto* d = Make<TfrmReportsColOrderNew>(nullptr);
  // The dialog works on these groups through pointers and reorders them in place, so they have to
  // outlive it; the checks read the groups themselves as well as the list.
  d->FNormalColumn = &normal;
  d->FExamColumn = &exams;
  d->ShowList();
  EXPECT_EQ(d->lbNormal->Count(), 3);
  EXPECT_EQ(d->lbNormal->Items()[0], QStringLiteral("A01 (W)"));
  // The two empty exam columns are not listed and stay last.
  EXPECT_EQ(d->lbExams->Count(), 1);
  d->lbNormal->SetItemIndex(2);
  // From position 2 two steps reach the top, and the third must do nothing. The moved item stays
  // selected, so the order becomes C01, A01, B01.
  d->btnNormalUpClick();
  d->btnNormalUpClick();
  d->btnNormalUpClick();
  EXPECT_EQ(normal.Column(0).OfferCode, QStringLiteral("C01"));
  EXPECT_EQ(normal.Column(1).OfferCode, QStringLiteral("A01"));
  EXPECT_EQ(d->lbNormal->Items()[0], QStringLiteral("C01 (W)"));
  // The one listed exam is already last in the list; it must not move down among the empty columns
  // behind it.
  d->btnExDownClick();
  EXPECT_EQ(exams.Column(0).OfferCode, QStringLiteral("E01"));
  EXPECT_EQ(exams.Column(2).Key(), QString());
  Grab(d, QStringLiteral("frmReportsColOrderNew"));
  d->Free();
}

TEST_P(MonitDidServerTest, TheCourseOrderClosedByTheCloseBoxSortsEveryStudent) {
  List("S.UNV = 1 AND S.DEGNO = 1 AND S.ALBUM IN (100000, 100006)");
  TfrmMonitDid* w = Window({"TYPE=PROTOKOL_ZAL", "SORT_TYPE=SEM"});
  auto guard = qScopeGuard([&] { w->Free(); });
  w->FMonitType = mdtProtokolZal;
  w->PreparePassRecordPage();
  // Makes the preparation open the course order dialog, which the responder below answers.
  w->chbSetRowsOrder->SetChecked(true);
  QStringList listed;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* o = dynamic_cast<TfrmPrintoutsGUICourseOrderer*>(&AForm);
    if (!o) {
      AForm.SetModalResult(mrCancel);
      return;
    }
    for (int r = 0; r < o->courseList->RowCount(); ++r) listed << o->courseList->Cells(0, r).trimmed();
    // The last course to the top, then the close box.
    o->courseList->SetRow(o->courseList->RowCount() - 1);
    // As many steps as there are rows: with five courses four bring the last one to the top, and
    // the fifth finds it there.
    for (int i = 0; i < o->courseList->RowCount(); ++i) o->btnNormalUpClick();
    Grab(o, QStringLiteral("frmPrintoutsGUICourseOrderer"));
    // Closed without its OK button; the order set so far still has to be applied.
    o->Close();
  });
  ASSERT_TRUE(PrepareProtokolZal(*w, false)) << Msgs->Boxes().join(u'\n').toStdString();
  // Every offer once, in the order first met.
  EXPECT_EQ(listed, (QStringList{"MAT01", "ETY01", "FIZ01", "HSZ01", "ANG01"}));
  // Parallel lists, so the first row of an album in one is the first course of that student in the
  // other.
  const QStringList ofr = Lines("OFR"), album = Lines("ALBUM");
  ASSERT_EQ(ofr.size(), album.size());
  // Each student's rows begin with the course moved to the top where it has it.
  EXPECT_EQ(ofr.value(0).trimmed(), QStringLiteral("MAT01"));
  // This student has ANG01 and so begins with it, followed by MAT01 in the rest of the order. The
  // first student has no ANG01 and begins with MAT01.
  EXPECT_EQ(ofr.value(album.indexOf(QStringLiteral("100006"))).trimmed(), QStringLiteral("ANG01"));
  EXPECT_EQ(ofr.value(album.indexOf(QStringLiteral("100006")) + 1).trimmed(), QStringLiteral("MAT01"));
}

// Runs each test with false and with true, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, MonitDidServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
