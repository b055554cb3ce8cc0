// The student list's exports on both databases: the photo folder import,
// the ID-card rows the server prepares ("35"), the national register's
// export ("45", "46") with its replies saved into a folder, the report
// loaded back into the list, and the server's refusals to a raw TLS client
// logged in with data rights of faculty 1 only.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <algorithm>

#include "Components/controls/LigForm.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "didactics/students/taDidPhotoImport.h"
#include "didactics/students/taDidPolonExport.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "shell/tools/taStudentFields.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "students/exchange/Polon.ReportEntries.h"
#include "foundation/link/DbAP.h"
#include "foundation/tools/Tools.Convert.h"
#include "foundation/tools/Tools.Security.h"
#include "middletier/DataModel.G.Settings.h"
#include "shell/settings/taSettings.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Classes.h"
#include "platform/ui/UiTest.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/TestEnv.h"

namespace {

// Sends students from the database through the exports and checks what comes out: message boxes
// gathered in Msgs, files in a temporary folder, and rows read back by SQL. The client tests open
// the list, mark rows by ID, let the grid's selection become a query and hand the server's reply
// to HandlePolonExportReply, which saves files and may narrow the list to the report. The last
// test skips the forms and sends request codes itself. The album range below marks the rows the
// fixture owns; Cleanup and OpenList also spell it out as literals, so a change of range has to
// reach those too.
constexpr int kFirst = 96401, kLast = 96406;

// The control of that name anywhere among AParent's children.
template <class T>
T* FindNamed(TWinControl* AParent, const QString& AName) {
  // Searches depth first and ignores the case of names. A control with the right name but another
  // type does not end the search: its own children and the remaining siblings are still tried. The
  // result is null when nothing fits.
  for (int i = 0; i < AParent->ControlCount(); ++i) {
    TControl* c = AParent->Controls(i);
    if (c->Name().compare(AName, Qt::CaseInsensitive) == 0)
      if (auto* t = dynamic_cast<T*>(c)) return t;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (T* t = FindNamed<T>(w, AName)) return t;
  }
  return nullptr;
}

class StudentExportsServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so it has to be asked
    // about here before the database is used.
    if (HasFatalFailure()) return;
    // Clears what an interrupted run may have left, so that the inserts and the counts below start
    // from nothing.
    Cleanup();
    struct TStudent {
      int Album, Degno, Fac;
      // SQL text, not a plain value: the quotes are part of it, so that NULL can be written
      // without them.
      const char* Pesel;
      const char* Birth;
    };
    // 96401 complete, 96402 without a PESEL, 96403 with a broken one,
    // 96404 of faculty 2, 96405 twice (two degree numbers).
    const TStudent students[] = {{96401, 1, 1, "'02270803628'", "'2002-07-08'"}, {96402, 1, 1, "NULL", "'2001-01-01'"},
                                 {96403, 1, 1, "'ABC'", "'2001-01-01'"},         {96404, 1, 2, "'01211203321'", "NULL"},
                                 {96405, 1, 1, "'99010112345'", "'1999-01-01'"}, {96405, 2, 1, "'99010112345'", "'1999-01-01'"}};
    // PHOTO_ID starts at 0 for each record; the photo test tells by a value other than 0 which
    // ones received a picture.
    for (const TStudent& s : students)
      DirectOk(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, REC_KIND, FAC, PESEL, BIRTH_DATE, "
                       "PHOTO_ID) VALUES (1, %1, %2, 'EKSPORTOWY', 'ADAM', 'M', 1, %3, %4, %5, 0)")
                   .arg(s.Album)
                   .arg(s.Degno)
                   .arg(s.Fac)
                   .arg(s.Pesel, s.Birth));
  }
  void TearDown() override {
    // The hook is static and outlives the test, while the function set in it refers to that test's
    // locals, so it is cleared first.
    TChooseFolderHooks::BrowseForFolder = nullptr;
    // Null in the tests that open no list.
    if (List) List->Free();
    List = nullptr;
    if (Server) Cleanup();
    DidListTest::TearDown();
  }
  void Cleanup() {
    const QString mine = QString("SELECT ID FROM E_STUDENTS WHERE ALBUM BETWEEN %1 AND %2").arg(kFirst).arg(kLast);
    // The photos are found through PHOTO_ID and the export rows through the students' IDs, so
    // E_STUDENTS has to be emptied last; otherwise both would stay behind with nothing leading to
    // them.
    Direct("DELETE FROM E_PHOTO WHERE ID IN (SELECT PHOTO_ID FROM E_STUDENTS WHERE ALBUM BETWEEN 96401 AND 96406)");
    Direct("DELETE FROM SELS_EXPORT WHERE STUDENT_ID IN (" + mine + ")");
    Direct(QString("DELETE FROM E_STUDENTS WHERE ALBUM BETWEEN %1 AND %2").arg(kFirst).arg(kLast));
  }
  // The IDs come from the database, so tests name a student by album and degree number. The second
  // argument matters for album 96405, which has two records.
  QString Id(int AAlbum, int ADegno = 1) {
    return DirectValue(QString("SELECT ID FROM E_STUDENTS WHERE ALBUM=%1 AND DEGNO=%2").arg(AAlbum).arg(ADegno));
  }
  TFrameDidStudentsList* OpenList() {
    DirectOk("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
    List = Make<TfrmDidStudentsList>(nullptr, false);
    UiTest::ShowAndWait(List);
    TFrameDidStudentsList* f = List->FrameDidStudentsList;
    SettleGrid(f->gStudents);
    // The album condition is appended to the filter the frame has built, so the frame's own
    // conditions still hold. The grid is then refreshed and waited for, as the tests read its rows
    // at once.
    f->gStudents->SetSQL_Filter(f->gStudents->SQL_Filter + " and S.ALBUM BETWEEN 96401 AND 96406");
    f->gStudents->Refresh();
    SettleGrid(f->gStudents);
    return f;
  }
  void Mark(TFrameDidStudentsList* AFrame, const QStringList& AIDs) {
    // The flag for all rows is apart from the list of IDs, so both are reset before the wanted IDs
    // are added. They go straight into the selection, without a click on a row.
    AFrame->gStudents->DeselectAllRows();
    AFrame->gStudents->AllRowsSelected = false;
    for (const QString& id : AIDs) AFrame->gStudents->SelectedRows->Add(id);
  }
  QByteArray Jpeg() {
    // The size the photo settings ask for.
    const TTASettings* settings = TASettings();
    // Falls back to 120 by 160 when there are no settings or they hold no positive size.
    const int w = settings && settings->PhotoWidth > 0 ? settings->PhotoWidth : 120;
    const int h = settings && settings->PhotoHeight > 0 ? settings->PhotoHeight : 160;
    QImage image(w, h, QImage::Format_RGB32);
    // A pattern that does not compress to almost nothing: a real photo's size.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
  }
  // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
  // on. The file is closed when f goes out of scope, so its content is complete for the reader
  // that follows.
  void Write(const QString& APath, const QByteArray& ABytes) {
    QFile f(APath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
  }
  // The reply of the register's export of the marked students.
  QString Export(TFrameDidStudentsList* AFrame, bool AValidate = true) {
    // The query is built from the grid's marked rows, so Mark has to come first. EXPECT stands
    // here because ASSERT cannot be used in a function that returns a value. With AValidate false
    // the broken PESEL of 96403 no longer stops the package.
    TPolonExportParams p;
    QString error;
    EXPECT_TRUE(PolonStudentsQuery(AFrame->gStudents, p.SQLQuery, error)) << error.toStdString();
    p.SemList = {"20251"};
    p.Version = PolonExportVersion();
    p.Validate = AValidate;
    p.PrepareZIP = true;
    return SendPolonExport(p);
  }

  // Set by OpenList and freed in TearDown, before the rows and the login go.
  TfrmDidStudentsList* List = nullptr;
  TempDir Dir;
};

TEST_P(StudentExportsServerTest, PhotoFileNamesGiveTheirKeys) {
  struct TCase {
    const char* Name;
    const char* Key;
    bool Pesel;
  };
  // The key is what follows the last underscore, or the whole name without one, with the extension
  // removed even when doubled: "zdjęcie_96405.jpg.jpg" gives "96405". Eleven digits are taken as a
  // PESEL, the shorter numbers as an album.
  const TCase cases[] = {
      {"zdjecie_kowalski_02270803628.jpg", "02270803628", true},
      {"Łukasz_Żak_123456.JPG", "123456", false},
      {"123456.jpg", "123456", false},
      {"zdjęcie_96405.jpg.jpg", "96405", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts as the opposite of the expected value, so the function has to set it in both
    // directions.
    bool pesel = !c.Pesel;
    EXPECT_EQ(PhotoKeyFromFileName(QString::fromUtf8(c.Name), pesel), c.Key);
    EXPECT_EQ(pesel, c.Pesel);
  }
}

TEST_P(StudentExportsServerTest, APhotoFolderIsStoredForEveryMatchAndReported) {
  const QString folder = Dir.File("zdjecia");
  ASSERT_TRUE(QDir().mkpath(folder));
  Write(folder + "/a_02270803628.jpg", Jpeg());  // by PESEL
  Write(folder + "/b_96405.JPG", Jpeg());        // an album of two records
  Write(folder + "/c_11111111111.jpg", Jpeg());  // nobody
  Write(folder + "/d_96402.jpg", "to nie jest JPEG");
  Write(folder + "/e_1 OR 1=1.jpg", Jpeg());  // no album number
  const QStringList log = ImportPhotosFromFolder(folder, true);
  // One box for the whole folder, however many files failed.
  EXPECT_EQ(Msgs->Of("warning").size(), 1) << Msgs->Boxes().join('\n').toStdString();
  // Files stored without trouble leave no line. 'd_96402.jpg' does match a student, so its line
  // speaks of a failed import and not of a missing record.
  EXPECT_EQ(log, (QStringList{
                     "Nie znaleziono żadnego pasującego rekordu dla pliku 'c_11111111111.jpg'. Szukany PESEL: 11111111111.",
                     "Wystąpiły błędy przy imporcie zdjęcia z pliku 'd_96402.jpg'.",
                     "Nie znaleziono żadnego pasującego rekordu dla pliku 'e_1 OR 1=1.jpg'. Szukany PESEL: 1 OR 1=1.",
                 }))
      << Msgs->Boxes().join('\n').toStdString();
  QFile report(folder + "/raport.txt");
  ASSERT_TRUE(report.open(QIODevice::ReadOnly));
  // The report holds the same lines as the returned log, in Windows-1250, with a line break after
  // the last one too.
  EXPECT_EQ(DecodeText(report.readAll(), TTextEncoding::Windows1250), log.join("\r\n") + "\r\n");
  // Each record got a photo row of its own; the imported files are gone.
  for (const auto& [album, degno] : {std::pair{96401, 1}, {96405, 1}, {96405, 2}}) {
    // Album and degree number in one figure: 96405 and 2 show as 964052 in a failure.
    SCOPED_TRACE(album * 10 + degno);
    const QString photo = DirectValue(QString("SELECT PHOTO_ID FROM E_STUDENTS WHERE ALBUM=%1 AND DEGNO=%2").arg(album).arg(degno));
    EXPECT_NE(photo.toInt(), 0);
    EXPECT_NE(DirectValue("SELECT PHOTO_SIZE FROM E_PHOTO WHERE ID = " + photo).toInt(), 0);
  }
  // Three, because the two records of album 96405 do not share one photo row although one file
  // served both.
  EXPECT_EQ(DirectValue("SELECT COUNT(DISTINCT PHOTO_ID) FROM E_STUDENTS WHERE ALBUM IN (96401, 96405)"), "3");
  EXPECT_EQ(DirectValue("SELECT PHOTO_ID FROM E_STUDENTS WHERE ALBUM = 96402"), "0");
  EXPECT_EQ(QDir(folder).entryList({"*.jpg", "*.JPG"}, QDir::Files),
            (QStringList{"c_11111111111.jpg", "d_96402.jpg", "e_1 OR 1=1.jpg"}));
}

TEST_P(StudentExportsServerTest, TheIdCardRowsOfTheMarkedStudents) {
  TFrameDidStudentsList* f = OpenList();
  Mark(f, {Id(96401), Id(96405, 2)});
  ExportStudentsForIdCards(f->gStudents);
  EXPECT_EQ(Msgs->Of("info"), (QStringList{"Pobrano dane 2 studentów.", "Operacja zakończona sukcesem!"}))
      << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM SELS_EXPORT WHERE STUDENT_ID IN (" + Id(96401) + "," + Id(96405, 2) + ")"),
            "2");
  EXPECT_EQ(DirectValue("SELECT PESEL FROM SELS_EXPORT WHERE STUDENT_ID = " + Id(96401)).trimmed(), "02270803628");
  // Again: the rows are made anew, not added.
  ExportStudentsForIdCards(f->gStudents);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM SELS_EXPORT WHERE STUDENT_ID = " + Id(96401)), "1");
}

TEST_P(StudentExportsServerTest, TheExportsQueryAgainstTheGolden) {
  std::unique_ptr<TLigForm> host(Make<TLigForm>(nullptr, fsNormal));
  auto* grid = Make<TLigGrid>(host.get());
  grid->SetParent(host.get());
  grid->SetGridColumns("ID", QString(), "ID");
  grid->DefineSQL_Fields("S.ID", "ID");
  grid->SQL_Table = "E_STUDENTS S";
  grid->DefineKeyColumns("ID");
  grid->SetSQL_Filter("S.FAC = 1");
  grid->SetSelectingAllowed(true);
  // Fixed numbers instead of the inserted students' IDs, since the text is compared with a stored
  // file and must not change between runs.
  for (const char* id : {"12", "7"}) grid->SelectedRows->Add(id);
  QString query, error;
  ASSERT_TRUE(PolonStudentsQuery(grid, query, error));
  QFile golden(TestEnv::SourceDir() + "/tests/didactics/import/polon_query.sql");
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  // The databases write booleans differently, 't' and 'f' against 'T' and 'N', so both forms
  // become placeholders and one golden file serves the two. QString::replace alters query itself;
  // the next call gets the altered text as its output argument.
  EXPECT_EQ(query.replace(Postgres() ? "'f'" : "'N'", "'<false>'").replace(Postgres() ? "'t'" : "'T'", "'<true>'"),
            QString::fromUtf8(golden.readAll()).trimmed());
  // The start date's column comes from a setting: a setting that is no
  // column name is refused.
  DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'POLON_STUDY_START_DATE', 'ID FROM G_USERS --')");
  // The row was written past TSettings, so what it holds is dropped before the query is built
  // again.
  TSettings::Clear();
  EXPECT_FALSE(PolonStudentsQuery(grid, query, error));
  EXPECT_EQ(error, "Ustawienie POLON_STUDY_START_DATE (\"ID FROM G_USERS --\") nie jest nazwą kolumny.");
  Direct("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'POLON_STUDY_START_DATE'");
  // Dropped once more after the delete, so that the refused value does not reach a later test.
  TSettings::Clear();
}

