// The dissertations list and the details window on both databases over the
// demo's master's operations (Adamska under way, Bielecki complete, Cichy
// deleted, Dudek without one): the fields each configuration builds, the
// mark rules, the numbers, the lock, the topic's supervisor, storing,
// completing and leaving with a failed store; the list's filters, adding,
// marking deleted, the group supervisor, the statistic and the printout
// variables; both windows from the main menu.
#include "tests/support/LoggedInFixture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "middletier/Gateway.E.Teacher.Factory.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/Variable.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools_PrintStudents.h"
#include "teachers/dissertations/taDissertationAE.h"
#include "teachers/dissertations/taDissertationVariables.h"
#include "teachers/dissertations/taDissertations.h"
#include "teachers/dissertations/taThesis.h"
#include "teachers/register/taPickListTeacher.h"
#include "tests/dictionaries/TemplatePrinting.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LayoutCheck.h"

namespace {

// Opens the real dissertation windows on a live server, drives them through their controls and
// event handlers, and compares the outcome with the database. Writes go through the gateways and
// the windows, while expected values are mostly read past them by direct SQL, so a window that
// shows a change it did not store is caught. The cases share the demo's rows, so TearDown puts
// those rows back before the session ends. List and Main hold the windows a case leaves open, and
// the hooks the cases set are cleared there as well. Each case runs once per database.
class DissertationsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the lines below would go on with no working session.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    TDissertationGatewayFactory::SetUp("TDissertationGateway");
    TTeacherGatewayFactory::SetUp("TTeacherGateway");
    // Cases change dictionary rows by SQL. Emptying the library here keeps entries read under an
    // earlier case from being used in this one.
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    // The settings object is created only if none exists, and OwnSettings records that, so
    // TearDown frees just what this fixture made.
    OwnSettings = !TASettings();
    if (OwnSettings) CreateTASettings();
    // The demo's topics carry semester 20251, and the topics case expects a new topic to start in
    // it. The mark limits matter too: the mark rules case relies on 5,5 lying outside 2 to 5.
    TASettings()->CurSem = "20251";
    TASettings()->MinMark = 2;
    TASettings()->MaxMark = 5;
    DissertationCache().clear();
  }
  void TearDown() override {
    // The rows are put back first, while the session is still there, because
    // LoggedInTest::TearDown comes last. A null Server means there is no session to restore
    // through.
    if (Server) RestoreDemo();
    // The lambdas behind these hooks capture local variables of the test body by reference. They
    // must be gone once the body has ended, also when a failed ASSERT ended it early.
    PickDissertationThesisHook = nullptr;
    SetPickEwdStudentHook(nullptr);
    ShowStatistics = nullptr;
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    if (List) List->Free();
    List = nullptr;
    if (Main) {
      // The application lets go of its main form before that window is freed, so it is not left
      // with a pointer to a destroyed object.
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    // The menu case registers its windows by hand. Unregistering after every case keeps the
    // registration from reaching the next one.
    UnregisterMainWindowEntries();
    UnregisterFormKinds();
    DissertationCache().clear();
    if (OwnSettings) FreeTASettings();
    LoggedInTest::TearDown();
  }
  // The demo's dissertation rows as they were: every case leaves the
  // binary's database as it found it.
  void RestoreDemo() {
    // The text carries its own SQL quotes. The rule names its target, mark_3, and then two steps
    // joined by "#": the mean of marks 5 and 6, and a choice from the table. Marks 4.5 and 2.5
    // give 3.5, which the table turns into 4.
    const QString rule = "'mark_3>calc|(mark_5+mark_6)/2#choose|0:2;3:3;4:4;5:5'";
    // The order counts. The configuration comes first, then the dissertation rows, then the topic,
    // which is inserted again if a case deleted it. A topic inserted anew may get another ID, so
    // the dissertation is linked to it by title afterwards. The inserts carry NOT EXISTS, so
    // running the list over untouched data adds no second row. STUDENT_ID -1 marks a free topic.
    const QStringList statements = {
        "UPDATE E_DISSERTATION_CONF SET FIELD_COUNT_MAX = 1 WHERE DISSERTATION_TYPE = 2 AND (FIELD_TYPE IN (6, 7, 8, "
        "9) OR (FIELD_TYPE = 2 AND FIELD_CD = 2) OR (FIELD_TYPE = 3 AND FIELD_CD = 1))",
        "UPDATE E_DISSERTATION_CONF SET MOD_VALUE = 2 WHERE DISSERTATION_TYPE = 2 AND FIELD_TYPE = 9",
        "UPDATE E_DISSERTATION_CONF SET AUTO_CALCULATE = " + rule +
            " WHERE DISSERTATION_TYPE = 2 AND FIELD_TYPE = 4 AND FIELD_CD IN (5, 6)",
        "UPDATE DIC_DISSERTATION_TYPE SET ARC = " + B(false) + " WHERE CD = 2",
        "INSERT INTO E_DISSERTATION_CONF (DISSERTATION_TYPE, IDX, FIELD_TYPE, FIELD_COUNT_MAX, MOD_VALUE) SELECT 2, 40, "
        "6, 1, 1" + QString(Postgres() ? "" : " FROM RDB$DATABASE") + " WHERE NOT EXISTS (SELECT 1 FROM "
        "E_DISSERTATION_CONF WHERE DISSERTATION_TYPE = 2 AND FIELD_TYPE = 6)",
        "DELETE FROM E_DISSERTATION WHERE STUD_ID IN (SELECT ID FROM E_STUDENTS WHERE ALBUM = 108004)",
        "UPDATE E_DISSERTATION SET DISSERTATION_TYPE = 2, NOTES = 'Praca w języku polskim', DEL = " + B(false) +
            ", RECENT = " + B(true) + ", DIPLOMA_NO = NULL, DIPLOMA_NO_INT = 0 WHERE STUD_ID IN (SELECT ID FROM "
            "E_STUDENTS WHERE ALBUM = 108001)",
        "UPDATE E_DISSERTATION SET DEL = " + B(false) + ", DIPLOMA_NO = '901', DIPLOMA_NO_INT = 901 WHERE STUD_ID IN "
            "(SELECT ID FROM E_STUDENTS WHERE ALBUM = 108002)",
        "UPDATE E_DISSERTATION SET DEL = " + B(true) + " WHERE STUD_ID IN (SELECT ID FROM E_STUDENTS WHERE ALBUM = "
            "108003)",
        "DELETE FROM E_DISSERTATION_THESIS WHERE TITLE = 'Nowy temat'",
        "INSERT INTO E_DISSERTATION_THESIS (SEM, TITLE, FOREIGN_TITLE, TEACHER_ID, STUDENT_ID) SELECT 20251, 'Rejestr "
            "dyplomowań w uczelni', 'A register of diploma operations', ID, -1 FROM E_TEACHERS WHERE CODE = 'T002' AND "
            "NOT EXISTS (SELECT 1 FROM E_DISSERTATION_THESIS WHERE TITLE = 'Rejestr dyplomowań w uczelni')",
        "UPDATE E_DISSERTATION_THESIS SET STUDENT_ID = (SELECT ID FROM E_STUDENTS WHERE ALBUM = 108001) WHERE TITLE "
            "= 'Rejestr dyplomowań w uczelni'",
        "UPDATE E_DISSERTATION SET THESIS_ID = (SELECT ID FROM E_DISSERTATION_THESIS WHERE TITLE = 'Rejestr "
            "dyplomowań w uczelni') WHERE STUD_ID IN (SELECT ID FROM E_STUDENTS WHERE ALBUM = 108001)",
        "UPDATE E_DISSERTATION_THESIS SET STUDENT_ID = -1 WHERE TITLE = 'Harmonogramy zajęć a obciążenie sal'",
        "UPDATE E_STUDENTS SET STATUS = 2, REC_KIND = 1, FINISH_DATE = NULL WHERE ALBUM = 108001",
    };
    // The statements run one by one in the order listed, since later ones look up rows that
    // earlier ones put back.
    for (const QString& s : statements) DirectOk(s);
    // Child rows are removed for albums 108001 and 108003, but put back below for 108001 alone.
    // 108003 is therefore left without teachers, which the group supervisor case needs in order to
    // see one added.
    const QString demo = "(SELECT D.ID FROM E_DISSERTATION D JOIN E_STUDENTS S ON S.ID = D.STUD_ID WHERE S.ALBUM IN "
                         "(108001, 108003))";
    // The list above deletes the dissertation of album 108004. Its teachers, marks and dates would
    // stay behind without a parent row, and this condition finds such leftovers.
    const QString orphans = "NOT IN (SELECT ID FROM E_DISSERTATION)";
    for (const char* table : {"E_DISSERTATION_TCH", "E_DISSERTATION_MARK", "E_DISSERTATION_DATE"}) {
      DirectOk(QStringLiteral("DELETE FROM %1 WHERE DISSERTATION_ID IN %2").arg(QLatin1String(table), demo));
      DirectOk(QStringLiteral("DELETE FROM %1 WHERE DISSERTATION_ID %2").arg(QLatin1String(table), orphans));
    }
    // Used below as a single value inside other statements, so it must yield one row: album 108001
    // may have no more than one dissertation at this point.
    const QString adamska = "(SELECT D.ID FROM E_DISSERTATION D JOIN E_STUDENTS S ON S.ID = D.STUD_ID WHERE S.ALBUM "
                            "= 108001)";
    // Teacher type 1 is the supervisor and type 2 the reviewer. Degree, engagement and name are
    // copied from the teacher's own row, so the dissertation keeps its own copy of them.
    for (const auto& [type, code] : {std::pair{1, "T002"}, std::pair{2, "T001"}})
      DirectOk(QStringLiteral("INSERT INTO E_DISSERTATION_TCH (DISSERTATION_ID, TEACHER_TYPE, TEACHER_ID, DEGREE_ID, "
                              "ENGAGEMENT_ID, NAME) SELECT %1, %2, ID, DEGREE, ENG, NAME FROM E_TEACHERS WHERE CODE = "
                              "'%3'").arg(adamska).arg(type).arg(QLatin1String(code)));
    // Date types 1 and 3 are put back, and type 5 is left out on purpose: completing a
    // dissertation writes it, and the completing cases look for exactly that row.
    for (const auto& [type, date] : {std::pair{1, "2026-05-30"}, std::pair{3, "2026-06-20"}})
      DirectOk(QStringLiteral("INSERT INTO E_DISSERTATION_DATE (DISSERTATION_ID, DATE_TYPE, DATE_VALUE) SELECT ID, %1, "
                              "'%2' FROM E_DISSERTATION WHERE ID = %3").arg(type).arg(QLatin1String(date), adamska));
    // Only mark 5 is stored, as 4.5. Mark 6 and the final mark 3 are missing, so a case that types
    // mark 6 can foresee the result: typing 4 gives a mean of 4.25.
    DirectOk(QStringLiteral("INSERT INTO E_DISSERTATION_MARK (DISSERTATION_ID, MARK_TYPE, MARK_ID, DATA_TYPE) SELECT "
                            "ID, 5, 4.5, 4 FROM E_DISSERTATION WHERE ID = %1").arg(adamska));
  }
  // A boolean as an SQL literal, quotes included where the database stores flags as letters. Flag
  // below is its counterpart for comparing: the bare text a direct read gives back.
  QString B(bool AValue) const { return Postgres() ? (AValue ? "TRUE" : "FALSE") : (AValue ? "'T'" : "'N'"); }
  QString Flag(bool AValue) const { return Postgres() ? (AValue ? "t" : "f") : (AValue ? "T" : "N"); }
  // The ID is looked up by album because the two databases need not number their rows alike. Text
  // that is no number turns into 0 here, so a missing student shows up as ID 0.
  int StudentID(int AAlbum) { return DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE ALBUM = %1").arg(AAlbum)).toInt(); }
  // Expects one dissertation per student, which holds for the demo rows as RestoreDemo leaves
  // them.
  int DissertationOf(int AAlbum) {
    return DirectValue(QStringLiteral("SELECT D.ID FROM E_DISSERTATION D JOIN E_STUDENTS S ON S.ID = D.STUD_ID WHERE "
                                      "S.ALBUM = %1").arg(AAlbum)).toInt();
  }
  // Reads the stored value directly, past the window's working copy and the dissertation cache. A
  // NULL column comes back as text, which is why some cases compare with "null" or use
  // IsEmptyOrNULL.
  QString Column(int AID, const char* AColumn) {
    return DirectValue(QStringLiteral("SELECT %1 FROM E_DISSERTATION WHERE ID = %2").arg(QLatin1String(AColumn)).arg(AID));
  }
  // Loads the record through the gateway, as opposed to Column, so the window under test receives
  // a full object with teachers, marks and dates.
  TDissertationPtr Read(int AID) { return TDissertationGatewayFactory::GetGateway()->GetDissertationByID(AID); }
  int TeacherID(const char* ACode) {
    return DirectValue(QStringLiteral("SELECT ID FROM E_TEACHERS WHERE CODE = '%1'").arg(QLatin1String(ACode))).toInt();
  }

  // The details window in the single-window setting, AInside run while it
  // is shown; the window closes with cancel unless AInside set a result.
  int RunForm(const TDissertationPtr& ADissertation, TAEWinType AType, std::function<void(TfrmDissertationAE&)> AInside) {
    auto* form = Make<TfrmDissertationAE>(nullptr);
    // Frees the window on each way out of the function, after the responder declared below has
    // been destroyed.
    auto free = qScopeGuard([form] { form->Free(); });
    form->FormAsSingleWindow = true;
    form->WinType = AType;
    form->SetDissertation(*ADissertation);
    bool ran = false;
    // The responder is called for modal windows in general, so other dialogs are passed over by
    // comparing addresses. The flag keeps AInside from running a second time if the same window is
    // reported again.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (&AForm != form || ran) return;
      ran = true;
      AInside(*form);
      // A failed ASSERT inside AInside leaves just that lambda. Without a result the modal loop
      // would go on waiting, so the window is closed with cancel.
      if (form->ModalResult() == mrNone) form->SetModalResult(mrCancel);
    });
    const int result = form->ShowModal();
    EXPECT_TRUE(ran) << "the window was shown";
    return result;
  }
  // Looks the type up with find, so asking for a type that has no fields gives an empty vector and
  // adds no entry to the form's map.
  static std::vector<TFieldForm*> TeacherFields(TfrmDissertationAE& F, int AType) {
    const auto it = F.fieldForms.Teachers.find(AType);
    return it == F.fieldForms.Teachers.end() ? std::vector<TFieldForm*>{} : it->second;
  }
  // Acts like a user typing a mark: the text is set, then the change handler is called by hand, as
  // the automatic mark rules run from it. Marks are typed with a decimal comma. A missing field
  // fails the test but ends only this helper, not the calling case.
  static void TypeMark(TfrmDissertationAE& F, int AType, const QString& AText) {
    TFieldForm* f = F.fieldForms.GetMarkFieldByType(AType);
    ASSERT_NE(f, nullptr) << AType;
    f->ComboBox->SetText(AText);
    f->ComboBox->OnChange(f->ComboBox);
  }

  // Stores the window in List, where RowOfAlbum and SelectAlbums look for it and TearDown frees
  // it. Waiting for the grid matters because its rows are counted and searched right after.
  TfrmDissertations* ShownList() {
    List = Make<TfrmDissertations>(nullptr);
    UiTest::ShowAndWait(List);
    SettleGrid(List->gDissertation);
    return List;
  }
  // Data rows count from 1. The search covers the rows now in the grid's cache, so the grid must
  // have settled first. The result is -1 when the album is not among them.
  int RowOfAlbum(int AAlbum) {
    TLigGrid* g = List->gDissertation;
    for (int r = 1; r <= g->CachedRowsCurrent(); ++r)
      if (g->GetCell("ALBUM", r).trimmed() == QString::number(AAlbum)) return r;
    return -1;
  }
  // Replaces the selection. A data row is not the same number as a grid row, hence the conversion,
  // and passing one row as both ends of the range selects just that row.
  void SelectAlbums(std::initializer_list<int> AAlbums) {
    TLigGrid* g = List->gDissertation;
    g->DeselectAllRows();
    for (int album : AAlbums) {
      const int r = RowOfAlbum(album);
      ASSERT_GT(r, 0) << album;
      g->AddSelectedRows(g->GridRowOfDataRow(r), g->GridRowOfDataRow(r));
    }
  }
  // The expected size of the list, counted independently of the grid. The condition on UNV mirrors
  // the restriction the list itself keeps. AWhere must be empty or begin with " AND", and it may
  // use the aliases D and S.
  int Count(const QString& AWhere) {
    return DirectValue("SELECT COUNT(*) FROM E_DISSERTATION D LEFT JOIN E_STUDENTS S ON (D.STUD_ID=S.ID) WHERE S.UNV = 1" +
                       AWhere)
        .toInt();
  }

  TfrmDissertations* List = nullptr;
  TfrmMain* Main = nullptr;
  // True when SetUp created the settings, so TearDown knows whether they are its to free.
  bool OwnSettings = false;
};

