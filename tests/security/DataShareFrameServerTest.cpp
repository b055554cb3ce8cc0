// The register of disclosures as a real offscreen list window against the
// stand-in server on both databases: flagged entries stay in the list as
// disabled rows unless "Skasowane:" "Nie" is applied; the single-student
// mode lists one student's entries without the student columns; a flagged
// entry is not edited; adding with no student chosen shows nothing; the
// print hands the chosen rows to the printing with the register's variable
// group, and no rows give "Brak danych do wydruku!". The window is grabbed
// after load.
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "platform/core/DateTime.h"
#include "security/DataShare.GUI.AE.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "foundation/table/DbTable.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "security/DataShare.GUI.Frame.h"
#include "tests/support/LayoutCheck.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"

namespace {

class DataShareFrameTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
  }
  void TearDown() override {
    DataSharePrintHook = nullptr;
    RecordInfoHook = nullptr;
    LoggedInTest::TearDown();
  }
  static void Settle(TLigGrid* AGrid) { SettleGrid(AGrid); }
  int Entries(const QString& AWhere) {
    return DirectValue("SELECT COUNT(*) FROM G_DATA_SHARE_REQUEST WHERE " + AWhere).toInt();
  }
  // The grid's rows: how many, and how many shown disabled.
  static QPair<int, int> Rows(TLigGrid* AGrid) {
    int disabled = 0;
    for (int i = 0; i < AGrid->CachedRowsCurrent(); ++i) disabled += AGrid->IsDisabledRow(AGrid->FixedRows() + i);
    return {AGrid->CachedRowsCurrent(), disabled};
  }
};

TEST_P(DataShareFrameTest, ListsFlaggedEntriesAsDisabledRows) {
  const QString flagged = Postgres() ? "DELETED" : "DELETED = 'T'";
  const QString kept = Postgres() ? "NOT DELETED" : "DELETED = 'N'";
  const int all = Entries("1=1"), deleted = Entries(flagged);
  ASSERT_GT(deleted, 0);
  ASSERT_GT(all, deleted);
  const int student = DirectValue("SELECT MIN(STUDENT_ID) FROM G_DATA_SHARE_REQUEST WHERE " + flagged).toInt();
  const QString his = QStringLiteral("STUDENT_ID = %1").arg(student);

  auto* window = Make<TfrmDataShare>(nullptr);
  UiTest::ShowAndWait(window);
  TframeDataShare* frame = window->frameDataShare;
  frame->ApplyFilter();
  Settle(frame->gDataShare);
  const QImage shot = UiTest::Grab(window);
  EXPECT_FALSE(shot.isNull());
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmDataShare.png")));

  struct Case {
    const char* Name;
    bool Single;
    int DeletedItem;  // 0 Wszystkie, 1 Tak, 2 Nie
    int Rows, Disabled;
  } cases[] = {
      {"all entries", false, 0, all, deleted},
      {"flagged only", false, 1, deleted, deleted},
      {"without the flagged", false, 2, all - deleted, 0},
      {"one student", true, 0, Entries(his), Entries(his + " AND " + flagged)},
      {"one student without the flagged", true, 2, Entries(his + " AND " + kept), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Single && frame->FrameMode() != fmSingle) {
      TStudentBasicData s;
      s.ID = student;
      frame->SetSingleStudentMode(s);
    }
    const bool changed = frame->cbDeleted->ItemIndex() != c.DeletedItem;
    frame->cbDeleted->SetItemIndexCh(c.DeletedItem);
    EXPECT_EQ(frame->FilterModified(), changed);
    frame->ApplyFilter();
    Settle(frame->gDataShare);
    EXPECT_EQ(Rows(frame->gDataShare), qMakePair(c.Rows, c.Disabled)) << frame->gDataShare->SQL_Filter.toStdString();
    const int pesel = frame->gDataShare->DescIndexByColName("PESEL");
    EXPECT_EQ(frame->gDataShare->Desc(pesel)->Visible(), !c.Single);
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList{});
  window->Free();
}