TEST_P(StudentExportsServerTest, TheRegistersRepliesSavedIntoTheFolder) {
  TFrameDidStudentsList* f = OpenList();
  struct TCase {
    const char* What;
    QStringList Marked;
    bool Handled;
    QStringList Files;  // what the folder holds after
    QStringList Boxes;
  };
  const QString failed = "error: Wystapiły błędy przy tworzeniu paczki||Raport zapisany do pliku [b]log\\error.log[/b]";
  // Each case adds one flaw to the complete student: 96402 has no PESEL, which is a warning, and
  // 96403 has 'ABC', which is an error. The expected boxes are compared by their beginnings, so
  // "question: " accepts whatever is asked.
  const TCase cases[] = {
      {"complete data", {Id(96401)}, true, {"paczka_studenci.xml", "raport_studenci.csv"}, {"info: Eksport do POLON zakończony"}},
      {"a warning saves only the report", {Id(96401), Id(96402)}, true, {"raport_studenci.csv"}, {"question: "}},
      {"an error saves nothing", {Id(96401), Id(96403)}, false, {}, {failed}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Msgs->Clear();
    // Declines the offer to load the report; accepting it would narrow the list that the next case
    // uses.
    Msgs->DefaultAnswer = false;
    Mark(f, c.Marked);
    // The index of the case, from the distance between its address and the array's start, gives
    // each its own folder: eksport0, eksport1, eksport2. This needs c to be a reference to the
    // element, not a copy.
    const QString folder = Dir.File(QString("eksport%1").arg(&c - cases));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(HandlePolonExportReply(f, Export(f), folder), c.Handled) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), c.Files);
    const QStringList boxes = Msgs->Boxes();
    // Has to stop the test on a mismatch, because the loop below indexes c.Boxes by the number of
    // boxes shown.
    ASSERT_EQ(boxes.size(), c.Boxes.size()) << boxes.join('\n').toStdString();
    for (int i = 0; i < boxes.size(); ++i) EXPECT_TRUE(boxes[i].startsWith(c.Boxes[i])) << boxes[i].toStdString();
  }
  // The package names the students; without the checks the error goes.
  Mark(f, {Id(96401), Id(96403)});
  const QString folder = Dir.File("bez_kontroli");
  ASSERT_TRUE(QDir().mkpath(folder));
  Msgs->Clear();
  ASSERT_TRUE(HandlePolonExportReply(f, Export(f, false), folder)) << Msgs->Boxes().join('\n').toStdString();
  QFile package(folder + "/paczka_studenci.xml");
  ASSERT_TRUE(package.open(QIODevice::ReadOnly));
  const QByteArray xml = package.readAll();
  EXPECT_TRUE(xml.contains("album=\"96401\"") && xml.contains("album=\"96403\"")) << xml.toStdString();
  EXPECT_FALSE(xml.contains("album=\"96402\"")) << xml.toStdString();

  // Replies the client refuses before it saves anything.
  struct TReply {
    const char* What;
    QString Reply, Folder;
    QString Box;
  };
  const QString saveError = "error: Wystapiły błędy przy zapisie paczki lub raportu: ";
  // After the status, "OK" is followed by the package and the report, while "WARNING" has a text
  // first and moves both by one: in "WARNING{#}uwaga{#}NULL{#}NULL{#}" the two NULLs are the
  // sources. A missing folder or an unknown status gives the general failure box, a bad source the
  // one about saving.
  const TReply replies[] = {
      {"no folder", "OK{#}a.xml{#}b.csv{#}", "", failed},
      {"an empty report source", "OK{#}a.xml{#}{#}", folder,
       saveError + "Błędna odpowiedź serwera, źródło paczki: a.xml, żródło raportu: "},
      {"a NULL report source", "WARNING{#}uwaga{#}NULL{#}NULL{#}", folder,
       saveError + "Błędna odpowiedź serwera, źródło paczki: NULL, żródło raportu: NULL"},
      {"a report the server does not hold", "WARNING{#}uwaga{#}NULL{#}polon/nie_ma/raport.csv{#}", folder,
       saveError + "nie pobrano pliku polon/nie_ma/raport.csv"},
      {"an unknown status", "COŚ{#}", folder,
       failed},
  };
  for (const TReply& r : replies) {
    SCOPED_TRACE(r.What);
    Msgs->Clear();
    EXPECT_FALSE(HandlePolonExportReply(f, r.Reply, r.Folder));
    // The last box is the one compared. With no box the index is -1, for which value gives an
    // empty string, so the check fails without a crash.
    EXPECT_EQ(Msgs->Boxes().value(Msgs->Boxes().size() - 1), r.Box) << Msgs->Boxes().join('\n').toStdString();
  }
}