// ------------------------------------------------------------ details window

TEST_P(DissertationsServerTest, FieldsFollowTheConfigurationOfTheType) {
  const int adamska = DissertationOf(108001);
  // A third supervisor: the two fields show the first two.
  DirectOk(QStringLiteral("INSERT INTO E_DISSERTATION_TCH (DISSERTATION_ID, TEACHER_TYPE, TEACHER_ID, DEGREE_ID, "
                          "ENGAGEMENT_ID, NAME) SELECT %1, 1, ID, DEGREE, ENG, NAME FROM E_TEACHERS WHERE CODE IN "
                          "('T001', 'T003')").arg(adamska));
  // The cases build on each other, as no change is undone between them. The reviewer switched off
  // in the second case is therefore still missing in the third and fourth, and the topic stays
  // hidden in the fourth.
  struct TCase {
    const char* What;
    const char* Change;  // SQL run before opening
    int Supervisors, Reviewers, Marks, Dates;
    bool Thesis;
  } cases[] = {
      {"as configured", "", 2, 1, 4, 3, true},
      {"reviewer with max 0", "UPDATE E_DISSERTATION_CONF SET FIELD_COUNT_MAX = 0 WHERE DISSERTATION_TYPE = 2 AND "
                              "FIELD_TYPE = 2 AND FIELD_CD = 2", 2, 0, 4, 3, true},
      {"topic with max 0", "UPDATE E_DISSERTATION_CONF SET FIELD_COUNT_MAX = 0 WHERE DISSERTATION_TYPE = 2 AND "
                           "FIELD_TYPE = 6", 2, 0, 4, 3, false},
      {"a date with max 3 is one field", "UPDATE E_DISSERTATION_CONF SET FIELD_COUNT_MAX = 3 WHERE DISSERTATION_TYPE "
                                         "= 2 AND FIELD_TYPE = 3 AND FIELD_CD = 1", 2, 0, 4, 3, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The first case has an empty change and runs on the configuration as it stands.
    if (*c.Change) DirectOk(QString::fromUtf8(c.Change));
    RunForm(Read(adamska), wtEdit, [&](TfrmDissertationAE& F) {
      const auto supervisors = TeacherFields(F, 1);
      // Fatal on purpose: the next lines index the first two supervisors and would read past the
      // end of a shorter vector.
      ASSERT_EQ(int(supervisors.size()), c.Supervisors);
      EXPECT_TRUE(supervisors[0]->PickFilter->Required());
      EXPECT_FALSE(supervisors[1]->PickFilter->Required());
      EXPECT_EQ(supervisors[0]->PickFilter->KeyValues(), "T002") << "stored first";
      EXPECT_FALSE(supervisors[1]->Key.isEmpty());
      EXPECT_EQ(int(TeacherFields(F, 2).size()), c.Reviewers);
      EXPECT_EQ(int(F.fieldForms.Marks.size()), c.Marks);
      EXPECT_EQ(int(F.fieldForms.Dates.size()), c.Dates);
      EXPECT_EQ(F.eThesis->Visible(), c.Thesis);
      EXPECT_EQ(F.btnAddThesis->Visible(), c.Thesis);
      EXPECT_EQ(supervisors[0]->Panel->Name(), "Panel_2_1_1");
      EXPECT_EQ(F.lStudent->Caption(), "Ewa Adamska (108001)");
      EXPECT_TRUE(F.pInfo->Visible()) << "not complete yet";
      EXPECT_TRUE(F.lInfo->Caption().startsWith("Studentka: Ewa Adamska (108001) nie ma jeszcze nadanej operacji: "));
      // Building the fields and filling them from the record must not count as an edit, otherwise
      // closing an untouched window would ask about saving.
      EXPECT_FALSE(F.Modified()) << "edit mode";
    });
  }
  // A configured type without the topic's fixed field does not open.
  DirectOk("DELETE FROM E_DISSERTATION_CONF WHERE DISSERTATION_TYPE = 2 AND FIELD_TYPE = 6");
  {
    // Built by hand and not through RunForm, which reports a failure when the window is not shown.
    // Here that is the expected outcome: ShowModal returns cancel at once and the responder counts
    // no window.
    auto* form = Make<TfrmDissertationAE>(nullptr);
    auto free = qScopeGuard([form] { form->Free(); });
    form->FormAsSingleWindow = true;
    form->WinType = wtEdit;
    form->SetDissertation(*Read(adamska));
    int shown = 0;
    UiTest::ModalResponder responder([&](TCustomForm&) { ++shown; });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(Msgs->Of("error").size(), 1);
    EXPECT_TRUE(Msgs->Of("error").front().contains("Temat pracy")) << Msgs->Of("error").front().toStdString();
    // The expected error is dropped, so the check at the end of the case covers only what follows.
    Msgs->Clear();
  }
  // A type without configuration builds nothing.
  const TDissertationPtr d = Read(adamska);
  // The type is changed in the object as well as in the row, so the window meets the same type
  // whichever of the two it consults.
  d->DissertationType = 3;
  DirectOk(QStringLiteral("UPDATE E_DISSERTATION SET DISSERTATION_TYPE = 3 WHERE ID = %1").arg(adamska));
  RunForm(d, wtEdit, [](TfrmDissertationAE& F) {
    EXPECT_TRUE(F.fieldForms.All().empty());
    EXPECT_TRUE(F.eName->Text().isEmpty()) << "nothing of the record shown";
  });
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Of("error").join("\n").toStdString();
}

// Every caption whole: the memos' captions beside them, a long date type's
// name, the teachers' ones, and no value cut.
TEST_P(DissertationsServerTest, EveryCaptionIsShownWhole) {
  const QString longName = "Złożenie pracy dyplomowej w dziekanacie";
  const QString oldName = DirectValue("SELECT NME FROM DIC_DISSERTATION_DATE_TYPE WHERE CD = 1");
  DirectOk("UPDATE DIC_DISSERTATION_DATE_TYPE SET NME = '" + longName + "' WHERE CD = 1");
  // RestoreDemo does not touch this dictionary, so the old name has to be put back here, also when
  // an assertion fails. The library is emptied afterwards so that the long name does not live on
  // in memory.
  auto restore = qScopeGuard([&] {
    DirectOk("UPDATE DIC_DISSERTATION_DATE_TYPE SET NME = '" + oldName + "' WHERE CD = 1");
    TDicLibrary::Instance().Clear();
  });
  RunForm(Read(DissertationOf(108001)), wtEdit, [&](TfrmDissertationAE& F) {
    ASSERT_NE(F.fieldForms.GetDateFieldByType(1), nullptr);
    EXPECT_EQ(F.fieldForms.GetDateFieldByType(1)->DatePicker->Caption(), longName + " :");
    for (TLigLabel* label : {F.lNotes, F.lDuplicates}) {
      ASSERT_NE(label, nullptr);
      EXPECT_TRUE(label->Visible());
    }
    EXPECT_EQ(F.lNotes->Caption(), "Uwagi:");
    EXPECT_EQ(F.lDuplicates->Caption(), "Duplikaty:");
    // The teacher data buttons show the teacher list's picture, no letter.
    for (TFieldForm* t : TeacherFields(F, 1)) {
      EXPECT_FALSE(t->BitBtn->Glyph().Empty());
      EXPECT_EQ(t->BitBtn->Glyph().Height(), 16);
      EXPECT_TRUE(t->BitBtn->Caption().isEmpty());
    }
    // At its own size (the test screen is narrower than the window).
    F.SetBounds(0, 0, 940, 634);
    // The check returns the texts that do not fit, and comparing with an empty list makes a
    // failure print them. It follows SetBounds because the result depends on the window's size.
    EXPECT_EQ(LayoutCheck::ClippedTexts(&F), QStringList());
    LayoutCheck::SavePicture(&F, Postgres() ? "frmDissertationAE-pg" : "frmDissertationAE-fb");
  });
}

// The stored degree is 2 and the configuration now says 3. Editing must keep the 2, while adding
// takes the 3. Taking it over changes the record, so the window counts as modified in add mode and
// not in edit mode.
TEST_P(DissertationsServerTest, AddModeTakesTheDegreeOfFixedField9) {
  const int adamska = DissertationOf(108001);
  DirectOk("UPDATE E_DISSERTATION_CONF SET MOD_VALUE = 3 WHERE DISSERTATION_TYPE = 2 AND FIELD_TYPE = 9");
  for (const auto& [type, degree] : {std::pair{wtEdit, "2"}, std::pair{wtAdd, "3"}}) {
    SCOPED_TRACE(degree);
    // The two values are captured under new names of their own, since before C++20 a lambda may
    // not capture structured bindings directly.
    RunForm(Read(adamska), type, [degree = degree, type = type](TfrmDissertationAE& F) {
      EXPECT_EQ(F.cbDegree->SelectedKey().trimmed(), degree);
      EXPECT_EQ(F.Working()->Degree, QString(degree).toInt());
      EXPECT_EQ(F.Modified(), type == wtAdd);
    });
  }
}

TEST_P(DissertationsServerTest, MarkRulesComputeTheFinalMark) {
  // A value between two steps goes to the higher one, so 3.5 gives 4, while a value on a step
  // stays there, so 3 gives 3. Above the last step, as with 5.01, the result is 0. The value 4.004
  // still counts as 4 and does not move on to 5, so a tiny excess is forgiven.
  struct TRule {
    const char* Argument;
    double Value, Expected;
  } chooses[] = {{"0:2;3:3;4:4;5:5", 3.5, 4}, {"0:2;3:3;4:4;5:5", 3, 3}, {"0:2;3:3;4:4;5:5", 0, 0},
                 {"0:2;3:3;4:4;5:5", 5.01, 0}, {"0:2;3:3;4:4;5:5", 4.004, 4}};
  for (const TRule& r : chooses)
    EXPECT_EQ(TfrmDissertationAE::EvaluateChooseRule(r.Argument, r.Value), r.Expected) << r.Value;

  const int adamska = DissertationOf(108001);
  RunForm(Read(adamska), wtEdit, [&](TfrmDissertationAE& F) {
    // The record already holds 4.5 as mark 5, so typing mark 6 completes the pair and the rule
    // fills in the final mark.
    TypeMark(F, 6, "2,5");
    EXPECT_EQ(F.fieldForms.GetMarkFieldByType(3)->ComboBox->Text(), "4,00") << "(4.5 + 2.5) / 2 = 3.5 gives 4";
    EXPECT_FLOAT_EQ(F.Working()->EndMark()->Mark, 4);
    TypeMark(F, 5, "");
    EXPECT_EQ(F.fieldForms.GetMarkFieldByType(3)->ComboBox->Text(), "0,00") << "an empty mark: calc 0, choose 0";
    EXPECT_EQ(F.Working()->PromoterMark(), EmptyDissertationMark()) << "the empty mark removed";
  });
  // A single "choose" maps the target's current value.
  DirectOk("UPDATE E_DISSERTATION_CONF SET AUTO_CALCULATE = 'mark_3>choose|0:2;3:3;4:4;5:5' WHERE DISSERTATION_TYPE "
           "= 2 AND FIELD_TYPE = 4 AND FIELD_CD = 5");
  RunForm(Read(adamska), wtEdit, [&](TfrmDissertationAE& F) {
    // The 3,2 is typed first because the rule works on the final mark as it stands. Typing mark 5
    // merely sets the rule off, as it is configured on that field: the result 4 comes from 3.2,
    // whereas the typed 5 would have given 5.
    TypeMark(F, 3, "3,2");
    TypeMark(F, 5, "5");
    EXPECT_EQ(F.fieldForms.GetMarkFieldByType(3)->ComboBox->Text(), "4,00");
    // The typed mark's range check.
    TFieldForm* f = F.fieldForms.GetMarkFieldByType(6);
    f->ComboBox->SetText("5,5");
    EXPECT_FALSE(f->ComboBox->Validate(false));
  });
}

TEST_P(DissertationsServerTest, DiplomaNumberToggleGenerateAndRelease) {
  const int adamska = DissertationOf(108001);
  Msgs->Answers = {false};  // "Czy zapisać zmiany?": no
  RunForm(Read(adamska), wtEdit, [&](TfrmDissertationAE& F) {
    EXPECT_TRUE(F.eDiplomaNo->ReadOnly());
    EXPECT_TRUE(F.btnGenerateDiplomaNo->Enabled());
    // The button held down means that typing is locked, so releasing it opens the field. Its state
    // is set before the handler is called, because the handler acts on that state.
    F.btnUnlockManualDiplomaNo->SetDown(false);
    F.btnUnlockManualDiplomaNoClick();
    EXPECT_FALSE(F.eDiplomaNo->ReadOnly());
    EXPECT_FALSE(F.btnGenerateDiplomaNo->Enabled()) << "typing in: no generating";
    F.btnUnlockManualDiplomaNo->SetDown(true);
    F.btnUnlockManualDiplomaNoClick();
    EXPECT_TRUE(F.btnGenerateDiplomaNo->Enabled());
    // Generating takes a number above the highest one in use, 901 in the demo, and writes it to
    // the row straight away. That early write is the reason why leaving without saving has to undo
    // it.
    F.btnGenerateDiplomaNoClick();
    EXPECT_GT(F.eDiplomaNo->Text().toInt(), 901) << "above Bielecki's";
    EXPECT_EQ(Column(adamska, "DIPLOMA_NO_INT"), F.eDiplomaNo->Text()) << "reserved at once";
    // Leaves through the window's own close action, which asks about saving. The scripted "no"
    // then has to restore the number the record had before.
    F.aCloseExecute();
    EXPECT_EQ(F.ModalResult(), mrCancel);
  });
  EXPECT_EQ(Column(adamska, "DIPLOMA_NO_INT"), "0") << "declined: the stored number written back";
  EXPECT_TRUE(IsEmptyOrNULL(Column(adamska, "DIPLOMA_NO"))) << Column(adamska, "DIPLOMA_NO").toStdString();
}

TEST_P(DissertationsServerTest, DuplicateDiplomaNumbersAreRefused) {
  const int adamska = DissertationOf(108001), bielecki = DissertationOf(108002);
  // Numbers are compared by value, so " 0901" clashes with 901 in spite of the space and the zero.
  // A record does not clash with itself, which is why 901 is valid for its holder. The number with
  // an apostrophe checks that the quote does not break the query behind the validation.
  struct TCase {
    int ID;
    const char* Number;
    bool Valid;
  } cases[] = {{adamska, "901", false}, {adamska, " 0901", false}, {adamska, "902", true},
               {bielecki, "901", true}, {adamska, "o'901", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Number);
    Msgs->Clear();
    RunForm(Read(c.ID), wtEdit, [&](TfrmDissertationAE& F) {
      // The field is read-only until the lock button is released, so it is opened first, as a user
      // would have to do.
      F.btnUnlockManualDiplomaNo->SetDown(false);
      F.btnUnlockManualDiplomaNoClick();
      F.eDiplomaNo->SetText(QString::fromUtf8(c.Number));
      EXPECT_EQ(F.eDiplomaNo->Validate(false), c.Valid);
    });
  }
}

TEST_P(DissertationsServerTest, DeletedRecordOpensLocked) {
  const int cichy = DissertationOf(108003);
  RunForm(Read(cichy), wtEdit, [](TfrmDissertationAE& F) {
    EXPECT_FALSE(F.Unlocked());
    EXPECT_TRUE(F.pLock->Visible());
    EXPECT_EQ(F.lLock->Caption(), "Karta zablokowana: dyplomowanie zostało skasowane");
    // The list's type is spelled out because the controls are of different classes, from which no
    // common element type could be deduced.
    for (TControl* c : std::initializer_list<TControl*>{F.eName, F.cbSemester, F.btnCompleteAction, F.btnReset,
                                                        F.eDiplomaNo, F.btnGenerateDiplomaNo, F.mNotes})
      EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
    // Fields without a pick filter, such as those for marks and dates, have a null pointer here
    // and are passed over.
    for (const auto& f : F.fieldForms.All())
      if (f->PickFilter) EXPECT_FALSE(f->PickFilter->Enabled());
    EXPECT_FALSE(F.aSave->Enabled());
  });
}

TEST_P(DissertationsServerTest, TopicsTeacherIsOfferedShownAndCleared) {
  // Dudek's new operation: no supervisor yet.
  TStudentBasicData s;
  // The student of album 108004 has no dissertation in the demo, so one is created through the
  // gateway. Saving fills in the new ID, which the windows below are opened with.
  s.ID = StudentID(108004);
  s.Name = "DUDEK";
  s.Forename = "OLGA";
  s.Album = 108004;
  auto d = std::make_shared<TDissertation>();
  d->StudentData = s;
  d->DissertationType = 2;
  d->Semester = 20251;
  ASSERT_TRUE(TDissertationGatewayFactory::GetGateway()->SaveDissertation(*d));
  const QString topic = DirectValue("SELECT ID FROM E_DISSERTATION_THESIS WHERE TITLE = 'Harmonogramy zajęć a obciążenie sal'");
  int asked = 0;
  // Stands in for the topic pick window and checks what it is asked for: the record's semester, no
  // supervisor because none is set yet, and no topics already taken. The topic it returns carries
  // a teacher, which is what makes the window offer that teacher as supervisor.
  PickDissertationThesisHook = [&](TComponent*, int ASemester, const TTeacher* ASupervisor, bool AAllowTaken) {
    ++asked;
    EXPECT_EQ(ASemester, 20251);
    EXPECT_EQ(ASupervisor, nullptr);
    EXPECT_FALSE(AAllowTaken);
    auto t = std::make_shared<TDissertationThesis>();
    t->ID = topic.toInt();
    t->Semester = 20251;
    t->Title = "Harmonogramy zajęć a obciążenie sal";
    auto teacher = std::make_shared<TTeacher>();
    teacher->ID = TeacherID("T001");
    teacher->Code = "T001";
    teacher->Name = "Kowalski";
    teacher->Forename = "Jan";
    t->SetTeacher(teacher);
    return t;
  };
  Msgs->Answers = {true};  // take the topic's teacher as supervisor
  RunForm(Read(d->ID), wtEdit, [&](TfrmDissertationAE& F) {
    F.btnAddThesisClick();
    EXPECT_EQ(F.eThesis->Text(), "Harmonogramy zajęć a obciążenie sal");
    TFieldForm* first = TeacherFields(F, 1).at(0);
    EXPECT_EQ(first->PickFilter->KeyValues(), "T001");
    // The field's key joins the teacher type and the teacher's ID, so a supervisor with ID 7 would
    // have the key "1_7".
    EXPECT_EQ(first->Key, QStringLiteral("1_%1").arg(TeacherID("T001")));
    EXPECT_EQ(F.Working()->Promoter()->Code, "T001");
    EXPECT_TRUE(F.Modified());
    // Clearing must reach both sides, the key held by the field and the supervisor in the working
    // record, or the removed teacher would still be stored.
    F.ClickClearBtn(first);
    EXPECT_TRUE(first->Key.isEmpty());
    EXPECT_TRUE(IsNullTeacher(F.Working()->Promoter()));
  });
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(Msgs->Of("question").size(), 1) << "the supervisor offered";
  EXPECT_TRUE(Msgs->Of("question")[0].contains("Czy dodać promotora powiazanego z wybranym tematem"));
  // A topic of another student is refused.
  PickDissertationThesisHook = [&](TComponent*, int, const TTeacher*, bool) {
    auto t = std::make_shared<TDissertationThesis>();
    // The ID plays no part here. The refusal rests on StudentData, which names the student of
    // album 108001 and not the one being edited.
    t->ID = 1;
    t->Title = "zajęty";
    t->StudentData.ID = StudentID(108001);
    return t;
  };
  Msgs->Clear();
  // The record is read again from the database. The topic and supervisor chosen above were not
  // saved, so the window starts without a topic once more.
  RunForm(Read(d->ID), wtEdit, [&](TfrmDissertationAE& F) {
    F.btnAddThesisClick();
    EXPECT_TRUE(F.eThesis->Text().isEmpty());
  });
  ASSERT_FALSE(Msgs->Of("error").isEmpty());
  EXPECT_TRUE(Msgs->Of("error").front().contains("Wybrany temat jest przypisany do innego dyplomanta"));
}

TEST_P(DissertationsServerTest, StoringAndCompletingWriteTheStudent) {
  const int adamska = DissertationOf(108001);
  const int student = StudentID(108001);
  Msgs->Answers = {true};  // "Nastąpi dyplomowanie studenta": yes
  RunForm(Read(adamska), wtEdit, [&](TfrmDissertationAE& F) {
    F.mNotes->SetText("Uwagi po obronie");
    // The change handler is called by hand so that the window takes the new text into its working
    // record.
    F.mNotes->OnChange(F.mNotes);
    TypeMark(F, 6, "4");
    // The edits are not saved beforehand. Completing has to store them as well as move the student
    // on, which the direct reads after the window check.
    F.btnCompleteActionClick();
    // Prints any error or warning with its text, as the failed expectations further down would not
    // tell why the completion was refused.
    for (const auto& c : Msgs->Calls)
      if (c.Kind == "error" || c.Kind == "warning") ADD_FAILURE() << c.Kind.toStdString() << ": " << c.Text.toStdString();
    EXPECT_FALSE(F.Modified());
    EXPECT_FALSE(F.pInfo->Visible()) << "complete now";
    // Tells the list that opened the window that its rows are out of date and must be read again.
    EXPECT_TRUE(F.GridNeedRefresh);
  });
  EXPECT_EQ(Column(adamska, "NOTES"), "Uwagi po obronie");
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT MARK_ID FROM E_DISSERTATION_MARK WHERE DISSERTATION_ID = %1 AND "
                                       "MARK_TYPE = 3").arg(adamska)).toDouble(), 5.0)
      << "(4.5 + 4) / 2 = 4.25: above 4, at most 5";
  // RestoreDemo starts the student with STATUS 2 and REC_KIND 1, so 6 and 101 can only come from
  // completing.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT STATUS FROM E_STUDENTS WHERE ID = %1").arg(student)), "6");
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT REC_KIND FROM E_STUDENTS WHERE ID = %1").arg(student)), "101")
      << "moved to the archive";
  // The day is asked of the database and not of the test machine, so a difference between the two
  // clocks or time zones does not matter. The cast gives it the same text form as the dates
  // compared with it.
  const QString today = DirectValue(Postgres() ? "SELECT CAST(CURRENT_DATE AS VARCHAR(10))"
                                               : "SELECT CAST(CURRENT_DATE AS VARCHAR(10)) FROM RDB$DATABASE");
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT CAST(FINISH_DATE AS VARCHAR(10)) FROM E_STUDENTS WHERE ID = %1").arg(student)),
            today);
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT CAST(DATE_VALUE AS VARCHAR(10)) FROM E_DISSERTATION_DATE WHERE "
                                       "DISSERTATION_ID = %1 AND DATE_TYPE = 5").arg(adamska)),
            today);
}

