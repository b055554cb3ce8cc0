// The students-and-entries import at a real display: the didactic student
// list from the main menu, "Funkcje" > "Eksport / import" > "Import
// studentów i wpisów (CSV)"; the file is typed into the open dialog; in the
// options dialog the hint button's message box is opened and closed and
// "Dodaj tylko studentów, których nie ma w bazie" unchecked; the conflict
// window of the second row is answered with "&Zapisz"; the new student and
// the overwritten one are read back from the database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/grids/LigGrid.h"
#include "didactics/students/taDidImportStudChoice.h"
#include "didactics/students/taDidImportStudOptions.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "platform/core/CodePages.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class StudentImportScreenTest : public ScreenTest {
protected:
  QString Read(const QString& ASql) const { return QString::fromStdString(Value(ASql.toStdString())).trimmed(); }
};

TEST_F(StudentImportScreenTest, TheListImportsANewStudentAndResolvesAConflict) {
  Read("DELETE FROM E_STUDENTS WHERE ALBUM IN (96501, 96502)");
  Read("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, SPC, SPZ, SEMNO, BRANCH, STYP, "
       "SSYS, REC_KIND) VALUES (1, 96502, 1, 'KONFLIKTOWY', 'JAN', 'M', 1, 1, 0, 0, 1, 1, 1, 1, 1)");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("import.csv"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodeText(QStringLiteral("UTS_CD;UNV_REGPOS;ALBUM;DEGNO;_NAME;_FNAME;FAC;MJR;SPC;SPZ;SEMNO;BRANCH;STYP;"
                                      "SSYS;BIRTH\r\n"
                                      ";0;96501;1;Ekranowa;Ewa;1;1;0;0;1;1;1;1;2002-04-05\r\n"
                                      ";0;96502;1;Zmieniony;Jan;1;1;0;0;1;1;1;1;\r\n"),
                       TTextEncoding::Windows1250));
  }

  Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
  auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
  ASSERT_NE(list, nullptr);
  TFrameDidStudentsList* frame = list->FrameDidStudentsList;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return frame->gStudents->CachedRowsCurrent(); }) > 0; }));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnStudentFunctions); }));
  PopupMenu({QStringLiteral("Eksport / import"), QStringLiteral("Import studentów i wpisów (CSV)")});

  // The file, typed into the open dialog.
  ASSERT_TRUE(ChooseFile(file));

  // The options: the hint's message box inside the dialog, then add-new-only off.
  auto* options = dynamic_cast<TfrmMonitImportStud*>(WaitForForm(QStringLiteral("TfrmMonitImportStud")));
  ASSERT_NE(options, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(options->btnHintOverwriteMJR); }));
  ASSERT_NE(WaitForForm(QStringLiteral("TfrmMonit")), nullptr);
  SaveScreen(QStringLiteral("import-options-hint"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  Click(Gui([&] { return static_cast<TControl*>(options->cbAddNewOnly); }));
  ASSERT_TRUE(WaitFor([&] { return !Gui([&] { return options->cbAddNewOnly->Checked(); }); }));
  SaveScreen(QStringLiteral("import-options"));
  Click(Gui([&] { return static_cast<TControl*>(options->btnOK); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonitImportStud")));

  // The second row's conflict: the imported row into the student of the album.
  auto* choice = dynamic_cast<TfrmDidImportStud_Choice*>(WaitForForm(QStringLiteral("TfrmDidImportStud_Choice"), 20000));
  if (!choice) SaveScreen(QStringLiteral("FAILED-import-no-conflict"));
  ASSERT_NE(choice, nullptr);
  SaveScreen(QStringLiteral("import-conflict"));
  Click(Gui([&] { return static_cast<TControl*>(choice->btnOverwrite); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmDidImportStud_Choice")));

  // The summary.
  ASSERT_NE(WaitForForm(QStringLiteral("TfrmMonit"), 20000), nullptr);
  SaveScreen(QStringLiteral("import-summary"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));

  EXPECT_EQ(Read("SELECT NAME || '/' || FORENAME || '/' || SEX || '/' || IDKEY FROM E_STUDENTS WHERE ALBUM = 96501"),
            "EKRANOWA/EWA/K/1-96501-1");
  EXPECT_EQ(Read("SELECT NAME FROM E_STUDENTS WHERE ALBUM = 96502 AND DEGNO = 1"), "ZMIENIONY");
  EXPECT_EQ(Read("SELECT COUNT(*) FROM E_STUDENTS WHERE ALBUM = 96502"), "1");
  EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("import_err.csv"))), false);
  Read("DELETE FROM D_STDSEM WHERE ALBUM IN (96501, 96502)");
  Read("DELETE FROM E_STUDENTS WHERE ALBUM IN (96501, 96502)");
}

}  // namespace
