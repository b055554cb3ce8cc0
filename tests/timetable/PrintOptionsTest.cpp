// The plan's print options: the dialog's enabling and layout codes, the
// header returned whatever the button, and the teachers' names as the plan
// prints them.
#include <gtest/gtest.h>

#include "Components/controls/LigGroupBox.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigRadioButton.h"
#include "platform/ui/UiTest.h"
#include "timetable/planner/taGPI_PrintOptions.h"

namespace {

// Outer blanks are trimmed, but the blank before a bracket stays: "ANNA NOWAK (2)" becomes "Anna
// Nowak " with a blank at its end. Words in brackets are kept, as in "Zast ", and a capital also
// follows a hyphen.
TEST(TeacherNamesForPrint, TitlesDotsBracketsAndDigitsGo) {
  const struct {
    const char *Teachers, *Printed;
  } cases[] = {
      {"dr hab. inż. Jan Kowalski", "Jan Kowalski"},
      {"prof. dr hab. ANNA NOWAK (2)", "Anna Nowak "},
      {"mgr inż. arch. Piotr Zieliński [zast.]", "Piotr Zieliński Zast "},
      {"  nadzw. prof. Jerzy Lis  ", "Jerzy Lis"},
      {"Kowalski-nowak, dr Ewa", "Kowalski-Nowak, Ewa"},
      {"zwycz. prof. Łucja Żak", "Łucja Żak"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TeacherNamesForPrint(QString::fromUtf8(c.Teachers)), QString::fromUtf8(c.Printed)) << c.Teachers;
}

// Layout 1 gives the plain code 1; the others give layout times ten plus data, so layout 3 with
// data 1 is 31. The cases share one form and run in order.
TEST(PrintOptions, ThePrintedDataFollowTheCompactLayoutsAndGiveTheCode) {
  // Made without an owner, so the pointer has to delete the form.
  std::unique_ptr<TfrmGPI_PrintOptions> f(Make<TfrmGPI_PrintOptions>(nullptr));
  EXPECT_TRUE(f->rbtnLayout1->Checked());
  EXPECT_TRUE(f->rbtnData1->Checked());
  EXPECT_FALSE(f->gbData->Enabled());
  EXPECT_FALSE(f->rbtnData2->Enabled());
  EXPECT_EQ(f->LayoutCode(), 1);
  const struct {
    TLigRadioButton *Layout, *Data;
    bool Enabled;
    int Code;
  } cases[] = {{f->rbtnLayout2, f->rbtnData1, true, 21}, {f->rbtnLayout2, f->rbtnData2, true, 22},
               {f->rbtnLayout3, f->rbtnData3, true, 33}, {f->rbtnLayout3, f->rbtnData1, true, 31},
               {f->rbtnLayout1, f->rbtnData3, false, 1},  {f->rbtnLayout2, f->rbtnData3, true, 23}};
  for (const auto& c : cases) {
    c.Layout->SetChecked(true);
    // The handler is called by hand, so the enabling does not depend on SetChecked raising a
    // click.
    c.Layout->OnClick(c.Layout);
    c.Data->SetChecked(true);
    EXPECT_EQ(f->gbData->Enabled(), c.Enabled) << c.Code;
    EXPECT_EQ(f->rbtnData1->Enabled(), c.Enabled) << c.Code;
    EXPECT_EQ(f->LayoutCode(), c.Code);
  }
}

TEST(PrintOptions, TheHeaderComesBackWhateverTheButton) {
  for (const bool ok : {true, false}) {
    // Must be in place before AskPrintOptions, which blocks until the dialog gets its modal
    // result.
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto& d = dynamic_cast<TfrmGPI_PrintOptions&>(F);
      EXPECT_EQ(d.Caption(), "Plan zajęć - opcje wydruku");
      EXPECT_EQ(d.eHeader->Text(), "Specjalność: ?");
      d.FormActivate();
      EXPECT_EQ(d.eHeader->SelStart(), d.eHeader->Text().size());
      d.eHeader->SetText("Specjalność: informatyka");
      d.rbtnLayout3->SetChecked(true);
      d.rbtnLayout3->OnClick(d.rbtnLayout3);
      d.rbtnData2->SetChecked(true);
      F.SetModalResult(ok ? mrOk : mrCancel);
    });
    QString header = "Specjalność: ?";
    int layout = 0;
    EXPECT_EQ(AskPrintOptions(header, layout), ok);
    EXPECT_EQ(header, "Specjalność: informatyka");
    // Layout 3 with data 2. Header and code are handed back after Cancel too; the return value
    // alone tells the buttons apart.
    EXPECT_EQ(layout, 32);
  }
}

}  // namespace