// At the school that completes on saving: a record saved with a diploma
// number is completed after the question; without one it is only stored.
TEST_P(DissertationsServerTest, SavingWithADiplomaNumberCompletesAtTheSchoolOfVariant7) {
  const int adamska = DissertationOf(108001);
  const int student = StudentID(108001);
  const QString school = TASettings()->SchoolName;
  // The settings object may be shared with other cases, so the school's name is put back even when
  // an assertion ends this one early.
  auto restore = qScopeGuard([school] { TASettings()->SchoolName = school; });
  // The window chooses its behaviour on saving by the school's name, so the text must match
  // exactly.
  TASettings()->SchoolName = "Uniwersytet Przyrodniczy w Harlesku";
  // The case without a number has to come first. It must leave the student at REC_KIND 1, and
  // after the second case the student is already in the archive with 101.
  struct TCase {
    const char* What;
    const char* Number;  // typed into "Nr dyplomu :"
    bool Asked;
    const char* RecKind;
  } cases[] = {
      {"no number: only stored", "", false, "1"},
      {"a number: completed", "777", true, "101"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Msgs->Clear();
    Msgs->Answers = {true};  // "Nastąpi dyplomowanie studenta": yes
    const int result = RunForm(Read(adamska), wtEdit, [&](TfrmDissertationAE& F) {
      F.mNotes->SetText(QStringLiteral("Uwagi %1").arg(c.What));
      F.mNotes->OnChange(F.mNotes);
      TypeMark(F, 6, "4");
      // The number is typed only where the case has one. The field must be unlocked for it, and
      // the change handler is called so that the number reaches the record.
      if (*c.Number) {
        F.btnUnlockManualDiplomaNo->SetDown(false);
        F.btnUnlockManualDiplomaNoClick();
        F.eDiplomaNo->SetText(QString::fromUtf8(c.Number));
        F.eDiplomaNo->OnChange(F.eDiplomaNo);
      }
      F.aSaveExecute();
    });
    // Unlike the cases that close the window themselves, here saving has to end it, so the result
    // comes from the window.
    EXPECT_EQ(result, mrOk);
    for (const auto& call : Msgs->Calls)
      if (call.Kind == "error" || call.Kind == "warning")
        ADD_FAILURE() << call.Kind.toStdString() << ": " << call.Text.toStdString();
    EXPECT_EQ(Msgs->Of("question").size(), c.Asked ? 1 : 0);
    EXPECT_EQ(Column(adamska, "NOTES"), QStringLiteral("Uwagi %1").arg(c.What));
    EXPECT_EQ(Column(adamska, "DIPLOMA_NO").trimmed(), *c.Number ? QString::fromUtf8(c.Number) : "null");
    EXPECT_EQ(DirectValue(QStringLiteral("SELECT REC_KIND FROM E_STUDENTS WHERE ID = %1").arg(student)), c.RecKind);
    // The date of type 5 marks a completed dissertation: none after plain storing, one after
    // completing.
    EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_DISSERTATION_DATE WHERE DISSERTATION_ID = %1 AND "
                                         "DATE_TYPE = 5").arg(adamska)), c.Asked ? "1" : "0");
  }
}

