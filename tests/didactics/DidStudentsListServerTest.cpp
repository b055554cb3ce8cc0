// The didactic student list on both databases: the WHERE text of the filter
// panel case by case (table text and mode, the base filter, archives,
// ITS per dialect, PESEL, quoted group codes, the ID filters with a list and
// with none), the rows it reads (a student without a header in the semester
// keeps empty study fields, major records never show, a student of two
// chosen groups shows once), the three-year range rule, the layouts kept
// per mode and per user, the iterator, and F2 opening the window (grabbed
// in both modes), a second open bringing the first forward, a changed
// filter darkening the grid until Ctrl+6.

#include <QDir>
#include <QScopeGuard>

#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/groups/taDidGroupsList.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "foundation/link/DbAP.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taStatistics.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/didactics/DidListFixture.h"

namespace {

const QString Base = QStringLiteral(" and (REC_KIND not in (3,103))");

class DidStudentsListServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    if (HasFatalFailure()) return;
    DirectOk("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
  }
  void TearDown() override {
    if (Main) {
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    if (List) List->Free();
    List = nullptr;
    UnregisterMainWindowEntries();
    UnregisterFormKinds();
    DidListTest::TearDown();
  }
  TFrameDidStudentsList* ShownList() {
    List = Make<TfrmDidStudentsList>(nullptr, false);
    UiTest::ShowAndWait(List);
    SettleGrid(List->FrameDidStudentsList->gStudents);
    return List->FrameDidStudentsList;
  }
  QString Where(TFrameDidStudentsList* AFrame) {
    QString w;
    AFrame->PrepareFilter(w);
    return w;
  }
  void Apply(TFrameDidStudentsList* AFrame) {
    AFrame->acApplyFilterExecute();
    SettleGrid(AFrame->gStudents);
  }
  QStringList Column(TLigGrid* AGrid, const char* AColumn) {
    QStringList out;
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      out << AGrid->GetCell(QString::fromLatin1(AColumn), r).trimmed();
    return out;
  }
  // The grid's albums once it has read every row.
  QStringList AllAlbums(TLigGrid* AGrid) {
    QStringList out;
    AGrid->First();
    SettleGrid(AGrid);
    QString last;
    for (int guard = 0; guard < 5000; ++guard) {
      const QString id = AGrid->GetCurrentRowCell("ID").trimmed();
      if (id.isEmpty() || id == last) break;
      out << AGrid->GetCurrentRowCell("ALBUM").trimmed();
      last = id;
      AGrid->Next();
    }
    return out;
  }
  // The list's page reads and the semester header reads logged since the
  // log was last cleared.
  std::pair<int, int> PageAndHeaderReads() {
    int pages = 0, headers = 0;
    for (const auto& e : Server->RequestLog()) {
      if (e.Code != "02") continue;
      const QString sql = QString::fromStdString(e.Body).toUpper();
      headers += sql.contains(QLatin1String("FROM D_STDSEM WHERE"));
      pages += sql.contains(QLatin1String("FROM E_STUDENTS S"));
    }
    return {pages, headers};
  }
  void EnsurePagingRows();
  void PageSchemes(const char* ASemester, int AFrom, int ATo);
  TfrmMain* Main = nullptr;
  TfrmDidStudentsList* List = nullptr;
};

TEST_P(DidStudentsListServerTest, TheWhereTextFollowsThePanel) {
  TFrameDidStudentsList* f = ShownList();
  TLigGrid* g = f->gStudents;
  f->ocbSem->SelectItemByKey("0");
  f->ocbUnv->SelectItemByKey("1");
  // Everything at "all": the university and the base filter, no join.
  EXPECT_EQ(Where(f), "(S.UNV=1)" + Base);
  EXPECT_EQ(g->SQL_Table, "E_STUDENTS S");

  struct TCase {
    const char* Name;
    std::function<void()> Set, Reset;
    QString Expected;
  };
  const QString t = AP::BoolToDB(true), n = AP::BoolToDB(false);
  const std::vector<TCase> cases = {
      {"a semester joins its headers", [&] { f->ocbSem->SelectItemByKey("20251"); },
       [&] { f->ocbSem->SelectItemByKey("0"); }, "(S.UNV=1) and (SEM.SEM='20251' or SEM.SEM is null)" + Base},
      {"one archive kind", [&] { f->ofRecKind->SelectKey("101"); }, [&] { f->ofRecKind->ResetAll(true); },
       "(S.UNV=1) and (REC_KIND in (101,102))" + Base},
      {"both archive kinds add nothing",
       [&] {
         f->ofRecKind->SelectKey("1");
         f->ofRecKind->SelectKey("101");
       },
       [&] { f->ofRecKind->ResetAll(true); }, "(S.UNV=1)" + Base},
      {"ITS yes is the dialect's true", [&] { f->ocbITS->SelectItemByKey("0"); },
       [&] { f->ocbITS->SetItemIndex(0); }, "((S.UNV=1) and S.ITS='" + t + "')" + Base},
      {"IPS no under the header's alias",
       [&] {
         f->ocbSem->SelectItemByKey("20251");
         f->ocbIPS->SelectItemByKey("1");
       },
       [&] {
         f->ocbSem->SelectItemByKey("0");
         f->ocbIPS->SetItemIndex(0);
       },
       "((S.UNV=1) and (SEM.SEM='20251' or SEM.SEM is null) and SEM.IPS='" + n + "')" + Base},
      {"PESEL present", [&] { f->cbPESEL->SelectItemByKey("Jest"); }, [&] { f->cbPESEL->SetItemIndex(0); },
       "(S.UNV=1) and (S.PESEL is not null and S.PESEL<>'')" + Base},
      {"PESEL absent", [&] { f->cbPESEL->SelectItemByKey("Nie ma"); }, [&] { f->cbPESEL->SetItemIndex(0); },
       "(S.UNV=1) and (S.PESEL is null or S.PESEL='')" + Base},
      {"a group code with a quote, no semester",
       [&] { f->opfGroup->SetText("INF1A; O'X"); }, [&] { f->opfGroup->Reset(); },
       "(S.UNV=1) and (EXISTS (SELECT 1 FROM D_STDGRP G WHERE G.UNV=S.UNV and G.ALBUM=S.ALBUM and "
       "G.DEGNO=S.DEGNO and G.GRP_CD in ('INF1A','O''X') and G.SEM=-1))" + Base},
      {"frames quoted", [&] { f->opfFrame->SetText("R'1"); }, [&] { f->opfFrame->Reset(); },
       "((S.FRM_CD in ('R''1')) and S.UNV=1)" + Base},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Set();
    EXPECT_EQ(Where(f), c.Expected);
    c.Reset();
  }
  EXPECT_EQ(Where(f), "(S.UNV=1)" + Base) << "every case undone";
}

TEST_P(DidStudentsListServerTest, TheRowsOfBothModes) {
  // A major record of a listed student never shows.
  DirectOk("UPDATE E_STUDENTS SET REC_KIND = 3 WHERE UNV = 1 AND ALBUM = 100403");
  TFrameDidStudentsList* f = ShownList();
  TLigGrid* g = f->gStudents;
  f->ocbUnv->SelectItemByKey("1");
  f->ocbSem->SelectItemByKey("0");
  Apply(f);
  EXPECT_TRUE(f->AllSems());
  EXPECT_FALSE(AllAlbums(g).contains("100403"));

  // One semester: the header's study fields; a student without a header of
  // the semester is listed with them empty.
  f->ocbSem->SelectItemByKey("20251");
  f->opfGroup->SetText("INF1A, MAT1");
  Apply(f);
  EXPECT_FALSE(f->AllSems());
  EXPECT_NE(g->SQL_Table.indexOf("LEFT JOIN D_STDSEM SEM"), -1);
  QStringList albums = AllAlbums(g);
  albums.sort();

  // 100006 is in both groups and shows once; 100501 is in INF1A.
  EXPECT_EQ(albums, (QStringList{"100006", "100401", "100402", "100501"}));
  f->opfGroup->Reset();
  f->ocbSem->SelectItemByKey("20242");
  Apply(f);
  g->First();
  SettleGrid(g);
  bool withHeader = false, without = false;
  for (int guard = 0; guard < 3000 && !(withHeader && without); ++guard) {
    const QString album = g->GetCurrentRowCell("ALBUM").trimmed();
    if (album == "100401") {
      EXPECT_EQ(g->GetCurrentRowCell("SEMNO").trimmed(), "1");
      withHeader = true;
    }
    if (album == "100402") {
      EXPECT_EQ(g->GetCurrentRowCell("SEMNO").trimmed(), "") << "no header of 20242";
      without = true;
    }
    const QString id = g->GetCurrentRowCell("ID");
    g->Next();
    if (g->GetCurrentRowCell("ID") == id) break;
  }
  EXPECT_TRUE(withHeader && without);
}

// Applying the filter reads the page and the current student's headers once
// each, in both modes and for a filter that moves to another student; the
// pane shows the headers of the student the grid stands on.
TEST_P(DidStudentsListServerTest, AnApplyReadsThePageAndTheStudentsHeadersOnce) {
  TFrameDidStudentsList* f = ShownList();
  f->ocbUnv->SelectItemByKey("1");
  ASSERT_TRUE(f->pDetails->Visible());
  for (const char* sem : {"0", "20251", "20242"}) {
    f->ocbSem->SelectItemByKey(sem);
    Server->Control("log-clear");
    Apply(f);
    const auto [pages, headers] = PageAndHeaderReads();
    EXPECT_EQ(pages, 1) << sem;
    EXPECT_EQ(headers, 1) << sem;
    TLigGrid* g = f->gStudents;
    const QString unv = g->GetCurrentRowCell("UNV").trimmed(), album = g->GetCurrentRowCell("ALBUM").trimmed(),
                  degno = g->GetCurrentRowCell("DEGNO").trimmed();
    ASSERT_FALSE(album.isEmpty()) << sem;
    SettleGrid(f->ogSemHeaders);
    const QString want = DirectValue(
        QStringLiteral("SELECT COUNT(*) FROM D_STDSEM WHERE UNV=%1 AND ALBUM=%2 AND DEGNO=%3").arg(unv, album, degno));
    EXPECT_EQ(QString::number(f->ogSemHeaders->CachedRowsCurrent()), want.trimmed()) << sem << " " << album.toStdString();
    for (const QString& a : Column(f->ogSemHeaders, "ALBUM")) EXPECT_EQ(a, album) << sem;
  }
}

// The navigator's refresh applies the filter and reads the page and the
// current student's headers once, as the apply does; an album search for
// the list's last student (the rest of the list shorter than a page, so the
// grid reads the last page again) reads his headers once.
TEST_P(DidStudentsListServerTest, ARefreshAndASearchNearTheEndReadTheHeadersOnce) {
  TFrameDidStudentsList* f = ShownList();
  f->ocbUnv->SelectItemByKey("1");
  ASSERT_TRUE(f->pDetails->Visible());
  for (const char* sem : {"0", "20251"}) {
    f->ocbSem->SelectItemByKey(sem);
    Apply(f);
    Server->Control("log-clear");
    f->LigNav->ButtonClick(f->LigNav, onbRefresh);
    SettleGrid(f->gStudents);
    const auto [pages, headers] = PageAndHeaderReads();
    EXPECT_EQ(pages, 1) << sem;
    EXPECT_EQ(headers, 1) << sem;
    EXPECT_FALSE(f->gStudents->GetCurrentRowCell("ALBUM").trimmed().isEmpty()) << sem;
  }

  TLigGrid* g = f->gStudents;
  g->Last();
  SettleGrid(g);
  const QString last = g->GetCurrentRowCell("ALBUM").trimmed();
  ASSERT_FALSE(last.isEmpty());
  g->First();
  SettleGrid(g);
  Server->Control("log-clear");
  f->eAlbum->SetText(last);
  QChar enter(13);
  f->eAlbum->OnKeyPress(f->eAlbum, enter);
  SettleGrid(g);
  const auto [pages, headers] = PageAndHeaderReads();
  EXPECT_EQ(g->GetCurrentRowCell("ALBUM").trimmed(), last);
  EXPECT_LE(pages, 2);
  EXPECT_EQ(headers, 1);
  SettleGrid(f->ogSemHeaders);
  for (const QString& a : Column(f->ogSemHeaders, "ALBUM")) EXPECT_EQ(a, last);
}

TEST_P(DidStudentsListServerTest, IdFiltersWithAListAndWithNone) {
  TFrameDidStudentsList* f = ShownList();
  f->ocbUnv->SelectItemByKey("1");
  f->ocbSem->SelectItemByKey("0");
  // Duplicated PESEL numbers: the IDs of the rows sharing one.
  DirectOk("UPDATE E_STUDENTS SET PESEL = '99010112345' WHERE UNV = 1 AND ALBUM IN (100401, 100402)");
  f->cbPESEL->SelectItemByKey("Duplikaty");
  const QString w = Where(f);
  EXPECT_NE(w.indexOf("S.ID in ("), -1) << w.toStdString();
  Apply(f);
  QStringList albums = AllAlbums(f->gStudents);
  EXPECT_TRUE(albums.contains("100401") && albums.contains("100402")) << albums.join(',').toStdString() << " " << w.toStdString();
  f->cbPESEL->SetItemIndex(0);

  // The students' portal permissions (either letter case of the user
  // type); one chosen gives its holders.
  EXPECT_EQ(f->lfPermissions->Items().Count(), 2);
  const QString perm = DirectValue("SELECT ID FROM AUTH_PERM WHERE CODE = 'APP_ADD'").trimmed();
  const QString holder =
      DirectValue("SELECT WHO_ID FROM AUTH_USER_PERMS WHERE WHO = 1 AND PERMISSION_ID = " + perm).trimmed();
  f->lfPermissions->ChooseOne(perm);
  EXPECT_EQ(Where(f), "(S.UNV=1) and S.ID in (" + holder + ")" + Base);
  f->lfPermissions->ResetAll(true);

  // The scholarship filter with no applicant: nobody.
  DirectOk("DELETE FROM C_APPLICATION");
  f->cbScholarship->SetItemIndex(1);
  EXPECT_EQ(Where(f), "((S.UNV=1) and S.ID = -999)" + Base);
  Apply(f);
  EXPECT_EQ(f->gStudents->CachedRowsCurrent(), 0);
}

TEST_P(DidStudentsListServerTest, TheCustomerPageFilters) {
  // No customer page: no defence, payment or survey condition, whatever
  // those controls hold.
  TFrameDidStudentsList* f = ShownList();
  f->ocbUnv->SelectItemByKey("1");
  f->ocbSem->SelectItemByKey("0");
  EXPECT_EQ(f->Specialized(), nullptr);
  f->ocbVQZDefencePostponed->SetItemIndex(1);
  f->cbSurvey->SetItemIndex(1);
  EXPECT_EQ(Where(f), "(S.UNV=1)" + Base);
  List->Free();
  List = nullptr;

  const bool created = !TASettings();
  if (created) CreateTASettings();
  const QString school = TASettings()->SchoolName;
  TASettings()->SchoolName = "Akademia VQZ Harlesk";
  auto restore = qScopeGuard([school, created] {
    TASettings()->SchoolName = school;
    if (created) FreeTASettings();
  });
  f = ShownList();
  ASSERT_EQ(f->Specialized(), f->apSpecialized_VQZ);
  f->ocbUnv->SelectItemByKey("1");
  // The survey without a semester: the warning, and the choice dropped.
  f->ocbSem->SelectItemByKey("0");
  f->cbSurvey->SetItemIndex(1);
  Msgs->Clear();
  EXPECT_EQ(Where(f), "(S.UNV=1)" + Base);
  EXPECT_EQ(f->cbSurvey->ItemIndex(), 0);
  ASSERT_EQ(Msgs->Of("warning").size(), 1);
  EXPECT_TRUE(Msgs->Of("warning").first().contains("Ankieta")) << Msgs->Of("warning").first().toStdString();
  // With a semester: the header's survey mark.
  f->ocbSem->SelectItemByKey("20251");
  f->cbSurvey->SetItemIndex(1);
  EXPECT_NE(Where(f).indexOf("SEM.SURVEY=1", 0, Qt::CaseInsensitive), -1) << Where(f).toStdString();
  f->cbSurvey->SetItemIndex(0);
  f->ocbSem->SelectItemByKey("0");

  // The defence filter over a range without defences lists nobody; a
  // four-year range is cut to three with the warning.
  DirectOk("UPDATE E_STUDENTS SET DEFENCE_DATE = '2025-06-20', DEFENCE_POSTPONED = " + QString(Postgres() ? "true" : "'T'") +
           " WHERE UNV = 1 AND ALBUM = 100401");
  f->ocbVQZDefencePostponed->SetItemIndex(1);
  EXPECT_EQ(Where(f), "((S.UNV=1) and S.ID = -999)" + Base);
  f->filtrDefenceDate->SetDateFrom(EncodeDate(2022, 1, 1));
  f->filtrDefenceDate->SetDateTo(EncodeDate(2025, 12, 31));
  Msgs->Clear();
  const QString w = Where(f);
  EXPECT_EQ(DateToStr(f->filtrDefenceDate->DateTo()), "2024-12-31");
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"[b][red]Uwaga![/red][/b] Zmniejszono zakres filtrowania daty obrony||Zakres: "
                                             "2022-01-01 - 2024-12-31."});
  f->filtrDefenceDate->SetDateTo(EncodeDate(2025, 12, 31));
  f->filtrDefenceDate->SetDateFrom(EncodeDate(2023, 1, 1));
  QStringList ids;
  for (const auto& row : BodyRows(Server->Sql(std::string("SELECT ID FROM E_STUDENTS WHERE DEFENCE_DATE BETWEEN "
                                                          "'2023-01-01' AND '2025-12-31' AND DEFENCE_POSTPONED = ") +
                                              (Postgres() ? "true" : "'T'") + " ORDER BY ID")))
    if (!row.empty()) ids << QString::fromStdString(row[0]).trimmed();
  ASSERT_TRUE(ids.contains(DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 100401")));
  EXPECT_EQ(Where(f), "(S.UNV=1) and S.ID in (" + ids.join(',') + ")" + Base);
}

TEST_P(DidStudentsListServerTest, DeletingAStudentTakesHisHeadersAndMemberships) {
  DirectOk("INSERT INTO E_PHOTO (PHOTO_SIZE) VALUES (3)");
  const QString photo = DirectValue("SELECT MAX(ID) FROM E_PHOTO");
  DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, BRANCH, "
                          "STYP, SSYS, SEMNO, SEM, REC_KIND, STATUS, PHOTO_ID) VALUES (1, 100992, 1, 'Usuwany', 'Jan', "
                          "'M', 1, 1, 0, 0, 0, 1, 1, 1, 20251, 1, 2, %1)")
               .arg(photo));
  const QString key = "UNV = 1 AND ALBUM = 100992 AND DEGNO = 1";
  DirectOk("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, SEMNO) VALUES (1, 100992, 1, 20251, 1)");
  DirectOk("INSERT INTO D_STDGRP (UNV, ALBUM, DEGNO, SEM, GRP_CD) VALUES (1, 100992, 1, 20251, 'INF1A')");
  TFrameDidStudentsList* f = ShownList();
  TLigGrid* g = f->gStudents;
  f->ocbUnv->SelectItemByKey("1");
  f->ocbSem->SelectItemByKey("0");
  Apply(f);
  f->eAlbum->SetText("100992");
  QChar enter(13);
  f->eAlbum->OnKeyPress(f->eAlbum, enter);
  SettleGrid(g);
  ASSERT_EQ(g->GetCurrentRowCell("ALBUM").trimmed(), "100992");
  Msgs->Clear();
  Msgs->Answers = {true};
  f->DeleteCurrentStudent();
  EXPECT_TRUE(Msgs->Of("warning").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  const auto count = [this](const char* ATable, const QString& AWhere) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QString::fromLatin1(ATable), AWhere)).toInt();
  };
  for (const char* table : {"E_STUDENTS", "D_STDSEM", "D_STDGRP"}) EXPECT_EQ(count(table, key), 0) << table;
  EXPECT_EQ(count("E_PHOTO", "ID = " + photo), 0);

  // A photo the server will not delete: the warning, the student stays
  // deleted.
  DirectOk("INSERT INTO E_PHOTO (PHOTO_SIZE) VALUES (4)");
  const QString kept = DirectValue("SELECT MAX(ID) FROM E_PHOTO");
  DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, REC_KIND, PHOTO_ID) "
                          "VALUES (1, 100993, 1, 'Zdjęty', 'Jan', 1, 1, 1, %1)")
               .arg(kept));
  g->Refresh();
  SettleGrid(g);
  f->eAlbum->SetText("100993");
  f->eAlbum->OnKeyPress(f->eAlbum, enter);
  SettleGrid(g);
  ASSERT_EQ(g->GetCurrentRowCell("ALBUM").trimmed(), "100993");
  Script("02", "*DELETE FROM E_PHOTO*", "ERROR{#}B021:odmowa{#}", true);
  Msgs->Clear();
  Msgs->Answers = {true};
  ClearLog();
  f->DeleteCurrentStudent();
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Usunięcie rekordu nie powiodło się!"});
  EXPECT_EQ(count("E_STUDENTS", "UNV = 1 AND ALBUM = 100993"), 0);
  Direct("DELETE FROM E_PHOTO WHERE ID = " + kept);

  // Album 0: nothing is asked or sent.
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, REC_KIND) VALUES (1, 0, 7, 'Kandydat', "
           "'Bez', 1, 1, 1)");
  g->QuietChangeSortScheme(0);
  g->Refresh();
  SettleGrid(g);
  g->First();
  SettleGrid(g);
  ASSERT_EQ(g->GetCurrentRowCell("ALBUM").trimmed(), "0");
  Msgs->Clear();
  ClearLog();
  f->DeleteCurrentStudent();
  EXPECT_TRUE(Log("08").isEmpty());
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
  // Edit on it: the warning, nothing opens.
  f->LigNavButtonClick(f, int(onbEdit));
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"<B>UWAGA:</B> Nie można dokonywać żadnych operacji na studencie z "
                                             "numerem albumu równym 0."});
  DirectOk("DELETE FROM E_STUDENTS WHERE ALBUM = 0 AND DEGNO = 7");
}

