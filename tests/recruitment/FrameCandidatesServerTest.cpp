// The candidate list frame in a host window on both databases: after
// DoCreate the grid is complete and filtered; its condition over the
// 13.144 edge cases (the base alone, "Aktualni" glued, a faculty-only
// alternative with the S. alias, a system without its major, the practical
// exam of type 2, type 4's "Dodatki"), the rows read equal to a direct
// count, the three panels shown and laid out, a filter change darkening
// the grid until applied, and the details following the current row.
// The window of types 1, 2, 4 and 6 and the frame are grabbed to PNGs.

#include <QDir>
#include <QFileInfo>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "recruitment/frame/taEnrFrameCandidates.h"
#include "recruitment/window/taEnrollment.h"
#include "shell/settings/taSettings.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/recruitment/RecruitmentServerFixture.h"

namespace {

class FrameCandidatesServerTest : public RecruitmentServerTest {
protected:
  void TearDown() override {
    if (Host) Host->Free();
    Host = nullptr;
    RecruitmentServerTest::TearDown();
  }
  TFrameEnrCandidates* Hosted(const char* AType) {
    if (Host) Host->Free();
    TASettings()->RecrType = QString::fromLatin1(AType);
    Host = Make<TLigForm>(nullptr);
    Host->SetBounds(0, 0, 1100, 700);
    auto* f = Make<TFrameEnrCandidates>(Host);
    f->SetParent(Host);
    f->SetAlign(alClient);
    f->DoCreate();
    // Built and filtered, nothing read yet.
    EXPECT_EQ(f->gCandidates->CachedRowsCurrent(), 0);
    UiTest::ShowAndWait(Host);
    SettleGrid(f->gCandidates);
    return f;
  }
  int Count(const QString& AWhere) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_STUDENTS S WHERE REC_KIND IN (3, 103) AND (%1)").arg(AWhere)).toInt();
  }
  QString MajorID(int AFac, int AMjr) {
    for (const TMajorsEntry* e : *TPseudoDicLibrary::Instance().MajorsDictionary())
      if (e->StudyVector.FUniversity == 1 && e->StudyVector.FFaculty == AFac && e->StudyVector.FMajor == AMjr &&
          e->StudyVector.FSpeciality == 0)
        return QString::number(e->ID);
    return QString();
  }
  void Apply(TFrameEnrCandidates* AFrame) {
    AFrame->acApplyEnrFilterExecute();
    SettleGrid(AFrame->gCandidates);
  }
  QString Png(const QString& AName) { return QDir::currentPath() + QStringLiteral("/%1_%2.png").arg(AName, Postgres() ? "pg" : "fb"); }

  TLigForm* Host = nullptr;
};

const QString FrameBase = QStringLiteral("(REC_KIND in (3,103))");