TEST_P(DissertationsServerTest, AFailedStoreKeepsTheWindowOnTheRecord) {
  const int adamska = DissertationOf(108001);
  // The pattern contains words from the note typed below, so only the statement that stores this
  // note is refused, and other updates of the table still go through.
  const QString pattern = "UPDATE E_DISSERTATION SET*nie zapisze*";
  // Through "Zapisz", then through leaving with "yes".
  for (const bool leaving : {false, true}) {
    SCOPED_TRACE(leaving ? "leaving" : "saving");
    Msgs->Clear();
    // Used when leaving: "yes" to saving leads into the same refused store, and the window must
    // not close on it.
    Msgs->Answers = {true};
    // Answers the matching request with an error reply, which lets a refused write be tested
    // without damaging the database.
    Script("02", pattern, "ERROR{#}B021:odmowa{#}", true);
    RunForm(Read(adamska), wtEdit, [&](TfrmDissertationAE& F) {
      F.mNotes->SetText("nie zapisze się");
      F.mNotes->OnChange(F.mNotes);
      if (leaving) F.aCloseExecute();
      else F.aSaveExecute();
      EXPECT_EQ(F.ModalResult(), mrNone) << "the window stays";
      EXPECT_EQ(F.Working()->Notes, "nie zapisze się") << "the edit kept";
      if (leaving) EXPECT_TRUE(F.Modified()) << "still modified";
      // The window has to be let go now, because with no result set it would stay open.
      F.SetModalResult(mrCancel);
    });
    EXPECT_FALSE(Msgs->Of("error").isEmpty()) << "the error shown";
    EXPECT_EQ(Column(adamska, "NOTES"), "Praca w języku polskim");
  }
}