// The rows the paging cases read: the demo's students of university 1 once
// more under other albums (ties on every name), with empty values in the
// columns the schemes sort by. The database lives as long as the binary:
// they are made once.
void DidStudentsListServerTest::EnsurePagingRows() {
  if (DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE UNV = 1 AND ALBUM >= 700000").toInt() > 0) return;
  DirectOk("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, SEMNO, REC_KIND) SELECT UNV, "
           "ALBUM + 600000, DEGNO, NAME, FORENAME, FAC, MJR, SEMNO, REC_KIND FROM E_STUDENTS WHERE UNV = 1 AND "
           "REC_KIND = 1 AND ALBUM > 0 AND MOD(ALBUM, 3) <> 0");
  DirectOk("UPDATE E_STUDENTS SET MEAN_STIP = NULL, INCOME = NULL WHERE MOD(ID, 3) = 0");
  DirectOk("UPDATE E_STUDENTS SET UNV_REGPOS = NULL, FAC_REGTS = NULL WHERE MOD(ID, 2) = 0");
}

// The schemes AFrom..ATo - 1 of the mode paged forward to the end, then back
// over the last pages: every row once, and the same rows in the reverse
// order.
void DidStudentsListServerTest::PageSchemes(const char* ASemester, int AFrom, int ATo) {
  EnsurePagingRows();
  TFrameDidStudentsList* f = ShownList();
  TLigGrid* g = f->gStudents;
  f->ocbUnv->SelectItemByKey("1");
  f->ocbSem->SelectItemByKey(ASemester);
  Apply(f);
  // Unpainted: the paging reads its 90 rows a page all the same.
  List->Hide();
  const int expected = DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE UNV = 1 AND REC_KIND NOT IN (3, 103)").toInt();
  ASSERT_GT(expected, 5 * 90) << "more than five pages";
  ASSERT_EQ(g->SortSchemeList()->Count(), 19);
  // The details panel reads the student's semester headers at every row
  // change, most of a walk's time: it stays for the first scheme, so that
  // the paging is walked between its reads too, and is hidden for the rest.
  const bool details = f->PanelDetails();
  for (int scheme = AFrom; scheme < ATo; ++scheme) {
    SCOPED_TRACE(QStringLiteral("semester %1, scheme %2").arg(ASemester).arg(scheme).toStdString());
    if (scheme == AFrom + 1) f->SetPanelDetails(false);
    g->SetCurrentSortSchemeIndex(scheme);
    SettleGrid(g);
    QStringList forward;
    g->First();
    SettleGrid(g);
    ASSERT_GT(g->CachedRowsCurrent(), 0);
    for (int i = 0; i < expected + 5; ++i) {
      forward << g->GetCurrentRowCell("ID").trimmed();
      const QString before = forward.last();
      g->Next();
      if (g->GetCurrentRowCell("ID").trimmed() == before) break;
    }
    QStringList unique = forward;
    unique.removeDuplicates();
    EXPECT_EQ(unique.size(), forward.size()) << "a row twice";
    EXPECT_EQ(forward.size(), expected);
    QStringList backward;
    for (int i = 0; i < 100; ++i) {
      g->Prior();
      backward << g->GetCurrentRowCell("ID").trimmed();
    }
    for (int i = 0; i < 100 && i + 2 <= forward.size(); ++i) EXPECT_EQ(backward[i], forward[forward.size() - 2 - i]) << i;
  }
  f->SetPanelDetails(details);
}

// Each mode's 19 schemes in two cases, which the shards of the binary share.
TEST_P(DidStudentsListServerTest, SchemesOneToTenPageOverEveryRowOnceInTheAllSemestersMode) { PageSchemes("0", 0, 10); }
TEST_P(DidStudentsListServerTest, SchemesElevenOnPageOverEveryRowOnceInTheAllSemestersMode) { PageSchemes("0", 10, 19); }
TEST_P(DidStudentsListServerTest, SchemesOneToTenPageOverEveryRowOnceInTheOneSemesterMode) { PageSchemes("20251", 0, 10); }
TEST_P(DidStudentsListServerTest, SchemesElevenOnPageOverEveryRowOnceInTheOneSemesterMode) {
  PageSchemes("20251", 10, 19);
}

// The album search reads on from the album in both modes: the students'
// key columns hold no NULL (in the joined mode too), so the start condition
// has no NULL branch and opens with the album's bound (on PostgreSQL the
// scheme's columns compared as one row from the album on), which the
// database finds by its index.
TEST_P(DidStudentsListServerTest, TheAlbumSearchStartsAtTheAlbumInBothModes) {
  TFrameDidStudentsList* f = ShownList();
  TLigGrid* g = f->gStudents;
  const QString album =
      DirectValue("SELECT MAX(ALBUM) FROM E_STUDENTS WHERE UNV = 1 AND REC_KIND IN (1, 2, 101, 102)").trimmed();
  ASSERT_FALSE(album.isEmpty());
  f->ocbUnv->SelectItemByKey("1");
  for (const char* mode : {"0", "20251"}) {
    f->ocbSem->SelectItemByKey(mode);
    Apply(f);
    g->SetCurrentSortSchemeIndex(0);
    SettleGrid(g);
    ClearLog();
    f->eAlbum->SetText(album);
    QChar enter(13);
    f->eAlbum->OnKeyPress(f->eAlbum, enter);
    SettleGrid(g);
    EXPECT_EQ(g->GetCurrentRowCell("ALBUM").trimmed(), album) << mode;
    QStringList reads;
    for (const auto& e : Log("02"))
      if (e.Body.contains(Postgres() ? "(S.ALBUM, " : "S.ALBUM>", Qt::CaseInsensitive)) reads << e.Body;
    ASSERT_FALSE(reads.isEmpty()) << mode;
    const QString start = Postgres() ? "((S.ALBUM, S.UNV, S.DEGNO, S.ID) >= ('" + album + "', "
                                     : "(S.ALBUM>='" + album + "')";
    for (const QString& r : reads) {
      EXPECT_FALSE(r.contains("ALBUM is null", Qt::CaseInsensitive)) << mode << ": " << r.toStdString();
      EXPECT_TRUE(r.contains(start, Qt::CaseInsensitive)) << mode << ": " << r.toStdString();
    }
  }
}

TEST_P(DidStudentsListServerTest, AModeSwitchKeepsTheSortScheme) {
  TFrameDidStudentsList* f = ShownList();
  TLigGrid* g = f->gStudents;
  f->ocbUnv->SelectItemByKey("1");
  f->ocbSem->SelectItemByKey("0");
  Apply(f);
  // Each mode's layout stored with a scheme of its own: the switch keeps the
  // one in force, not the stored one.
  g->SetCurrentSortSchemeIndex(2);
  f->SaveStdLayout();
  f->ocbSem->SelectItemByKey("20251");
  Apply(f);
  EXPECT_EQ(g->CurrentSortSchemeIndex(), 2);
  g->SetCurrentSortSchemeIndex(5);
  f->SaveStdLayout();
  f->ocbSem->SelectItemByKey("0");
  Apply(f);
  EXPECT_EQ(g->CurrentSortSchemeIndex(), 5);
  EXPECT_NE(g->SQL_Order().indexOf("S.SEMNO"), -1) << g->SQL_Order().toStdString();
  g->SetCurrentSortSchemeIndex(11);
  f->ocbSem->SelectItemByKey("20251");
  Apply(f);
  EXPECT_EQ(g->CurrentSortSchemeIndex(), 11);
  // A refresh in the same mode keeps it too.
  Apply(f);
  EXPECT_EQ(g->CurrentSortSchemeIndex(), 11);
}

TEST_P(DidStudentsListServerTest, TheFunctionsMenu) {
  TFrameDidStudentsList* f = ShownList();
  // The tree whole; what is not built yet is disabled.
  TMenuItem* prize = f->FindFunctionsItem("mniGroupAddPrize");
  ASSERT_NE(prize, nullptr);
  EXPECT_TRUE(prize->Enabled());
  TMenuItem* means = f->FindFunctionsItem("mniObliczanieSrednich");
  ASSERT_NE(means, nullptr);
  EXPECT_FALSE(means->Enabled());
  ASSERT_NE(f->FindFunctionsItem("mniUserPerm"), nullptr);
  // The registry operations not migrated, by code, between the separators
  // kept over a second reload.
  f->ReloadConfig();
  QStringList actions;
  for (int i = 0; i < f->mniFunctionEwdActions->Count(); ++i) {
    const TMenuItem* c = f->mniFunctionEwdActions->Items(i);
    actions << (c->IsLine() ? QStringLiteral("-") : QStringLiteral("%1 %2").arg(c->Tag).arg(c->Caption()));
  }
  ASSERT_GE(actions.size(), 4);
  EXPECT_EQ(actions.mid(0, 4), (QStringList{"-", "-", "2 Skreślenie z listy studentów", "3 Urlop dziekański"}));
  EXPECT_FALSE(actions.contains("1 Wpis na semestr")) << "a migrated one";
  EXPECT_EQ(actions.size() - 2, DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_ACTIONS_DEF WHERE MIGRATED = %1")
                                                .arg(Postgres() ? "FALSE" : "'N'"))
                                    .toInt());

  // Nothing selected: the prize and the comparative edition say what they need.
  f->gStudents->SelectedRows->Clear();
  f->mniGroupAddPrizeClick();
  f->mniStudent_MERGEClick();
  EXPECT_EQ(Msgs->Of("warning"), (QStringList{"Proszę zaznaczyć studentów do dodania nagrody.",
                                              "Proszę najpierw zaznaczyć dokładnie 2 osoby do edycji porównawczej."}));
}