TEST_P(StudentExportsServerTest, ALoadedReportLimitsTheListUntilItsModeIsLeft) {
  TFrameDidStudentsList* f = OpenList();
  f->gStudents->SetSQL_Filter(f->gStudents->SQL_Filter);
  Mark(f, {Id(96401), Id(96402)});
  const QString folder = Dir.File("raport");
  ASSERT_TRUE(QDir().mkpath(folder));
  // Accepts the question, so the reply's handling goes on to load the report it has just saved.
  Msgs->Answers = {true};
  ASSERT_TRUE(HandlePolonExportReply(f, Export(f), folder)) << Msgs->Boxes().join('\n').toStdString();
  SettleGrid(f->gStudents);
  EXPECT_EQ(Msgs->Of("question"), QStringList{"Wystąpiły błędy eksportu. Załadowac raport?"});
  EXPECT_EQ(Msgs->Of("info").value(0).left(40), QString("Zakres danych został ograniczony do informacji").left(40));
  EXPECT_TRUE(f->btnClearPolonRaport->Visible());
  ASSERT_TRUE(f->FErrorMap);
  // The map is keyed by student ID. 96401 is complete and has no entry, so one entry is left, and
  // the grid is narrowed to that one student.
  EXPECT_EQ(f->FErrorMap->Count(), 1);
  ASSERT_NE(f->FErrorMap->Find(Id(96402).toInt()), nullptr);
  EXPECT_EQ(f->FErrorMap->Find(Id(96402).toInt())->front().errorMsg, "Brak numeru PESEL");
  EXPECT_EQ(f->gStudents->CachedRowsCurrent(), 1);
  EXPECT_EQ(f->gStudents->GetCurrentRowCell("ID").trimmed(), Id(96402));
  // The student's edit window shows his report errors on their page.
  {
    TOOL_LoadStudentFieldLists();
    TDissertationGatewayFactory::SetUp("TDissertationGateway");
    InstallStudentEditHook();
    // The guard takes the hook off on leaving the block, so the steps after it run without it.
    auto unhook = qScopeGuard([] { RemoveStudentEditHook(); });
    bool errorsShown = false;
    int windows = 0;
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      // Each modal form that appears is cancelled, but only the student's window is counted, so
      // another dialog in between does not spoil the count.
      if (auto* w = dynamic_cast<TfrmStudentAE*>(&AForm)) {
        ++windows;
        errorsShown = w->tsErrors->TabVisible();
      }
      AForm.SetModalResult(mrCancel);
    });
    f->LigNavButtonClick(nullptr, int(onbEdit));
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(errorsShown);
  }
  // "Wyjdź z trybu pliku": the list as the filter gives it.
  f->btnClearPolonRaport->Click();
  SettleGrid(f->gStudents);
  EXPECT_FALSE(f->btnClearPolonRaport->Visible());
  EXPECT_FALSE(f->FErrorMap);
  // More than one row is enough to show that the limit is gone, as the report had left exactly
  // one.
  EXPECT_GT(f->gStudents->CachedRowsCurrent(), 1);
}