// ------------------------------------------------------------------ list

TEST_P(DissertationsServerTest, ListFilters) {
  TfrmDissertations* f = ShownList();
  TLigGrid* g = f->gDissertation;
  EXPECT_EQ(g->CachedRowsCurrent(), Count(""));
  const int t002 = TeacherID("T002");
  // Each case pairs an action on the filter controls with the SQL condition it should amount to.
  // The grid and the count are then compared, so the wording of the grid's own filter may differ
  // as long as the rows agree.
  struct TCase {
    const char* What;
    std::function<void()> Set;
    QString Where;
  } cases[] = {
      {"deleted: Nie", [f] { f->cbDeleted->SetItemIndex(2); }, " AND D.DEL = " + B(false)},
      {"deleted: Tak", [f] { f->cbDeleted->SetItemIndex(1); }, " AND D.DEL = " + B(true)},
      {"a date range without a type adds nothing",
       [f] {
         // The range has no meaning until a date type is chosen, so the expected count is that of
         // the whole list.
         f->rfDate->SetFullRange(false);
         f->rfDate->SetDateFrom(EncodeDate(2026, 6, 1));
         f->rfDate->SetDateTo(EncodeDate(2026, 6, 30));
       },
       ""},
      {"a teacher", [f, t002] {
         // The text is what the user sees and the key is what the filter uses, so both are set.
         // The expected condition takes any role: a reviewer is found as well as a supervisor.
         f->pfTeacher->SetText("T002");
         f->pfTeacher->SetKeyValues(QString::number(t002));
       },
       QStringLiteral(" AND D.ID IN (SELECT DISSERTATION_ID FROM E_DISSERTATION_TCH WHERE TEACHER_ID = %1)").arg(t002)},
      {"an operation", [f] { f->lfType->SelectKey("2"); }, " AND D.DISSERTATION_TYPE = 2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Starts each case from an empty filter, otherwise the conditions of the cases would add up.
    f->ClearFilters();
    c.Set();
    f->ApplyFilter();
    SettleGrid(g);
    EXPECT_EQ(g->CachedRowsCurrent(), Count(c.Where)) << g->SQL_Filter.toStdString();
  }
  // The majors filter by level: a major entry.
  f->ClearFilters();
  // Only builds the text without reading any rows. With the filters cleared it must not mention
  // the topics' table, while the university's condition stays.
  const QString filter = f->BuildDissertationFilter();
  EXPECT_FALSE(filter.contains("DT.")) << filter.toStdString();
  EXPECT_TRUE(filter.contains("S.UNV=1")) << "the university always";
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Of("error").join("\n").toStdString();
}

TEST_P(DissertationsServerTest, AddingWithThePopupAndCancellingRemovesTheRecord) {
  const int dudek = StudentID(108004);
  // Replaces the window for choosing a student. It may be called without a record to fill in, and
  // then it just reports success.
  SetPickEwdStudentHook([&](TComponent*, QString&, QString&, TStudentBasicData* AData) {
    if (!AData) return true;
    AData->ID = dudek;
    AData->Album = 108004;
    AData->Name = "DUDEK";
    AData->Forename = "OLGA";
    AData->StudentVector.FStudyType = 2;
    return true;
  });
  Msgs->DefaultAnswer = true;
  TfrmDissertations* f = ShownList();
  ASSERT_EQ(f->InsertTypes().size(), 2) << "the archival operation not offered";
  // Cancelling comes first, so the count of 0 is not upset by a record kept from the other pass.
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "cancelled");
    int shown = 0;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* form = dynamic_cast<TfrmDissertationAE*>(&AForm);
      if (!form) return;
      ++shown;
      EXPECT_EQ(form->WinType, wtAdd);
      EXPECT_EQ(form->cbType->SelectedKey().trimmed(), "2");
      EXPECT_FALSE(form->btnNext->Visible()) << "no stepping while adding";
      // The window is closed without its save being called, so the one row after "OK" was written
      // by the list before the window opened. On cancel the list has to take that row away again.
      form->SetModalResult(keep ? mrOk : mrCancel);
    });
    UiTest::PopupResponder popup([&](QMenu&, TPopupMenu& APopup) {
      ASSERT_EQ(APopup.Items()->Count(), 2);
      EXPECT_EQ(APopup.Items()->Items(1)->Caption(), "Praca magisterska");
      APopup.Items()->Items(1)->Click();
    });
    f->acInsertDissertationExecute();
    EXPECT_EQ(shown, 1);
    const QString count = DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_DISSERTATION WHERE STUD_ID = %1").arg(dudek));
    EXPECT_EQ(count, keep ? "1" : "0");
  }
  // One type left: no popup.
  DirectOk("UPDATE DIC_DISSERTATION_TYPE SET ARC = " + B(true) + " WHERE CD = 2");
  // Removes the record kept above, so the query at the end can find only the one added now.
  DirectOk(QStringLiteral("DELETE FROM E_DISSERTATION WHERE STUD_ID = %1").arg(dudek));
  // The archived type would still be offered from memory, so the library is emptied before the
  // list reads its configuration again.
  TDicLibrary::Instance().Clear();
  f->ReloadConfig();
  ASSERT_EQ(f->InsertTypes().size(), 1);
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    if (auto* form = dynamic_cast<TfrmDissertationAE*>(&AForm)) form->SetModalResult(mrOk);
  });
  f->acInsertDissertationExecute();
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT DISSERTATION_TYPE FROM E_DISSERTATION WHERE STUD_ID = %1").arg(dudek)),
            "1");
}