TEST_P(DataShareFrameTest, FitsTheScreenWithEveryTextWhole) {
  const UiTest::ScreenMetrics screen(1024, 768);
  auto* window = Make<TfrmDataShare>(nullptr);
  UiTest::ShowAndWait(window);
  window->frameDataShare->ApplyFilter();
  Settle(window->frameDataShare->gDataShare);
  EXPECT_EQ(LayoutCheck::OutsideTheScreen(window, Screen->WorkAreaRect()), QStringList());
  // As it opens, with the search bar, and as wide as a maximised child of
  // the main window.
  for (int width : {0, 1016}) {
    SCOPED_TRACE(width);
    if (width) window->SetBounds(0, 0, width, 620);
    window->frameDataShare->pSearching->SetVisible(width != 0);
    EXPECT_EQ(LayoutCheck::ClippedTexts(window), QStringList());
    LayoutCheck::SavePicture(window, QStringLiteral("frmDataShare-%1-%2").arg(width).arg(Postgres() ? "pg" : "fb"));
  }
  window->Free();
}

TEST_P(DataShareFrameTest, EditAddAndPrintTakeOnlyWhatTheyMay) {
  const QString flagged = Postgres() ? "DELETED" : "DELETED = 'T'";
  const int flaggedID = DirectValue("SELECT MIN(ID) FROM G_DATA_SHARE_REQUEST WHERE " + flagged).toInt();
  auto* window = Make<TfrmDataShare>(nullptr);
  UiTest::ShowAndWait(window);
  TframeDataShare* frame = window->frameDataShare;
  UiTest::ModalResponder noDialog([](TCustomForm& AForm) {
    ADD_FAILURE() << "shown: " << AForm.ClassName().toStdString();
    AForm.SetModalResult(mrCancel);
  });

  // A flagged entry is not edited; no student chosen adds nothing.
  frame->gDataShare->SQL_BaseFilter = QStringLiteral("G.ID = %1").arg(flaggedID);
  frame->ApplyFilter();
  Settle(frame->gDataShare);
  ASSERT_EQ(frame->gDataShare->CachedRowsCurrent(), 1);
  EXPECT_FALSE(frame->EditEntry());
  EXPECT_FALSE(frame->AddEntry());

  // "INFO o rekordzie" of the grid's menu names the current entry.
  QString info;
  RecordInfoHook = [&](const QString& ATable, int AID) { info = QStringLiteral("%1 %2").arg(ATable).arg(AID); };
  TMenuItem* item = nullptr;
  for (int i = 0; i < frame->gDataShare->PopupIndicator()->Items()->Count(); ++i)
    if (frame->gDataShare->PopupIndicator()->Items()->Items(i)->Caption() == QStringLiteral("INFO o rekordzie"))
      item = frame->gDataShare->PopupIndicator()->Items()->Items(i);
  ASSERT_NE(item, nullptr);
  item->Click();
  EXPECT_EQ(info, QStringLiteral("G_DATA_SHARE_REQUEST %1").arg(flaggedID));
  RecordInfoHook = nullptr;

  QStringList handed;
  DataSharePrintHook = [&](TComponent*, const QString& AGroup, TDbTable& ARows, const QStringList& AKinds) {
    handed << QStringLiteral("%1 %2 rows, kinds %3").arg(AGroup).arg(ARows.Count()).arg(AKinds.join(u','));
  };
  struct Case {
    const char* Name;
    QString Base;
    bool SelectAll;
    QStringList Handed;
    QStringList Boxes;
  } cases[] = {
      {"the current row", "", false, {"VARGRP_DATA_SHARE 1 rows, kinds 1,32"}, {}},
      {"every row", "", true,
       {QStringLiteral("VARGRP_DATA_SHARE %1 rows, kinds 1,32").arg(Entries("1=1"))}, {}},
      {"no rows", "G.ID = -5", false, {}, {"error: Brak danych do wydruku!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    handed.clear();
    Msgs->Clear();
    frame->gDataShare->SQL_BaseFilter = c.Base;
    frame->ApplyFilter();
    Settle(frame->gDataShare);
    if (c.SelectAll) frame->gDataShare->SelectAllRows();
    frame->DoPrint();
    EXPECT_EQ(handed, c.Handed);
    EXPECT_EQ(Msgs->Boxes(), c.Boxes);
  }
  window->Free();
}

// The navigator's own buttons. Count: with a cache smaller than the list
// the panel shows "?" until the count button counts the entries. Print:
// the button hands the current row to the printing. "+" and the Insert key:
// over all students an entry starts with the student pick list (without one
// adding is not offered); a chosen student gets the dialog, whose save adds
// the entry; a cancelled pick adds nothing.
TEST_P(DataShareFrameTest, NavigatorCountsPrintsAndAddsThroughThePickList) {
  auto clean = qScopeGuard([&] {
    PickDataShareStudentHook = nullptr;
    Direct("DELETE FROM G_DATA_SHARE_REQUEST WHERE SHARE_INFO LIKE 'NAV %'");
  });
  const int all = Entries("1=1");
  {
    auto* window = Make<TfrmDataShare>(nullptr);
    auto free = qScopeGuard([window] { window->Free(); });
    UiTest::ShowAndWait(window);
    TframeDataShare* frame = window->frameDataShare;
    TLigNav* nav = frame->navDataShare;
    frame->gDataShare->SetCachedRows(2);
    frame->ApplyFilter();
    Settle(frame->gDataShare);
    EXPECT_TRUE(nav->InfoText().startsWith(QStringLiteral("1 / ?"))) << nav->InfoText().toStdString();
    nav->Button(onbCount)->Click();
    EXPECT_EQ(nav->LastRowCount(), all);
    EXPECT_TRUE(nav->InfoText().startsWith(QStringLiteral("1 / %1").arg(all))) << nav->InfoText().toStdString();

    QStringList handed;
    DataSharePrintHook = [&](TComponent*, const QString& AGroup, TDbTable& ARows, const QStringList& AKinds) {
      handed << QStringLiteral("%1 %2 rows, kinds %3").arg(AGroup).arg(ARows.Count()).arg(AKinds.join(u','));
    };
    nav->Button(onbPrint)->Click();
    EXPECT_EQ(handed, QStringList{"VARGRP_DATA_SHARE 1 rows, kinds 1,32"});

    // No pick list: "+" is off and the Insert key does nothing.
    EXPECT_FALSE(nav->Button(onbInsert)->Enabled());
    UiTest::ModalResponder noDialog([](TCustomForm& AForm) {
      ADD_FAILURE() << "shown: " << AForm.ClassName().toStdString();
      AForm.SetModalResult(mrCancel);
    });
    frame->gDataShare->SetFocus();
    UiTest::ProcessEvents();
    UiTest::KeyClick(window, Qt::Key_Insert);
    UiTest::ProcessEvents();
  }

  struct Case {
    const char* Name;
    bool Key;      // the Insert key, else "+"
    int Student;   // the pick: -1 cancelled
    int Added;
  } cases[] = {{"+, cancelled pick", false, -1, 0}, {"+", false, 4, 1}, {"Insert", true, 5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Direct("DELETE FROM G_DATA_SHARE_REQUEST WHERE SHARE_INFO LIKE 'NAV %'");
    int picks = 0;
    PickDataShareStudentHook = [&](TComponent*, TStudentBasicData& AStudent) {
      ++picks;
      if (c.Student < 0) return false;
      AStudent.ID = c.Student;
      AStudent.Name = QStringLiteral("Wybrany");
      return true;
    };
    auto* window = Make<TfrmDataShare>(nullptr);
    auto free = qScopeGuard([window] { window->Free(); });
    UiTest::ShowAndWait(window);
    TframeDataShare* frame = window->frameDataShare;
    frame->ApplyFilter();
    Settle(frame->gDataShare);
    ASSERT_TRUE(frame->navDataShare->Button(onbInsert)->Enabled());
    QStringList dialogs;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* f = dynamic_cast<TfrmDataShareAE*>(&AForm);
      ASSERT_NE(f, nullptr) << AForm.ClassName().toStdString();
      dialogs << f->eStudent->Text().trimmed();
      f->cbDataRecipient->SetiKey(1);
      f->cbShareDecision->SetiKey(1);
      f->mShareInfo->SetText(QStringLiteral("NAV %1").arg(c.Name));
      f->btnSave->Click();
    });
    if (c.Key) {
      frame->gDataShare->SetFocus();
      UiTest::ProcessEvents();
      UiTest::KeyClick(window, Qt::Key_Insert);
    } else {
      frame->navDataShare->Button(onbInsert)->Click();
    }
    UiTest::ProcessEvents();
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(dialogs, c.Added ? QStringList{"Wybrany"} : QStringList{});
    EXPECT_EQ(Entries(QStringLiteral("SHARE_INFO LIKE 'NAV %' AND STUDENT_ID = %1").arg(c.Student)), c.Added);
    Settle(frame->gDataShare);
    EXPECT_EQ(frame->gDataShare->CachedRowsCurrent(), all + c.Added);
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList{});
}

// Ctrl+1/2/3 open the search bar in the album, surname and PESEL edit; Enter
// there finds a student's entry under the matching sort scheme.
TEST_P(DataShareFrameTest, SearchBarFindsAnEntryByAlbumSurnameAndPesel) {
  const QString students = QStringLiteral("ID BETWEEN 291 AND 295");
  const QString entries = QStringLiteral("STUDENT_ID BETWEEN 291 AND 295");
  Direct("DELETE FROM G_DATA_SHARE_REQUEST WHERE " + entries);
  auto clean = qScopeGuard([&] { Direct("DELETE FROM G_DATA_SHARE_REQUEST WHERE " + entries); });
  DirectOk(QStringLiteral("INSERT INTO G_DATA_SHARE_REQUEST (STUDENT_ID, DIC_DATA_RECIPIENT_CD, DIC_SHARE_DECISION_CD, "
                          "SHARE_DATE, SHARE_INFO, DELETED) SELECT ID, 1, 1, '2026-03-02', 'Wyszukiwanie', %1 "
                          "FROM E_STUDENTS WHERE %2")
               .arg(Postgres() ? "FALSE" : "'N'", students));
  ASSERT_EQ(Entries(entries), 5);
  // PESELs of their own for the students without one.
  DirectOk("UPDATE E_STUDENTS SET PESEL = '90010100' || ID WHERE PESEL IS NULL AND " + students);
  auto pesels = qScopeGuard([&] { Direct("UPDATE E_STUDENTS SET PESEL = NULL WHERE PESEL LIKE '90010100%'"); });
  const QString target = QStringLiteral("SELECT %1 FROM E_STUDENTS WHERE ID = 294");
  const QString album = DirectValue(target.arg("ALBUM")), name = DirectValue(target.arg("NAME")),
                pesel = DirectValue(target.arg("PESEL"));
  ASSERT_FALSE(album.isEmpty());
  ASSERT_FALSE(name.isEmpty());
  ASSERT_EQ(pesel.size(), 11);

  auto* window = Make<TfrmDataShare>(nullptr);
  auto free = qScopeGuard([window] { window->Free(); });
  UiTest::ShowAndWait(window);
  TframeDataShare* frame = window->frameDataShare;
  frame->gDataShare->SQL_BaseFilter = "G." + entries;
  frame->ApplyFilter();
  Settle(frame->gDataShare);
  ASSERT_EQ(frame->gDataShare->CachedRowsCurrent(), 5);
  EXPECT_FALSE(frame->pSearching->Visible());

  const TSearchBarCase cases[] = {
      {"album", Qt::Key_1, frame->eAlbum, "ALBUM", album, 0},
      {"surname", Qt::Key_2, frame->eName, "NAME", name, 1},
      {"PESEL", Qt::Key_3, frame->ePesel, "PESEL", pesel, 2},
  };
  for (const TSearchBarCase& c : cases) {
    CheckSearchBar(window, frame->gDataShare, frame->pSearching, [frame] { frame->HideSearch(); }, c);
    EXPECT_EQ(frame->gDataShare->GetCurrentRowCellAsInt("STUDENT_ID"), 294) << c.Name;
  }
  // The navigator's search button hides the bar again; the close button too.
  frame->ShowSearch(frame->eName);
  frame->btnCloseSearch->Click();
  EXPECT_FALSE(frame->pSearching->Visible());
}

// The dialog's button beside "Odbiorca :" opens the recipients' dictionary
// through the editor hook on the chosen recipient, then reloads: an entry
// added there is offered, and the recipient, decision and date chosen before
// stay (the reload used to put both lists back on "---" and the date on
// today, and a save then stored that).
TEST_P(DataShareFrameTest, RecipientButtonEditsTheDictionaryAndKeepsTheEntry) {
  auto clean = qScopeGuard([&] {
    EditConfigDictionaryHook = nullptr;
    Direct("DELETE FROM G_DIC_VALUES WHERE CD = 99 AND GDICTIONARIES_ID = "
           "(SELECT ID FROM G_DICTIONARIES WHERE NAME = 'DIC_DATA_RECIPIENT')");
  });
  QStringList edited;
  QList<int> current;
  EditConfigDictionaryHook = [&](const QString& ADictionary, int ACurrentCD) {
    edited << ADictionary;
    current << ACurrentCD;
    DirectOk(QStringLiteral("INSERT INTO G_DIC_VALUES (GDICTIONARIES_ID, CD, IDX, NME, NME_EN, SHT, ARC) SELECT ID, 99, "
                            "99, 'Prokuratura', 'Prosecutor', 'PRO', %1 FROM G_DICTIONARIES WHERE NAME = "
                            "'DIC_DATA_RECIPIENT'")
                 .arg(Postgres() ? "FALSE" : "'N'"));
  };
  struct Case {
    const char* Name;
    int ID;  // 0: a new entry
  } cases[] = {{"new entry", 0}, {"edited entry", 2}};
  for (const Case& c : cases) {
    edited.clear();
    current.clear();
    Direct("DELETE FROM G_DIC_VALUES WHERE CD = 99 AND GDICTIONARIES_ID = "
           "(SELECT ID FROM G_DICTIONARIES WHERE NAME = 'DIC_DATA_RECIPIENT')");
    TDataShareRecord record;
    record.ID = c.ID;
    record.Student.ID = 4;
    record.DataRecipientCD = 2;
    record.ShareDecisionCD = 2;
    record.ShareDate = TDateTime::FromQDate(QDate(2026, 4, 15));
    QStringList before, after;
    QString recipient, decision;
    double dateChosen = 0, dateAfter = 0;
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto* f = dynamic_cast<TfrmDataShareAE*>(&F);
      ASSERT_NE(f, nullptr);
      before = f->cbDataRecipient->Items().Text().split("\r\n", Qt::SkipEmptyParts);
      if (c.ID == 0) {
        f->cbDataRecipient->SetiKey(3);
        f->cbShareDecision->SetiKey(1);
        f->dpShareDate->SetDate(TDateTime(Date().Value() - 3));
      }
      dateChosen = f->dpShareDate->Date().Value();
      f->btnEditDic->Click();
      after = f->cbDataRecipient->Items().Text().split("\r\n", Qt::SkipEmptyParts);
      recipient = f->cbDataRecipient->Text();
      decision = f->cbShareDecision->Text();
      dateAfter = f->dpShareDate->Date().Value();
      f->SetModalResult(mrCancel);
    });
    auto* dialog = Make<TfrmDataShareAE>(nullptr, record);
    dialog->ShowModal();
    dialog->Free();
    EXPECT_EQ(edited, QStringList{"DIC_DATA_RECIPIENT"}) << c.Name;
    EXPECT_EQ(current, QList<int>{c.ID == 0 ? 3 : 2}) << c.Name;
    EXPECT_FALSE(before.contains("Prokuratura")) << c.Name;
    EXPECT_TRUE(after.contains("Prokuratura")) << c.Name;
    EXPECT_EQ(after.size(), before.size() + 1) << c.Name;
    EXPECT_EQ(recipient, c.ID == 0 ? "Komornik" : "Sąd") << c.Name;
    EXPECT_EQ(decision, c.ID == 0 ? "Udostępniono" : "Odmówiono") << c.Name;
    EXPECT_EQ(dateAfter, dateChosen) << c.Name;
    EXPECT_NE(dateAfter, Date().Value()) << c.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(Db, DataShareFrameTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