// "Grupy:" picks from the group pick list in multiple choice: the marked
// groups' codes joined by ", ", and the filter takes them.
TEST_P(DidStudentsListServerTest, TheGroupFilterPicksGroups) {
  PickStudentGroupsHook = [](TComponent*, QStringList& ACodes) { return PickGroupCodes(ACodes); };
  auto reset = qScopeGuard([] { PickStudentGroupsHook = nullptr; });
  TFrameDidStudentsList* f = ShownList();
  f->ocbUnv->SelectItemByKey("1");
  f->ocbSem->SelectItemByKey("0");
  UiTest::ModalResponder choose([](TCustomForm& AForm) {
    auto* pick = dynamic_cast<TfrmPickListGroup*>(&AForm);
    if (!pick) return;
    TLigGrid* g = pick->FrameGroupsList->ogDidGroups;
    SettleGrid(g);
    for (const char* code : {"INF1A", "INF1B"}) {
      const int r = g->FindRowWithKeyValues(code);
      ASSERT_GT(r, 0) << code;
      g->SelectedRows->Add(g->GetCell("CODE", r));
    }
    pick->btnChoose->Click();
  });
  f->opfGroup->Pick();
  EXPECT_EQ(f->opfGroup->Text(), "INF1A, INF1B");
  EXPECT_EQ(Where(f), "(S.UNV=1) and (EXISTS (SELECT 1 FROM D_STDGRP G WHERE G.UNV=S.UNV and G.ALBUM=S.ALBUM and "
                      "G.DEGNO=S.DEGNO and G.GRP_CD in ('INF1A','INF1B') and G.SEM=-1))" + Base);
}