TEST_P(DissertationsServerTest, MarkingDeletedFreesTheTopicAndAFailureIsShown) {
  TfrmDissertations* f = ShownList();
  const int adamska = DissertationOf(108001);
  // Read before the deletion, so the check does not depend on whether the deleted record keeps its
  // link to the topic.
  const QString topic = Column(adamska, "THESIS_ID");
  SelectAlbums({108001});
  Msgs->Answers = {true};
  f->acDeleteDissertationExecute();
  EXPECT_EQ(Column(adamska, "DEL"), Flag(true));
  EXPECT_EQ(DirectValue("SELECT STUDENT_ID FROM E_DISSERTATION_THESIS WHERE ID = " + topic), "-1");
  EXPECT_TRUE(Msgs->Of("error").isEmpty());
  // A refused write stops with its error.
  SettleGrid(f->gDissertation);
  const int bielecki = DissertationOf(108002);
  SelectAlbums({108002});
  Msgs->Clear();
  Msgs->Answers = {true};
  // Matches the statement that sets the flag, so the deletion is refused at that write. The row
  // must keep its flag, and one message is expected, not a series of them.
  Script("02", "UPDATE E_DISSERTATION SET DEL=*", "ERROR{#}B021:odmowa{#}", true);
  f->acDeleteDissertationExecute();
  EXPECT_EQ(Column(bielecki, "DEL"), Flag(false));
  EXPECT_EQ(Msgs->Of("error").size(), 1);
}

TEST_P(DissertationsServerTest, GroupSupervisorWithAndWithoutOverwrite) {
  TfrmDissertations* f = ShownList();
  const int adamska = DissertationOf(108001), cichy = DissertationOf(108003);
  const int t003 = TeacherID("T003");
  const auto supervisor = [&](int AID) {
    return DirectValue(QStringLiteral("SELECT TEACHER_ID FROM E_DISSERTATION_TCH WHERE DISSERTATION_ID = %1 AND "
                                      "TEACHER_TYPE = 1").arg(AID));
  };
  // Keeping runs before overwriting. In the first pass 108001 keeps T002 and 108003, which has no
  // supervisor, gets T003. In the second 108001 changes to T003 too. The other way round, nothing
  // would be left for the first check to tell apart.
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "overwrite" : "keep");
    SettleGrid(f->gDissertation);
    SelectAlbums({108001, 108003});
    // Serves two windows, one inside the other. The dialog comes first, its Pick opens the teacher
    // list, and the responder is then called again for that list while the dialog's call is still
    // waiting.
    UiTest::ModalResponder r([&](TCustomForm& AForm) {
      if (auto* p = dynamic_cast<TfrmPickListTeacher*>(&AForm)) {
        TLigGrid* g = p->Grid();
        SettleGrid(g);
        // Data rows start below the fixed ones, and the loop walks over them to put the cursor on
        // T003, which the choose button then takes.
        for (int row = g->FixedRows(); row < g->FixedRows() + g->CachedRowsCurrent(); ++row)
          if (g->GetCell("CODE", row).trimmed() == "T003") g->GoToDataRow(row);
        p->btnChooseClick();
        return;
      }
      if (AForm.ClassName() != "TfrmDialogChooseTeacher") return;
      auto* pick = dynamic_cast<TLigPickFilter*>(AForm.FindComponent("lfTeacher"));
      ASSERT_NE(pick, nullptr);
      // Returns once the teacher list has been closed, so the dialog is confirmed with the teacher
      // already filled in.
      pick->Pick();
      dynamic_cast<TLigCheckBox*>(AForm.FindComponent("cbOverwrite"))->SetChecked(overwrite);
      AForm.SetModalResult(mrOk);
    });
    f->mniGroupPromoterAddClick();
    EXPECT_EQ(supervisor(adamska), QString::number(overwrite ? t003 : TeacherID("T002")));
    EXPECT_EQ(supervisor(cichy), QString::number(t003)) << "added where there was none";
    EXPECT_FALSE(DirectValue(QStringLiteral("SELECT CREATE_TIME FROM E_DISSERTATION_TCH WHERE DISSERTATION_ID = %1")
                                 .arg(cichy)).trimmed().isEmpty()) << "the audit columns";
  }
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Of("error").join("\n").toStdString();
}

