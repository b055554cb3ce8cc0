// The online registrations at a real display: "Rekrutacja" > "Lista podań
// (www)" lists the demo registrations; Anna Nowicka's preference found by
// her registration number in the search bar and opened with the
// navigator's edit button; "Kandydat zweryfikowany" ticked asks about the
// missing documents and the missing payment inside the form's modal loop
// (both answered "Tak"); the save writes the verification, read back from
// the database, and the candidate's verified flag. The CEM and KReM imports
// from the list's operations menu: the file chosen in the open dialog, the
// CEM question inside the import window, the results read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/LigAdvPages.h"
#include "platform/ui/ExtCtrls.h"
#include "Components/controls/LigPanel.h"
#include "platform/ui/Forms.h"
#include "Components/filters/LigComboBox.h"
#include "recruitment/registrations/taRegFormE.h"
#include "recruitment/registrations/taRegImportForms.h"
#include "recruitment/registrations/taRegList.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class RegListScreenTest : public ScreenTest {
protected:
  QString Read(const QString& ASql) const { return QString::fromStdString(Value(ASql.toStdString())).trimmed(); }
  // AnotherFollows: the next question comes at once (the box may be the
  // same window shown again), so its closing is not waited for.
  void AnswerYes(const char* AScreen, bool AnotherFollows = false) {
    TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
    ASSERT_NE(box, nullptr);
    SaveScreen(QString::fromLatin1(AScreen));
    TControl* yes = Gui([&] { return FindByCaption(box, QStringLiteral("Tak")); });
    if (yes) Click(yes);
    else Key(QStringLiteral("Return"));
    if (AnotherFollows) Settle(500);
    else EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  }
  // The list from the main menu, with its rows.
  TfrmRegList* OpenList() {
    Menu({QStringLiteral("Rekrutacja"), QStringLiteral("Lista podań (www)")});
    auto* list = dynamic_cast<TfrmRegList*>(WaitForForm(QStringLiteral("TfrmRegList")));
    if (!list || !WaitFor([&] { return Gui([&] { return list->gRegList->CachedRowsCurrent(); }) > 0; })) return nullptr;
    return list;
  }
  // The file typed into the open dialog.
  void ChooseFile(const QString& AFile) {
    QPointer<QFileDialog> open;
    ASSERT_TRUE(WaitFor([&] {
      return Gui([&] {
        open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        return open != nullptr;
      });
    }));
    Settle(300);
    Key(QStringLiteral("ctrl+a"));
    Type(AFile);
    Key(QStringLiteral("Return"));
    ASSERT_TRUE(WaitFor([&] { return Gui([&] { return open.isNull() || !open->isVisible(); }); }));
  }
  QString Write(const QTemporaryDir& ADir, const char* AName, const QByteArray& AText) {
    const QString file = ADir.filePath(QString::fromLatin1(AName));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(AText);
    return file;
  }
  // An exam of the "EGZ" kind for the new school-leaving exam, known to
  // KReM as "MATR".
  void Exam() {
    Read("DELETE FROM ENR_EXAM WHERE CD_EXAM_NAME = 901");
    Read("DELETE FROM V_EXAMS WHERE CD_EXAM_NAME = 901");
    Read("DELETE FROM ENR_EXAM_TYPE WHERE CD = 50");
    Read("INSERT INTO ENR_EXAM_TYPE (CD, IDX, NME, SHT) VALUES (50, 50, 'Egzamin CEM', 'EGZ')");
    Read("INSERT INTO V_EXAMS (VAR_NAME, EXAM_NAME, EXAM_TYPE_NAME, CD_EXAM_NAME, CD_EXAM_TYPE, CD_GCSE_TYPE) VALUES "
         "('T901', 'Test CEM', 'Egzamin', 901, 50, 1)");
    Read("INSERT INTO ENR_EXAM (CD_EXAM_NAME, CD_EXAM_TYPE, CD_GCSE_TYPE, KREM_CODES) VALUES (901, 50, 1, 'MATR')");
  }
};

