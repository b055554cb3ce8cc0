// The online registrations at a real display: "Rekrutacja" > "Lista podań
// (www)" lists the demo registrations; Anna Nowicka's preference found by
// her registration number in the search bar and opened with the
// navigator's edit button; "Kandydat zweryfikowany" ticked asks about the
// missing documents and the missing payment inside the form's modal loop
// (both answered "Tak"); the save writes the verification, read back from
// the database, and the candidate's verified flag.
#include <gtest/gtest.h>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/controls/LigPanel.h"
#include "platform/ui/Forms.h"
#include "recruitment/registrations/taRegFormE.h"
#include "recruitment/registrations/taRegList.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

namespace {

class RegListScreenTest : public ScreenTest {
protected:
  QString Read(const QString& ASql) const { return QString::fromStdString(Value(ASql.toStdString())).trimmed(); }
  void AnswerYes(const char* AScreen) {
    TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
    ASSERT_NE(box, nullptr);
    SaveScreen(QString::fromLatin1(AScreen));
    TControl* yes = Gui([&] { return FindByCaption(box, QStringLiteral("Tak")); });
    if (yes) Click(yes);
    else Key(QStringLiteral("Return"));
    // The next question may follow at once: this box gone is enough.
    EXPECT_TRUE(WaitFor([&] { return Gui([&] { return ShownForm(QStringLiteral("TfrmMonit")); }) != box; }));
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
  SaveScreen(QStringLiteral("regform"));
  Click(Gui([&] { return static_cast<TControl*>(f->chbVerified); }));
  // No documents, nothing paid: two questions.
  AnswerYes("regform-documents-question");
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

}  // namespace