TEST_P(StudentExportsServerTest, TheOptionsDialogAndTheFolderFromTheMenu) {
  TFrameDidStudentsList* f = OpenList();
  Mark(f, {Id(96401)});
  QString start;
  const QString folder = Dir.File("z_menu");
  ASSERT_TRUE(QDir().mkpath(folder));
  // Stands in for the folder chooser: it notes the starting folder and answers with the prepared
  // one. It stays set until TearDown, so the direct ChooseFolder call further down goes through it
  // as well.
  TChooseFolderHooks::BrowseForFolder = [&](const QString& ATitle, const QString& AStart, QString& AFolder) {
    EXPECT_EQ(ATitle, "Wybierz folder docelowy...");
    start = AStart;
    AFolder = folder;
    return true;
  };
  // Three semesters are refused by the dialog; two pass.
  int shown = 0;
  QStringList refusals, codes;
  {
    UiTest::ModalResponder r([&](TCustomForm& AForm) {
      ++shown;
      // Whatever fails below, the dialog goes.
      const auto close = qScopeGuard([&AForm] {
        if (AForm.ModalResult() == mrNone) AForm.SetModalResult(mrCancel);
      });
      auto* sems = FindNamed<TLigFilter>(&AForm, "SEMESTER");
      // A failed ASSERT leaves only the responder; the guard above then cancels the form and the
      // menu click can return.
      ASSERT_NE(sems, nullptr) << AForm.Name().toStdString();
      for (int i = 0; i < 3; ++i) codes << QString::number(sems->GetItemIntID(i));
      sems->ChooseKeys(codes.join(','));
      FindNamed<TLigBitBtn>(&AForm, "bbOK")->Click();
      // Kept before the boxes are cleared, so that the refusal of three semesters is counted apart
      // from the messages of the export that follows. The refused click leaves the dialog open,
      // which is why it is shown once.
      refusals = Msgs->Of("warning");
      Msgs->Clear();
      // Given in the reverse of their list order, to see what order the package writes.
      sems->ChooseKeys(codes[2] + "," + codes[1]);
      FindNamed<TLigBitBtn>(&AForm, "bbOK")->Click();
    });
    f->FindFunctionsItem("mniPolonStudentExport")->Click();
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(refusals.size(), 1);
  EXPECT_EQ(Msgs->Of("info").value(0).left(33), "Eksport do POLON zakończony||Pacz") << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(TSettings::GetStr("LAST_FOLDER_PATH"), folder);
  // The next choice starts in the folder chosen last.
  QString again;
  ASSERT_TRUE(ChooseFolder(again));
  EXPECT_EQ(start, folder);
  QFile package(folder + "/paczka_studenci.xml");
  ASSERT_TRUE(package.open(QIODevice::ReadOnly));
  // The first code was only part of the refused choice, so the sort begins after it. The package
  // must name the other two in ascending order: were they 20251 and 20242, it would read
  // "20242,20251".
  std::sort(codes.begin() + 1, codes.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
  EXPECT_TRUE(package.readAll().contains(("semestry=\"" + codes[1] + "," + codes[2] + "\"").toUtf8()));
}

// ------------------------------------------------------- from outside

TEST_P(StudentExportsServerTest, TheServerExportsOnlyWhatTheUserMayRead) {
  // A separate login for each database, so that the two runs do not remove each other's account.
  const QString login = QString("R_EKSPORT_%1").arg(Postgres() ? 'P' : 'F');
  Direct("DELETE FROM G_USERS WHERE LOGIN = '" + login + "'");
  const QString password = RandomPassword(16);
  // The account gets its rights from the template R_FAC1_READ. INSERT with SELECT adds no row when
  // that template does not exist, and the login below then has no account to use.
  DirectOk(QString("INSERT INTO G_USERS (LOGIN, PASSKEY, USRTYPE, VER_TEMPL_CD) SELECT '%1', '%2', 0, CD FROM "
                   "DIC_ACCTEMPL WHERE SHT = 'R_FAC1_READ' AND KIND = 0")
               .arg(login, MakePasswordKey(password)));
  // Runs on a failed ASSERT too. The link is declared later and so destroyed first, before the
  // account is deleted.
  const auto dropUser = qScopeGuard([&] { Direct("DELETE FROM G_USERS WHERE LOGIN = '" + login + "'"); });
  TRawLink link(Server->Host(), Server->Port(), Server->CaFile());
  ASSERT_TRUE(link.Connect());
  ASSERT_TRUE(link.LoginAs(login.toStdString(), password.toStdString()));
  const std::string fac1 = Id(96401).toStdString(), fac2 = Id(96404).toStdString();
  // Gives an empty string when the answer begins with "ERROR" and the answer itself otherwise, so
  // a failed comparison prints what the server sent instead of a refusal.
  const auto refused = [&](const std::string& ACode, const std::string& ABody) {
    const std::string text = link.Request(ACode, ABody).Text();
    return text.rfind("ERROR", 0) == 0 ? std::string() : text;
  };
  // "35": another faculty's student, or anything but IDs, prepares nothing.
  for (const std::string& ids : {fac1 + "," + fac2, fac1 + ") OR (1=1", std::string("0"), std::string()}) {
    SCOPED_TRACE(ids);
    EXPECT_EQ(refused("35", ids), "");
  }
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM SELS_EXPORT WHERE STUDENT_ID IN (%1, %2)")
                            .arg(QString::fromStdString(fac1), QString::fromStdString(fac2))),
            "0");
  // The same student alone is accepted, so the refusals above come from the lists and not from the
  // command.
  const std::string own = link.Request("35", fac1).Text();
  EXPECT_EQ(own.rfind("OK", 0), 0u) << own;
  // "45": the package holds only the students the user reads.
  const std::string all = "SELECT S.ID as ID, S.NAME as NAME, S.FORENAME as FORENAME, S.PESEL as PESEL, S.BIRTH_DATE as "
                          "BIRTH_DATE, S.ALBUM as ALBUM FROM E_STUDENTS S WHERE S.ALBUM IN (96401, 96404)";
  // The fields after the query begin with the semesters and the version; the cases below change
  // these two.
  const std::string rest = "{#}20251{#}1{#}N{#}T{#}{#}N{#}N{#}";
  // Both students are asked for. Unlike "35", this request is not refused for the unreadable one:
  // the reply is "OK" and the package leaves 96404 out.
  const std::string reply = link.Request("45", all + rest).Text();
  const auto f = BodyFields(reply);
  ASSERT_EQ(f.size(), 3u) << reply;
  EXPECT_EQ(f[0], "OK");
  // The second field of the reply names the package, and request "44" fetches it by that name.
  const std::string xml = link.Request("44", f[1]).Body;
  EXPECT_NE(xml.find("album=\"96401\""), std::string::npos) << xml;
  EXPECT_EQ(xml.find("album=\"96404\""), std::string::npos) << xml;
  // What is no single read of students never runs.
  const struct {
    const char* What;
    std::string Body;
  } bad[] = {
      {"a second statement", all + "; DELETE FROM E_STUDENTS WHERE ALBUM = 96401" + rest},
      {"a write", "UPDATE E_STUDENTS SET NAME = 'X' WHERE ALBUM = 96401" + rest},
      {"a secret column", "SELECT S.ID as ID, S.PASSKEY as NAME, S.FORENAME as FORENAME, S.PESEL as PESEL, S.BIRTH_DATE "
                          "as BIRTH_DATE, S.ALBUM as ALBUM FROM E_STUDENTS S" + rest},
      {"three semesters", all + "{#}20242,20251,20252{#}1{#}N{#}T{#}{#}N{#}N{#}"},
      {"another version", all + "{#}20251{#}7{#}N{#}T{#}{#}N{#}N{#}"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.What);
    EXPECT_EQ(refused("45", b.Body), "");
  }
  // One read covers both writes: after the delete there would be no name, after the update it
  // would be 'X'.
  EXPECT_EQ(DirectValue("SELECT NAME FROM E_STUDENTS WHERE ALBUM = 96401").trimmed(), "EKSPORTOWY");
  // "46": a semester is a semester code.
  EXPECT_EQ(refused("46", "20251 OR 1=1{#}1{#}"), "");
  const std::string stats = link.Request("46", "20251{#}1{#}").Text();
  // Either status means that the request was served; what the statistics hold is not checked here.
  EXPECT_TRUE(stats.rfind("OK", 0) == 0 || stats.rfind("WARNING", 0) == 0) << stats;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Db, StudentExportsServerTest, ::testing::Bool(), LoggedInTest::Name);