TEST_F(RegListScreenTest, TheListOpensAPreferenceWhoseVerificationIsSavedAfterTheQuestions) {
  Menu({QStringLiteral("Rekrutacja"), QStringLiteral("Lista podań (www)")});
  auto* list = dynamic_cast<TfrmRegList*>(WaitForForm(QStringLiteral("TfrmRegList")));
  ASSERT_NE(list, nullptr);
  TLigGrid* g = list->gRegList;
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->CachedRowsCurrent(); }) > 0; }));
  SaveScreen(QStringLiteral("reglist"));
  Click(Gui([&] { return static_cast<TControl*>(list->Navigator->Button(onbSearch)); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return list->pSearch->Visible(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(list->eRegno); }));
  Type(QStringLiteral("261001"));
  Key(QStringLiteral("Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return g->GetCurrentRowCell("CAND_REGNO").trimmed(); }) == "261001"; }));
  const QString id = Gui([&] { return g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(); });
  Click(Gui([&] { return static_cast<TControl*>(list->Navigator->Button(onbEdit)); }));
  auto* f = dynamic_cast<TfrmRegFormE*>(WaitForForm(QStringLiteral("TfrmRegFormE")));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Gui([&] { return f->WhoID; }), "261001");
  // Her personal data as the portal's form asks for them.
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return f->sgPersonalData->CellStr(); }).contains(QStringLiteral("Nowicka")); }));
  SaveScreen(QStringLiteral("regform"));
  // Her survey answers on their page.
  const auto tab = [&](int AIndex) {
    const TRect r = Gui([&] { return f->pcMain->GetTabRect(AIndex); });
    Click(Gui([&] { return static_cast<TControl*>(f->pcMain); }), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  tab(2);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return f->pcMain->ActivePage() == f->tsSurvey; }); }));
  Settle(300);
  SaveScreen(QStringLiteral("regform-survey"));
  EXPECT_EQ(Gui([&] { return f->gSurveyPreference->RowCount(); }), 2);
  tab(0);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return f->pcMain->ActivePage() == f->tsMain; }); }));
  Click(Gui([&] { return static_cast<TControl*>(f->chbVerified); }));
  // No documents, nothing paid: two questions.
  AnswerYes("regform-documents-question", true);
  AnswerYes("regform-payment-question");
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return f->chbVerified->Checked() && f->Modified(); }); }));
  Click(Gui([&] { return static_cast<TControl*>(f->btnSave); }));
  const QString where = " FROM REG_PREFERENCE WHERE ID = " + id;
  const bool saved = WaitFor([&] {
    const QString v = Read("SELECT VERIFIED" + where);
    return v == "t" || v == "T" || v == "true";
  });
  if (!saved) SaveScreen(QStringLiteral("FAILED-regform-save"));
  ASSERT_TRUE(saved);
  const QString candidate = Read("SELECT IS_VERIFIED FROM REG_CANDIDATE WHERE REGNO = '261001'");
  EXPECT_TRUE(candidate == "t" || candidate == "T" || candidate == "true") << candidate.toStdString();
  EXPECT_TRUE(WaitFor([&] { return !Gui([&] { return f->Modified(); }); }));
  SaveScreen(QStringLiteral("regform-saved"));
  Click(Gui([&] { return static_cast<TControl*>(f->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmRegFormE")));
}

TEST_F(RegListScreenTest, TheCemImportFromTheListsMenuWritesTheFileAfterTheQuestion) {
  Exam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Anna Nowicka has the CEM number 100, Bartosz Wiśniewski 101.
  const QString file = Write(dir, "cem.txt", "LP;NR;PKT\r\n1;100;71,5\r\n2;101;48\r\n");
  TfrmRegList* list = OpenList();
  ASSERT_NE(list, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(list->btnEnrOptions); }));
  PopupMenu({QStringLiteral("Wyniki CEM"), QStringLiteral("Importu pliku z wynikami CEM")});
  auto* cem = dynamic_cast<TfrmEnrImportCEM*>(WaitForForm(QStringLiteral("TfrmEnrImportCEM")));
  ASSERT_NE(cem, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(cem->btnLoad); }));
  ChooseFile(file);
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return cem->FFileLoaded; }); }));
  EXPECT_EQ(Gui([&] { return cem->lRecCount->Caption(); }), "2");
  Click(Gui([&] { return static_cast<TControl*>(cem->ocbExam); }));
  Settle(300);
  Key(QStringLiteral("Down Return"));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return cem->btnExecute->Enabled(); }); }));
  SaveScreen(QStringLiteral("cem-import"));
  Click(Gui([&] { return static_cast<TControl*>(cem->btnExecute); }));
  AnswerYes("cem-import-question");
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return cem->LastResult.Done; }); })) << Gui([&] { return cem->LastResult.Error; }).toStdString();
  SaveScreen(QStringLiteral("cem-import-report"));
  EXPECT_EQ(Read("SELECT POINTS FROM REG_POINTS WHERE CAND_REGNO = '261001' AND CD_EXAM_NAME = 901").toDouble(), 71.5);
  EXPECT_EQ(Read("SELECT POINTS FROM REG_POINTS WHERE CAND_REGNO = '261002' AND CD_EXAM_NAME = 901").toDouble(), 48);
  Click(Gui([&] { return static_cast<TControl*>(cem->btnCancel); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmEnrImportCEM")));
}

TEST_F(RegListScreenTest, TheKremImportFromTheListsMenuWritesTheAuxiliaryResults) {
  Exam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Anna Nowicka's PESEL; the code with its year, which the option drops.
  const QString file = Write(dir, "krem.txt", "06211012345;MATR025;64,5;\r\n");
  // The main field keeps what it holds (the CEM import may have written it).
  const QString main = Read("SELECT POINTS FROM REG_POINTS WHERE CAND_REGNO = '261001' AND CD_EXAM_NAME = 901");
  TfrmRegList* list = OpenList();
  ASSERT_NE(list, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(list->btnEnrOptions); }));
  PopupMenu({QStringLiteral("Wyniki KREM"), QStringLiteral("Import wyników matur")});
  ChooseFile(file);
  auto* krem = dynamic_cast<TfrmImportKREM*>(WaitForForm(QStringLiteral("TfrmImportKREM")));
  ASSERT_NE(krem, nullptr);
  Click(Gui([&] { return static_cast<TControl*>(krem->chbIgnore2Dig); }));
  ASSERT_TRUE(WaitFor([&] { return Gui([&] { return krem->chbIgnore2Dig->Checked(); }); }));
  SaveScreen(QStringLiteral("krem-import"));
  Click(Gui([&] { return static_cast<TControl*>(krem->btnOK); }));
  // The summary inside the dialog's loop.
  TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 10000);
  ASSERT_NE(box, nullptr);
  SaveScreen(QStringLiteral("krem-import-summary"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmImportKREM")));
  EXPECT_EQ(Read("SELECT POINTS_KREM FROM REG_POINTS WHERE CAND_REGNO = '261001' AND CD_EXAM_NAME = 901").toDouble(), 64.5);
  EXPECT_EQ(Read("SELECT POINTS FROM REG_POINTS WHERE CAND_REGNO = '261001' AND CD_EXAM_NAME = 901").toDouble(), main.toDouble());
}

}  // namespace

