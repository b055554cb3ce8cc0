// The student list's files at a real display. The bank's NRB file: the
// didactic student list from the main menu, "Funkcje" > "Studenci" >
// "Import pliku NRB", the file typed into the open dialog, the progress
// window's log read and closed with its button, the assigned number read
// back from the database. The selection: "Zazn." > "Zapisz zaznaczenie na
// dysku" writes the selected student's ID into a .tsl file, "Wczytaj
// zaznaczenie z dysku" brings the selection back after it was cleared.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>

#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "didactics/students/taDidStudentsList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "platform/core/Classes.h"
#include "platform/ui/Forms.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class StudentListFilesScreenTest : public ScreenTest {
protected:
  QString Read(const QString& ASql) const { return QString::fromStdString(Value(ASql.toStdString())).trimmed(); }
  // Types the path into the file dialog that is open and accepts it.
  static void ChooseFile(const QString& AFileName) {
    QPointer<QFileDialog> dialog;
    ASSERT_TRUE(WaitFor([&] {
      return Gui([&] {
        dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        return dialog != nullptr;
      });
    }));
    Settle(300);
    Key(QStringLiteral("ctrl+a"));
    Type(AFileName);
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return dialog.isNull() || !dialog->isVisible(); }); }));
  }
  TFrameDidStudentsList* OpenList() {
    Menu({QStringLiteral("Ewidencja"), QStringLiteral("Lista studentów")});
    auto* list = dynamic_cast<TfrmDidStudentsList*>(WaitForForm(QStringLiteral("TfrmDidStudentsList")));
    if (!list) return nullptr;
    TFrameDidStudentsList* frame = list->FrameDidStudentsList;
    if (!WaitFor([&] { return Gui([&] { return frame->gStudents->CachedRowsCurrent(); }) > 0; })) return nullptr;
    return frame;
  }
};

TEST_F(StudentListFilesScreenTest, TheBanksNRBFileAssignsAPendingAccount) {
  Read("DELETE FROM E_STUDENTS WHERE ALBUM IN (96301, 96302)");
  for (const char* album : {"96301", "96302"})
    Read(QString("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, REC_KIND) VALUES (1, %1, 1, "
                 "'NRBOWY', 'JAN', 'M', 1)")
             .arg(album));
  const QString pending = Read("SELECT ID FROM E_STUDENTS WHERE ALBUM = 96301");
  const QString none = Read("SELECT ID FROM E_STUDENTS WHERE ALBUM = 96302");
  Read("INSERT INTO C_VIRTUAL_ACC (OWNER, ACC_STATUS) VALUES (" + pending + ", 0)");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("bank.NRB"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((pending + ",Jan Nrbowy,61109010140000071219812874\r\n" + none + ",Bez konta,61109010140000071219812875\r\n")
                .toUtf8());
  }
  TFrameDidStudentsList* frame = OpenList();
  ASSERT_NE(frame, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(frame->btnStudentFunctions); }));
  PopupMenu({QStringLiteral("Studenci"), QStringLiteral("Import pliku NRB")});
  ChooseFile(file);
  // The log of the owner without a pending account keeps the window open.
  auto* progress = dynamic_cast<TfrmProgresBar*>(WaitForForm(QStringLiteral("TfrmProgresBar"), 20000));
  ASSERT_NE(progress, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return progress->btnAbort->Visible(); }); }));
  SaveScreen(QStringLiteral("nrb-log"));
  Click(Gui([&] { return static_cast<TControl*>(progress->btnAbort); }));
  ASSERT_TRUE(WaitForNoForm(QStringLiteral("TfrmProgresBar")));
  EXPECT_EQ(Read("SELECT ACC_STATUS || '/' || CK || BANKNO || SCHOOLNO || FAC || ACCTYPE || STUDCODE FROM "
                 "C_VIRTUAL_ACC WHERE OWNER = " +
                 pending),
            "2/61109010140000071219812874");
  EXPECT_EQ(Read("SELECT COUNT(*) FROM C_VIRTUAL_ACC WHERE OWNER = " + none), "0");
  Read("DELETE FROM C_VIRTUAL_ACC WHERE OWNER = " + pending);
  Read("DELETE FROM E_STUDENTS WHERE ALBUM IN (96301, 96302)");
}

TEST_F(StudentListFilesScreenTest, ASelectionSavedAndLoadedBack) {
  TFrameDidStudentsList* frame = OpenList();
  ASSERT_NE(frame, nullptr);
  TLigGrid* g = frame->gStudents;
  const QString id = Gui([&] { return g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); });
  ASSERT_FALSE(id.isEmpty());
  Gui([&] {
    g->SelectedRows->Clear();
    g->SelectedRows->Add(id);
    g->Invalidate();
  });
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("wybrani.tsl"));
  Click(Gui([&] { return static_cast<TControl*>(frame->btnSelections); }));
  PopupMenu({QStringLiteral("Zapisz zaznaczenie na dysku")});
  ChooseFile(file);
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(file); }));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), (id + "\r\n").toUtf8());
  }
  Gui([&] {
    g->SelectedRows->Clear();
    g->Invalidate();
  });
  Click(Gui([&] { return static_cast<TControl*>(frame->btnSelections); }));
  PopupMenu({QStringLiteral("Wczytaj zaznaczenie z dysku")});
  ChooseFile(file);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->SelectedRows->Count(); }) == 1; }));
  EXPECT_EQ(Gui([&] { return g->SelectedRows->Get(0); }), id);
  SaveScreen(QStringLiteral("selection-loaded"));
}

}  // namespace