TEST_P(DissertationsServerTest, DetailsStatisticAndPrintoutTable) {
  TfrmDissertations* f = ShownList();
  TLigGrid* g = f->gDissertation;
  const int row = RowOfAlbum(108002);
  ASSERT_GT(row, 0);
  g->GoToDataRow(row);
  f->ShowDetails();
  // Column 1 holds the values: row 0 the kind of operation, row 4 the diploma number and row 5 the
  // note on duplicates.
  EXPECT_EQ(f->sgGeneral->Cells(1, 0), "Praca magisterska");
  EXPECT_EQ(f->sgGeneral->Cells(1, 4), "901");
  EXPECT_EQ(f->sgGeneral->Cells(1, 5), "Brak duplikatów");
  EXPECT_EQ(f->sgTeachers->RowCount(), 2);
  ASSERT_EQ(f->sgMarks->RowCount(), 3);
  // The marks are gathered first and then searched, so the check does not depend on the order in
  // which they are listed.
  QStringList marks;
  for (int r = 0; r < 3; ++r) marks << f->sgMarks->Cells(1, r);
  EXPECT_TRUE(marks.contains(FloatAsStr(4.5, 2))) << marks.join('|').toStdString();
  EXPECT_EQ(f->sgDates->RowCount(), 2);

  TStatisticsArgs shown;
  int runs = 0;
  // Takes the place of the statistics window and keeps the arguments, so the test can see which
  // rows the menu item would evaluate. It refers to local variables, and TearDown removes it.
  ShowStatistics = [&](const TStatisticsArgs& A) {
    shown = A;
    ++runs;
  };
  ASSERT_GT(f->pmStatistics->Items()->Count(), 0);
  SelectAlbums({108002});
  f->pmStatistics->Items()->Items(0)->Click();
  ASSERT_EQ(runs, 1);
  EXPECT_TRUE(shown.Where.contains(QString::number(DissertationOf(108002)))) << shown.Where.toStdString();

  // The selection's printout variables, and the demo template printed to
  // a PDF with them.
  TVariableCUBE& store = VariableCUBE();
  // The variables go into a store shared by the whole program. The guard is set before publishing,
  // so the group is removed even if publishing fails halfway.
  auto done = qScopeGuard([&store] { store.RemoveVariablesInGroup("VARGRP_THESIS"); });
  ASSERT_TRUE(f->PublishPrintVariables());
  const auto value = [&store](const char* AName) {
    const TVariable* v = store.FindVariable(AName);
    return v && v->SL->Count() > 0 ? v->SL->Strings(0) : QStringLiteral("<none>");
  };
  // The variables' names do not describe what they hold here: REASON_TXT carries the diploma
  // number and TRANSF_SSYS the teacher. Templates refer to these names, so renaming one would
  // empty its place in the printout.
  EXPECT_EQ(value("REASON_TXT").trimmed(), "901");
  EXPECT_TRUE(value("TRANSF_SSYS").contains("Nowak")) << value("TRANSF_SSYS").toStdString();
  EXPECT_EQ(value("STUDY_PLACE"), "Obieg dokumentów w dziekanacie");
  EXPECT_EQ(value("ACTION_CD"), "2");
  EXPECT_EQ(value("NOTES_DIC"), "2");
  // The database is part of the name, so the runs on the two databases do not overwrite each
  // other's file.
  const QString pdf = QDir::temp().filePath(QStringLiteral("tarvo-dissertations-%1.pdf").arg(Postgres() ? "pg" : "fb"));
  auto removePdf = qScopeGuard([pdf] { QFile::remove(pdf); });
  const QString templ = DirectValue("SELECT ID FROM G_TEMPLATES WHERE CODE = 'DIS_LIST'");
  ASSERT_TRUE(PrintTemplateToPdf(DirectValue("SELECT CONTENT FROM G_TEMPLATES WHERE CODE = 'DIS_LIST'"), templ, pdf));
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("901")) << text.toStdString();
  EXPECT_TRUE(text.contains("Nowak")) << text.toStdString();
  EXPECT_FALSE(text.contains("Adamska")) << "only the selection";
}

TEST_P(DissertationsServerTest, PrintoutVariablesOfEmptyTablesZeroTimesAndLineBreaks) {
  // Besides the values, the cases fix the shape: one line per row. A break inside a note is
  // replaced by "{@}", so two rows give two lines even when the first note has two lines of its
  // own. Otherwise the columns of a printed table would shift against each other.
  struct TCase {
    const char* What;
    QStringList Rows;  // values of S.BIRTH_DATE|D.NOTES
    const char* Variable;
    QString Expected;
  } cases[] = {
      {"no rows", {}, "STD_BIRTH_DATE", ""},
      {"no rows, a computed column", {}, "TRANSF_SSYS", ""},
      {"zero times cut", {"2001-02-03 00:00:00.0|a", "2002-03-04|b"}, "STD_BIRTH_DATE", "2001-02-03\r\n2002-03-04"},
      {"a line break stays in its row", {"2001-02-03|pierwsza\r\ndruga", "|x"}, "NOTES_TXT", "pierwsza{@}druga\r\nx"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The table is filled by hand and reads nothing from the database, which lets a case have
    // exactly the rows it needs.
    TDbTable table("T", "S.BIRTH_DATE,D.NOTES", "S.BIRTH_DATE", QString(), QString());
    table.SetTableMode(tmFullTable);
    QString reply;
    // Each row gets two placeholder columns, so two rows make "x{#}x{#}{|}x{#}x{#}{|}", and NONEXT
    // after them says that no more rows follow. The real values are set afterwards through the
    // records.
    for (int i = 0; i < c.Rows.size(); ++i) reply += QStringLiteral("x{#}x{#}{|}");
    bool noNext = false;
    table.AddRowsFromReply(reply + "NONEXT", 0, noNext);
    table.FinishRead();
    for (int i = 0; i < c.Rows.size(); ++i) {
      TDbRecord* r = table.GetRecordByNumber(i);
      // The part before the first bar is the birth date and the rest is the note. In "|x" the date
      // is empty and the note is "x".
      r->SetValue(QStringLiteral("S.BIRTH_DATE"), c.Rows[i].section(u'|', 0, 0));
      r->SetValue(QStringLiteral("D.NOTES"), c.Rows[i].section(u'|', 1));
    }
    TVariableCUBE store;
    RegisterDissertationVariables(table, store, "G");
    EXPECT_EQ(table.Count(), c.Rows.size());
    const TVariable* v = store.FindVariable(c.Variable);
    ASSERT_NE(v, nullptr);
    QStringList lines;
    for (int i = 0; i < v->SL->Count(); ++i) lines << v->SL->Strings(i);
    EXPECT_EQ(lines.join("\r\n"), c.Expected);
    // Needed beside the comparison above, because joining no lines and joining one empty line both
    // give an empty text.
    EXPECT_GE(v->SL->Count(), 1) << "one empty row at least";
  }
}

// ---------------------------------------------------------------- topics

TEST_P(DissertationsServerTest, TopicsFilterAddAndDeleteUsedOnes) {
  auto* list = Make<TfrmDissertationThesisList>(nullptr);
  auto free = qScopeGuard([list] { list->Free(); });
  UiTest::ShowAndWait(list);
  TframeThesis* f = list->frameThesis;
  TLigGrid* g = f->gThesis;
  SettleGrid(g);
  const auto count = [this](const QString& AWhere) {
    return DirectValue("SELECT COUNT(*) FROM E_DISSERTATION_THESIS DT WHERE 1=1" + AWhere).toInt();
  };
  EXPECT_EQ(g->CachedRowsCurrent(), count(""));
  // Entry 1 of the box stands for topics already given to a student and entry 2 for free ones. The
  // counts must be above zero, or an empty grid would pass the comparison without showing
  // anything.
  for (const auto& [index, where] : {std::pair{1, " AND DT.STUDENT_ID <> -1"}, std::pair{2, " AND DT.STUDENT_ID = -1"}}) {
    SCOPED_TRACE(where);
    f->ClearFilters();
    f->cbAssigned->SetItemIndex(index);
    f->ApplyFilter();
    SettleGrid(g);
    EXPECT_GT(count(where), 0);
    EXPECT_EQ(g->CachedRowsCurrent(), count(where)) << g->SQL_Filter.toStdString();
  }
  // A new topic: free, with the filter's supervisor.
  f->ClearFilters();
  const int t001 = TeacherID("T001");
  f->pfTeacher->SetText("Kowalski");
  // The teacher stays in the filter while the topic is added, as the new row is meant to take its
  // supervisor from there.
  f->pfTeacher->SetKeyValues(QString::number(t001));
  f->ApplyFilter();
  SettleGrid(g);
  g->Insert();
  EXPECT_EQ(f->pfDetailsTeacher->KeyValues(), QString::number(t001));
  EXPECT_EQ(f->cbSem->SelectedKey().trimmed(), "20251");
  f->eTitle->SetText("Nowy temat");
  // Writes the new row. The checks below read it by title, which RestoreDemo also uses to remove
  // it.
  g->Post();
  SettleGrid(g);
  EXPECT_EQ(DirectValue("SELECT STUDENT_ID FROM E_DISSERTATION_THESIS WHERE TITLE = 'Nowy temat'"), "-1");
  EXPECT_EQ(DirectValue("SELECT TEACHER_ID FROM E_DISSERTATION_THESIS WHERE TITLE = 'Nowy temat'"), QString::number(t001));
  EXPECT_FALSE(IsEmptyOrNULL(DirectValue("SELECT CREATE_TIME FROM E_DISSERTATION_THESIS WHERE TITLE = 'Nowy temat'")));

  // Deleting the topic a dissertation uses: a refused delete leaves both
  // and says so; then it goes and the dissertation keeps no topic.
  const int adamska = DissertationOf(108001);
  const QString topic = Column(adamska, "THESIS_ID");
  // The topic to be deleted belongs to T002, while the filter still holds T001. Without clearing
  // it the row would not be in the grid.
  f->ClearFilters();
  f->ApplyFilter();
  SettleGrid(g);
  // The refused pass comes first, as it must leave the topic in place for the second one to
  // delete.
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "refused" : "deleted");
    const int row = g->FindRowWithKeyValues(topic);
    ASSERT_GT(row, 0);
    g->GoToDataRow(row);
    Msgs->Clear();
    Msgs->Answers = {true};
    if (refused) Script("02", "DELETE FROM E_DISSERTATION_THESIS*", "ERROR{#}B021:odmowa{#}", true);
    f->DeleteTopics();
    SettleGrid(g);
    EXPECT_EQ(Msgs->Of("question").size(), 1);
    // The value 0 lookup gives an empty text if no question was asked, so the check fails without
    // reading past the list's end.
    EXPECT_TRUE(Msgs->Of("question").value(0).contains("Istnieją powiązania w innych strukturach: [b]prace dyplomowe[/b]"));
    EXPECT_EQ(Msgs->Of("error").size(), refused ? 1 : 0);
    EXPECT_EQ(count(" AND DT.ID = " + topic), refused ? 1 : 0);
    // A refusal must leave the link as it was, so the dissertation does not lose a topic that
    // still exists. After a real deletion the link becomes 0.
    EXPECT_EQ(Column(adamska, "THESIS_ID"), refused ? topic : "0");
  }
}