namespace {

// The photo of a registration: "Otwórz plik JPG..." of the record form,
// the file chosen in the open dialog inside the form's modal loop, the
// information box answered; the candidate's photo read back.
TEST_F(RegListScreenTest, APhotoIsLoadedIntoTheRecordFormFromAFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage image(120, 150, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, 0xFF000000u | uint((x * 2) << 16 | (y * 1) << 8 | ((x + y) & 0xFF)));
  const QString file = dir.filePath("photo.jpg");
  ASSERT_TRUE(QImageWriter(file, "jpeg").write(image));
  Read("UPDATE REG_CANDIDATE SET PHOTO_ID = 0 WHERE REGNO = '261002'");
  TfrmRegList* list = OpenList();
  ASSERT_NE(list, nullptr);
  TLigGrid* g = list->gRegList;
  ASSERT_TRUE(WaitFor([&] {
    return Gui([&] {
      for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r)
        if (g->GetCell(QStringLiteral("CAND_REGNO"), r).trimmed() == "261002") {
          g->GoToDataRow(r);
          return true;
        }
      return false;
    });
  }));
  Click(Gui([&] { return static_cast<TControl*>(list->Navigator->Button(onbEdit)); }));
  auto* f = dynamic_cast<TfrmRegFormE*>(WaitForForm(QStringLiteral("TfrmRegFormE")));
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(Gui([&] { return f->WhoID; }), "261002");
  EXPECT_EQ(Gui([&] { return f->lPhoto->Caption(); }), "Brak zdjęcia");
  Click(Gui([&] { return static_cast<TControl*>(f->btnLoadPicture); }));
  ChooseFile(file);
  TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 10000);
  ASSERT_NE(box, nullptr);
  SaveScreen(QStringLiteral("regform-photo-saved"));
  Key(QStringLiteral("Return"));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmMonit")));
  const QString photo = Read("SELECT PHOTO_ID FROM REG_CANDIDATE WHERE REGNO = '261002'");
  EXPECT_GT(photo.toInt(), 0);
  EXPECT_EQ(Read("SELECT PHOTO_STATUS FROM REG_CANDIDATE WHERE REGNO = '261002'"), "2");
  EXPECT_TRUE(WaitFor([&] { return Gui([&] { return f->imgPhoto->Visible(); }); }));
  SaveScreen(QStringLiteral("regform-photo"));
  Click(Gui([&] { return static_cast<TControl*>(f->btnClose); }));
  EXPECT_TRUE(WaitForNoForm(QStringLiteral("TfrmRegFormE")));
  Read("DELETE FROM E_PHOTO WHERE ID = " + photo);
  Read("UPDATE REG_CANDIDATE SET PHOTO_ID = 0, PHOTO_STATUS = 0 WHERE REGNO = '261002'");
}

}  // namespace