TEST_P(FrameCandidatesServerTest, TheFilterOfTheEdgeCasesReadsWhatADirectCountFinds) {
  TFrameEnrCandidates* f = Hosted("1");
  TLigGrid* g = f->gCandidates;
  EXPECT_EQ(f->PrepareFilter(), FrameBase);
  EXPECT_EQ(g->CachedRowsCurrent(), Count("1=1"));
  EXPECT_EQ(g->SQL_Table, "E_STUDENTS S LEFT JOIN C_APPLICATION A ON A.WHO_ID = S.ID");

  f->cbArchival->SetItemIndex(1);
  EXPECT_EQ(f->PrepareFilter(), FrameBase + "and REC_KIND<100");
  Apply(f);
  EXPECT_EQ(g->CachedRowsCurrent(), Count("REC_KIND < 100"));
  f->cbArchival->SetItemIndex(0);

  f->ofMajors->SelectKey(MajorID(2, 0));
  EXPECT_EQ(f->PrepareFilter(), FrameBase + " and ((S.FAC=2))");
  Apply(f);
  EXPECT_EQ(g->CachedRowsCurrent(), Count("S.FAC = 2"));
  f->ofMajors->ResetAll(true);

  f->ofSSYSPref2->SelectKey("1");
  EXPECT_EQ(f->PrepareFilter(), FrameBase);
  f->ofSSYSPref2->ResetAll(true);

  // Type 1's document filters.
  f->ocbGCSE->SetItemIndex(1);
  Apply(f);
  EXPECT_EQ(g->CachedRowsCurrent(), Count(Postgres() ? "TD_GCSE" : "TD_GCSE = 'T'"));
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(FrameCandidatesServerTest, TypeTwoAndFourKeepTheirOwnFilters) {
  TFrameEnrCandidates* f = Hosted("2");
  f->ocbVQZ_ExamPract->SetItemIndex(1);
  EXPECT_EQ(f->PrepareFilter(), FrameBase + " and (VQZ_POINTS_EXAM1>=12)");
  Apply(f);
  EXPECT_EQ(f->gCandidates->CachedRowsCurrent(), Count("VQZ_POINTS_EXAM1 >= 12"));
  EXPECT_FALSE(f->ocbContract->Visible());
  EXPECT_EQ(f->ofLanguage->Caption(), "Język:");

  f = Hosted("4");
  EXPECT_TRUE(f->pFilterExtras->Visible());
  ASSERT_EQ(f->cmbExtras->Items().Count(), 6);
  EXPECT_EQ(f->cmbExtras->Items()[5], "Deklaracja podjęcia studiów");
  EXPECT_EQ(f->ocbContract->Caption(), "Dekl.niest.:");
  EXPECT_EQ(f->Layout().Schemes[0].Columns[0].Column, "ENR_FOLDER_NO");
  EXPECT_FALSE(f->eGivenNum->Visible());
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(FrameCandidatesServerTest, ThePanelsAndTheDetailsOfTheHostedFrame) {
  TFrameEnrCandidates* f = Hosted("6");
  TLigGrid* g = f->gCandidates;
  EXPECT_TRUE(f->eGivenNum->Visible());
  EXPECT_TRUE(f->pFilters->Visible());
  EXPECT_FALSE(f->pFiltersForPrinting->Visible());
  EXPECT_FALSE(f->pEnrAdditionalFilters->Visible());
  f->acToggleFiltersRecrExecute();
  EXPECT_TRUE(f->pFiltersForPrinting->Visible());
  EXPECT_GE(f->pFiltersForPrinting->Height(), 30);
  f->acToogleAdditionalFiltersExecute();
  EXPECT_TRUE(f->pEnrAdditionalFilters->Visible());

  // A change darkens the grid until applied.
  f->ocbSex->SetItemIndex(2);
  f->ocbSex->SetModified(true);
  f->ocbSex->OnChange(f->ocbSex);
  EXPECT_TRUE(f->FilterModified());
  EXPECT_TRUE(f->acApplyEnrFilter->Enabled());
  Apply(f);
  EXPECT_FALSE(f->FilterModified());
  EXPECT_EQ(g->CachedRowsCurrent(), Count("SEX = 'K'"));

  // The details follow the current row.
  ASSERT_GT(g->CachedRowsCurrent(), 1);
  g->SetFocus();
  UiTest::KeyClick(Host, Qt::Key_Home, Qt::ControlModifier);
  UiTest::ProcessEvents();
  const QString first = f->lCandidate->Caption();
  // Down to the next candidate (the rows of one candidate read alike).
  for (int i = 0; i < 5 && f->lCandidate->Caption() == first; ++i) {
    UiTest::KeyClick(Host, Qt::Key_Down);
    UiTest::ProcessEvents();
    SettleGrid(g);
  }
  EXPECT_NE(f->lCandidate->Caption(), first);
  EXPECT_EQ(f->lCandidate->Caption(), u'[' + g->GetCurrentRowCell("ENR_FOLDER_NO").trimmed() + "] " +
                                          g->GetCurrentRowCell("NAME").trimmed() + u' ' +
                                          g->GetCurrentRowCell("FORENAME").trimmed());
  UiTest::GrabToPng(Host, Png("enr_frame_type6"));
  EXPECT_GT(QFileInfo(Png("enr_frame_type6")).size(), 0);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

// The frame's search edits position its grid: the candidate number in its
// numeric order, the surname as typed in capitals, the previous surname, the
// album; the given folder number is type 6's alone.
TEST_P(FrameCandidatesServerTest, TheSearchEditsPositionTheGrid) {
  TFrameEnrCandidates* f = Hosted("1");
  TLigGrid* g = f->gCandidates;
  const auto enter = [&](TLigEdit* AEdit, const char* AText) {
    AEdit->SetText(QString::fromLatin1(AText));
    QChar key(13);
    AEdit->OnKeyPress(AEdit, key);
    SettleGrid(g);
  };
  enter(f->eNumber, "17");
  EXPECT_EQ(g->GetCurrentRowCell("ENR_CAND_NO").trimmed(), "17");
  enter(f->eName, "MAZUR");
  EXPECT_EQ(g->GetCurrentRowCell("NAME").trimmed(), "Mazur");
  f->chbPrevName->SetChecked(true);
  enter(f->eName, "NOWAK");
  EXPECT_EQ(g->GetCurrentRowCell("PREV_NAME").trimmed(), "Nowak");
  f->chbPrevName->SetChecked(false);
  enter(f->eAlbum, "500008");
  EXPECT_EQ(g->GetCurrentRowCell("ALBUM").trimmed(), "500008");
  EXPECT_FALSE(f->eGivenNum->Visible());
  EXPECT_TRUE(Hosted("6")->eGivenNum->Visible());
}

TEST_P(FrameCandidatesServerTest, TheWindowOfEachTypeIsGrabbed) {
  for (const char* type : {"1", "2", "4", "6"}) {
    SCOPED_TRACE(type);
    TASettings()->RecrType = QString::fromLatin1(type);
    auto* w = Make<TfrmEnrollment>(nullptr);
    UiTest::ShowAndWait(w);
    SettleGrid(w->gCandidates);
    EXPECT_EQ(w->gCandidates->CachedRowsCurrent(), Count("1=1"));
    const QString png = Png(QStringLiteral("enrollment_type%1").arg(type));
    UiTest::GrabToPng(w, png);
    EXPECT_GT(QFileInfo(png).size(), 0);
    w->Free();
  }
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, FrameCandidatesServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