TEST_P(DissertationsServerTest, ThesisPickListRemembersAndTeacherDialogSaves) {
  // The last choice is kept outside the windows and outlives them, so it is cleared to make the
  // first pass start without one.
  TfrmThesisPicklist::LastKeys().clear();
  const QString free = DirectValue("SELECT ID FROM E_DISSERTATION_THESIS WHERE TITLE = 'Ankiety studenckie w portalu'");
  // Each pass builds a new window. The first moves to the topic and chooses it, the second touches
  // nothing before checking the current row, so the position can come only from the remembered
  // key.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* pick = Make<TfrmThesisPicklist>(nullptr);
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (&AForm != pick) return;
      TLigGrid* g = pick->frameThesis->gThesis;
      SettleGrid(g);
      if (pass == 0) g->GoToDataRow(g->FindRowWithKeyValues(free));
      else EXPECT_EQ(g->GetCurrentRowCell("ID").trimmed(), free) << "the last choice";
      pick->btnChooseClick();
    });
    pick->ShowModal(false);
    ASSERT_TRUE(pick->Choosen);
    EXPECT_EQ(pick->DissertationThesis()->Title, "Ankiety studenckie w portalu");
    EXPECT_EQ(pick->DissertationThesis()->Teacher()->Code, "T002");
    pick->Free();
  }
  // From the details window: free topics of the record's supervisor only.
  InstallThesisPickHook();
  auto unhook = qScopeGuard([] { RemoveThesisPickHook(); });
  // Starts at -1, so a pick window that did not open is told apart from one that opened with an
  // empty list.
  int listed = -1;
  {
    auto* form = Make<TfrmDissertationAE>(nullptr);
    auto freeForm = qScopeGuard([form] { form->Free(); });
    form->FormAsSingleWindow = true;
    form->WinType = wtEdit;
    form->SetDissertation(*Read(DissertationOf(108001)));
    // Called for the details window first. Its topic button opens the pick window, for which the
    // responder runs a second time, and when that is closed the first call goes on and checks the
    // chosen topic.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (auto* pick = dynamic_cast<TfrmThesisPicklist*>(&AForm)) {
        TLigGrid* g = pick->frameThesis->gThesis;
        SettleGrid(g);
        listed = g->CachedRowsCurrent();
        for (int r = 1; r <= g->CachedRowsCurrent(); ++r) {
          EXPECT_EQ(g->GetCell("STUDENT_ID", r).trimmed(), "-1") << "free topics only";
          EXPECT_EQ(g->GetCell("CODE", r).trimmed(), "T002") << "the record's supervisor";
        }
        // The choice between free and assigned topics is hidden here, because a taken topic must
        // not be picked from a dissertation.
        EXPECT_FALSE(pick->frameThesis->cbAssigned->Visible());
        g->GoToDataRow(g->FindRowWithKeyValues(free));
        pick->btnChooseClick();
        return;
      }
      if (&AForm != form) return;
      form->btnAddThesisClick();
      EXPECT_EQ(form->eThesis->Text(), "Ankiety studenckie w portalu");
      EXPECT_EQ(form->Working()->Thesis->ID, free.toInt());
      form->SetModalResult(mrCancel);
    });
    form->ShowModal();
  }
  EXPECT_EQ(listed, 1);
  // The teacher data dialog: "&Zapisz" writes and asks nothing; "Anuluj"
  // after a change asks.
  TTeacher teacher;
  teacher.Code = "T001";
  teacher.Name = "Kowalski";
  // Saving comes first, as the second pass expects the name it left. There "Inny" is typed, and
  // the scripted "yes" confirms dropping the change, so the name stays "Kowalski-Nowak".
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "saved" : "cancelled");
    Msgs->Clear();
    Msgs->Answers = {true};
    auto* dialog = Make<TfrmEditDissertationTeacher>(nullptr);
    auto freeDialog = qScopeGuard([dialog] { dialog->Free(); });
    // The dialog gets a pointer and writes into the caller's object, so the teacher has to outlive
    // it.
    dialog->SetTeacher(&teacher);
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (&AForm != dialog) return;
      dialog->eName->SetText(save ? "Kowalski-Nowak" : "Inny");
      if (save) dialog->btnSaveClick();
      else dialog->btnCancelClick();
    });
    dialog->ShowModal();
    EXPECT_EQ(teacher.Name, "Kowalski-Nowak");
    EXPECT_EQ(Msgs->Of("question").size(), save ? 0 : 1);
  }
}

// ------------------------------------------------------------- main menu

TEST_P(DissertationsServerTest, ListAndDetailsFromTheMainMenu) {
  // The windows are registered before the main window is built, so its menu entries have something
  // to open.
  RegisterDissertationsWindow();
  RegisterDissertationThesisListWindow();
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  // Refreshes the state of the actions by hand, as the menu item is checked for being enabled
  // straight afterwards.
  Main->ActionUpdate();
  TMenuItem* item = Main->FindItem("acEwdDissertations");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->Enabled());
  item->Click();
  // The menu opens the window without returning it, so it is looked up among the open ones by its
  // kind. The cast gives null if another class was registered under it.
  auto* form = dynamic_cast<TfrmDissertations*>(TOOL_FindOpenFormByKind(DissertationsFormKind));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Lista dyplomowań");
  SettleGrid(form->gDissertation);
  EXPECT_EQ(form->gDissertation->CachedRowsCurrent(), Count(""));
  // Grabs the window and checks that there is a picture. A file is written only when the
  // environment variable names a directory.
  const auto save = [](TCustomForm* AForm, const char* AName) {
    const QImage shot = UiTest::Grab(AForm);
    EXPECT_FALSE(shot.isNull());
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(AName)));
  };
  save(form, "frmDissertations.png");
  // RowOfAlbum works on List. The assignment also lets TearDown free the window if an assertion
  // ends the case before it is closed.
  List = form;
  const int row = RowOfAlbum(108001);
  ASSERT_GT(row, 0);
  form->gDissertation->GoToDataRow(row);
  bool shown = false;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* details = dynamic_cast<TfrmDissertationAE*>(&AForm);
    if (!details) return;
    shown = true;
    EXPECT_EQ(details->Caption(), "Szczegóły dyplomowania");
    EXPECT_TRUE(details->btnNext->Visible());
    save(details, "frmDissertationAE.png");
    // The next row of the list's cache.
    const int before = details->Working()->ID;
    details->btnNextClick();
    EXPECT_NE(details->Working()->ID, before);
    details->SetModalResult(mrCancel);
  });
  form->EditDissertation();
  EXPECT_TRUE(shown);
  TMenuItem* topics = Main->FindItem("acEwdThesisList");
  ASSERT_NE(topics, nullptr);
  ASSERT_TRUE(topics->Enabled());
  topics->Click();
  auto* thesis = dynamic_cast<TfrmDissertationThesisList*>(TOOL_FindOpenFormByKind(DissertationThesisListFormKind));
  ASSERT_NE(thesis, nullptr);
  SettleGrid(thesis->frameThesis->gThesis);
  EXPECT_GT(thesis->frameThesis->gThesis->CachedRowsCurrent(), 0);
  save(thesis, "frmDissertationThesisList.png");
  thesis->Close();
  // Given up before closing, because a closed window may be destroyed and TearDown would then free
  // it a second time.
  List = nullptr;
  form->Close();
}

// Bool supplies false and true, so every case runs twice, once per database, and
// LoggedInTest::Name gives the runs readable names.
INSTANTIATE_TEST_SUITE_P(Db, DissertationsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