// The stored statistics of the list's module, by name; the button follows
// the applied filter; an item runs over the list's filter, or over the
// selection when rows are selected.
TEST_P(DidStudentsListServerTest, TheStatisticsMenu) {
  TStatisticsArgs shown;
  ShowStatistics = [&shown](const TStatisticsArgs& A) { shown = A; };
  auto reset = qScopeGuard([] { ShowStatistics = nullptr; });
  TFrameDidStudentsList* f = ShownList();
  QStringList items;
  for (int i = 0; i < f->pmStats->Items()->Count(); ++i) items << f->pmStats->Items()->Items(i)->Caption();
  EXPECT_EQ(items, (QStringList{"Studenci wg kierunków", "Studenci wg płci"}));
  EXPECT_TRUE(f->btnStats->Enabled());
  f->ocbUnv->SelectItemByKey("1");
  f->ocbUnv->SetModified(true);
  f->ofModifiedChanged();
  EXPECT_FALSE(f->btnStats->Enabled());
  EXPECT_FALSE(f->btnStudentFunctions->Enabled());
  Apply(f);
  EXPECT_TRUE(f->btnStats->Enabled());
  EXPECT_TRUE(f->btnStudentFunctions->Enabled());

  TMenuItem* sex = f->pmStats->Items()->Items(1);
  f->gStudents->SelectedRows->Clear();
  f->RunStatisticsItem(sex);
  EXPECT_EQ(shown.Title, "Liczba studentów wg płci");
  EXPECT_TRUE(shown.Where.contains("S.UNV=1", Qt::CaseInsensitive)) << shown.Where.toStdString();
  const QString id = f->gStudents->GetCurrentRowCell("ID").trimmed();
  f->gStudents->SelectedRows->Add(id);
  shown = {};
  f->RunStatisticsItem(sex);
  EXPECT_TRUE(shown.Where.contains(id)) << shown.Where.toStdString();
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(DidStudentsListServerTest, RangesAreCutToThreeYears) {
  TDateTime to = EncodeDate(2024, 6, 30);
  EXPECT_TRUE(LimitRangeToThreeYears(EncodeDate(2020, 1, 1), to));
  // Five years rounded up: the end goes back two.
  EXPECT_EQ(DateToStr(to), "2022-06-30");
  to = EncodeDate(2022, 12, 31);
  EXPECT_FALSE(LimitRangeToThreeYears(EncodeDate(2020, 1, 1), to));
  EXPECT_EQ(DateToStr(DateYearsBack(EncodeDate(2024, 2, 29), 1)), "2023-02-28");
}

TEST_P(DidStudentsListServerTest, LayoutsAreKeptPerModeAndPerUser) {
  TSettings::SetValue("STUD_LAYOUT_ALL_TMP", QString(), LoggedInUserCode());
  TSettings::SetValue("STUD_LAYOUT_ONE_TMP", QString(), LoggedInUserCode());
  TFrameDidStudentsList* f = ShownList();
  f->ocbSem->SelectItemByKey("0");
  Apply(f);
  f->gStudents->SetColWidth("PESEL", 133);
  f->SaveStdLayout();
  EXPECT_FALSE(TSettings::GetStr("STUD_LAYOUT_ALL_TMP").isEmpty());
  EXPECT_TRUE(TSettings::GetStr("STUD_LAYOUT_ONE_TMP").isEmpty()) << "only the current mode's key";
  // The other mode keeps its own layout; coming back restores the width.
  f->ocbSem->SelectItemByKey("20251");
  Apply(f);
  EXPECT_TRUE(TSettings::GetStr("STUD_LAYOUT_ONE_TMP").isEmpty());
  f->ocbSem->SelectItemByKey("0");
  Apply(f);
  EXPECT_EQ(f->gStudents->GetColWidth("PESEL"), 133);
}

TEST_P(DidStudentsListServerTest, TheIteratorWalksAcrossPages) {
  TFrameDidStudentsList* f = ShownList();
  f->ocbSem->SelectItemByKey("0");
  Apply(f);
  TLigGrid* g = f->gStudents;
  g->First();
  SettleGrid(g);
  TStudentGridIterator it(g);
  std::unique_ptr<TDbRecord> r = it.GetCurrentStudent();
  ASSERT_TRUE(r);
  ASSERT_NE(r->FieldByName("ALBUM"), nullptr);
  ASSERT_NE(r->FieldByName("CA_EMAIL"), nullptr) << "the extra columns too";
  QStringList ids{r->FieldByName("ID")->Value()};
  for (int i = 1; i < 200; ++i) ids << it.GetNextStudent()->FieldByName("ID")->Value();
  ids.removeDuplicates();
  EXPECT_EQ(ids.size(), 200) << "past the 90 cached rows";
  EXPECT_EQ(it.GetPrevStudent()->FieldByName("ID")->Value(), ids[198]);
}

TEST_P(DidStudentsListServerTest, F2OpensTheWindowOnceAndAChangedFilterDarkens) {
  RegisterDidStudentsListWindow();
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  Main->ActionUpdate();
  TAction* action = Main->FindAction("acEwdStudentsList");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->ShortCut, TextToShortCut("F2"));
  action->Execute();
  auto* form = dynamic_cast<TfrmDidStudentsList*>(TOOL_FindOpenFormByKind(DidStudentsListFormKind));
  ASSERT_NE(form, nullptr);
  TFrameDidStudentsList* f = form->FrameDidStudentsList;
  TLigGrid* g = f->gStudents;
  SettleGrid(g);
  EXPECT_TRUE(form->Caption().startsWith("Lista studentów;  Bieżący semestr: ")) << form->Caption().toStdString();
  form->Hide();
  form->Show();
  EXPECT_EQ(form->Caption().count("semestr"), 1) << "the suffix once";
  EXPECT_EQ(f->apFilters->ActivePage(), f->apBasic);
  EXPECT_GT(g->CachedRowsCurrent(), 0);

  const auto grab = [&](const char* AName) {
    const QImage shot = UiTest::Grab(form);
    EXPECT_FALSE(shot.isNull());
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(AName)));
  };
  f->ocbSem->SelectItemByKey("0");
  UiTest::KeyClick(form, Qt::Key_6, Qt::ControlModifier);
  SettleGrid(g);
  grab("frmDidStudentsList-all.png");

  // A changed filter darkens the grid until Ctrl+6.
  f->ocbSem->SelectItemByKey("20251");
  f->ocbSem->SetModified(true);
  f->ofModifiedChanged();
  EXPECT_TRUE(f->FilterModified());
  EXPECT_TRUE(g->DarkenGrid());
  UiTest::KeyClick(form, Qt::Key_6, Qt::ControlModifier);
  SettleGrid(g);
  EXPECT_FALSE(f->FilterModified());
  EXPECT_FALSE(g->DarkenGrid());
  EXPECT_FALSE(f->AllSems());
  grab("frmDidStudentsList-one.png");

  // A second F2 brings the open window forward.
  action->Execute();
  int open = 0;
  for (int i = 0; i < Main->MDIChildCount(); ++i)
    if (dynamic_cast<TfrmDidStudentsList*>(Main->MDIChildren(i))) ++open;
  EXPECT_EQ(open, 1);

  // Activation after another list moved the last album re-positions.
  f->ocbSem->SelectItemByKey("0");
  Apply(f);
  CurrentStudentAlbum = "100402";
  form->FormActivate();
  SettleGrid(g);
  EXPECT_EQ(g->GetCurrentRowCell("ALBUM").trimmed(), "100402");
}

INSTANTIATE_TEST_SUITE_P(Db, DidStudentsListServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
