// The ready-made dialogs on real modal windows over lists of the test's own:
// the checks that keep a window open or let it close, what each GetParams
// reads back, the filter fragments, the code pattern, and a PNG of each
// window.

#include "dictionaries/dialogs/UI.Dialogs.h"

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/edits/LigSpinEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "platform/ui/UiTest.h"
#include "tests/platform/sql/QStringPrint.h"
#include "tests/support/TestEnv.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// A pick of the user: the item of the key, with its change events.
void Pick(TLigComboBox* ACombo, const QString& AKey) {
  // The position is looked up by key, so the tests do not depend on the order of the list. A
  // missing key fails the test here but returns only from this helper.
  const int i = ACombo->KeyItems().IndexOf(AKey);
  ASSERT_GE(i, 0) << AKey.toStdString();
  // Dependent fields, such as the dates of the application dialog, follow the change events, so
  // the tests use this where such a reaction is expected.
  ACombo->SetItemIndexCh(i);
}

// Short fixed lists and dates that let the dialogs run without a database. The semesters adjoin:
// 20241 ends on 2025-02-14 and 20242 starts the day after. Today, 2025-03-10, lies within the
// current semester 20242, and the tests count on these values.
class TFakeLists : public IDialogLists {
public:
  TDialogList List(TDialogListKind AKind, bool AWithZero, bool) override {
    TDialogList l;
    // The three lists grow together, so that one position means the same entry in keys, names and
    // shortcuts.
    const auto add = [&](const QString& AKey, const QString& AName) {
      l.Keys << AKey;
      l.Names << AName;
      l.Shortcuts << AName.left(3);
    };
    // The zero entry must come first: the exam vector dialog is expected to open with key 0 where
    // the list has one.
    if (AWithZero) add("0", "Wszystkie");
    switch (AKind) {
      case TDialogListKind::Scholarships: add("3", "Socjalne"), add("4", "Rektora"), add("5", "Naukowe"); break;
      case TDialogListKind::Semesters:
        add("20241", "2024/2025 zimowy"), add("20242", "2024/2025 letni"), add("20251", "2025/2026 zimowy");
        break;
      case TDialogListKind::ClosingForms: add("2", "Egzamin"), add("3", "Zaliczenie"); break;
      // The remaining kinds share the same two entries, so a test that wants to tell such fields
      // apart has to pick different keys in them.
      default: add("7", "Pozycja 7"), add("8", "Pozycja 8"); break;
    }
    return l;
  }
  bool SemesterDays(int ASemester, TDateTime& AFirst, TDateTime& ALast) override {
    switch (ASemester) {
      case 20241: AFirst = EncodeDate(2024, 10, 1), ALast = EncodeDate(2025, 2, 14); return true;
      case 20242: AFirst = EncodeDate(2025, 2, 15), ALast = EncodeDate(2025, 9, 30); return true;
      case 20251: AFirst = EncodeDate(2025, 10, 1), ALast = EncodeDate(2026, 2, 14); return true;
    }
    // For an unknown semester both dates are left as the caller passed them.
    return false;
  }
  int CurrentSemester() override { return 20242; }
  TDateTime Today() override { return EncodeDate(2025, 3, 10); }
};

class ReadyDialogsTest : public ::testing::Test {
protected:
  // Set before a test opens its window, because the dialogs fetch their lists and dates through
  // this object.
  void SetUp() override { SetDialogLists(std::make_shared<TFakeLists>()); }
  // Taken out again so that the made-up lists do not reach tests that run later in the same
  // process.
  void TearDown() override { SetDialogLists(nullptr); }
  // A PNG of the window as it is shown.
  void Png(TCustomForm& AForm, const QString& AName) {
    const QString file = Dir.File(AName + ".png");
    UiTest::GrabToPng(&AForm, file);
    const QImage back(file);
    EXPECT_FALSE(back.isNull()) << AName.toStdString();
    // The picture is read back from disk and must be as wide as the window, so an unwritten or
    // rescaled one fails.
    EXPECT_EQ(back.width(), AForm.Width()) << AName.toStdString();
  }
  QStringList Texts() const {
    QStringList out;
    for (const TMessageCall& c : Messages.Calls()) out << c.Text;
    return out;
  }
  TempDir Dir;
  // Collects the message boxes of the whole test, which Texts() then returns in the order they
  // came.
  UiTest::MessageCapture Messages;
};

TEST_F(ReadyDialogsTest, ApplicationDialogChecksOnOK) {
  struct Case {
    const char* Name;
    bool Copy, NotAwarded;
    int Src;             // source semester picked (copy mode)
    TDateTime From;      // dpFrom set before OK (0: left as filled)
    TDateTime To;        // dpTo likewise
    bool Closes;
    QString Message;     // a part of the warning when it stays open
  } cases[] = {
      {"change mode, awarded, dates of the semester", false, false, 0, TDateTime(0), TDateTime(0), true, ""},
      {"change mode, awarded, date before the semester", false, false, 0, EncodeDate(2025, 1, 1), TDateTime(0), false,
       "Data początkowa okresu musi mieścić się w zakresie semestru"},
      {"change mode, not awarded: the dates are not checked", false, true, 0, EncodeDate(2025, 1, 1), TDateTime(0), true, ""},
      {"copy mode, equal semesters", true, false, 20242, TDateTime(0), TDateTime(0), false,
       "Semestr źródłowy musi być wcześniejszy niż semestr docelowy"},
      {"copy mode, later source", true, false, 20251, TDateTime(0), TDateTime(0), false,
       "Semestr źródłowy musi być wcześniejszy niż semestr docelowy"},
      {"copy mode, earlier source", true, false, 20241, TDateTime(0), TDateTime(0), true, ""},
      {"change mode, start after end", false, false, 0, EncodeDate(2025, 6, 1), EncodeDate(2025, 5, 1), false,
       "Data końcowa mniejsza niż data początkowa"},
      {"change mode, end after the semester", false, false, 0, TDateTime(0), EncodeDate(2025, 10, 1), false,
       "Data końcowa okresu musi mieścić się w zakresie semestru"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A capture for each case, so that the count of warnings below starts from zero every time.
    UiTest::MessageCapture boxes;
    // Neither mrNone nor mrOk, so a responder that never ran cannot pass for a refused OK.
    int result = -1;
    bool datesEnabled = false, srcEnabled = false, radioEnabled = false;
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto& f = dynamic_cast<TfrmChooseApplicationDialog&>(F);
      srcEnabled = f.cbSemesterSrc->Enabled();
      radioEnabled = f.rbAwarded->Enabled();
      // With 0 the source stays at the current semester 20242, which is also what SemeterSrc is
      // expected to hold.
      if (c.Src) f.cbSemesterSrc->SetSelectedKey(QString::number(c.Src));
      if (c.NotAwarded) {
        f.rbNotAwarded->SetChecked(true);
        // The click follows the checked state so that the button's own reaction runs as well. The
        // date fields are expected to be off afterwards.
        f.rbNotAwarded->Click();
      }
      if (double(c.From) != 0) f.dpFrom->SetDateTime(c.From);
      if (double(c.To) != 0) f.dpTo->SetDateTime(c.To);
      // Read after the radio button and before OK, while the window still shows the effect of the
      // choice.
      datesEnabled = f.dpFrom->Enabled();
      f.bbOK->Click();
      result = f.ModalResult();
      // A refused OK leaves the modal window open, and GetParams would not return. The result has
      // been noted already, so this Cancel does not blur it.
      if (result == mrNone) f.obbCancel->Click();
    });
    const auto p = TDialogApplication::GetParams(c.Copy);
    ASSERT_NE(p, nullptr);
    // The two modes are opposites: copying enables the source semester and disables the awarded
    // choice, changing does the reverse.
    EXPECT_EQ(srcEnabled, c.Copy);
    EXPECT_EQ(radioEnabled, !c.Copy);
    EXPECT_EQ(datesEnabled, !c.NotAwarded);
    EXPECT_EQ(result == mrOk, c.Closes);
    // A refused window was closed by Cancel, so isOK() is false there, yet the fields below are
    // still read back as they stood.
    EXPECT_EQ(p->isOK(), c.Closes);
    EXPECT_EQ(p->Choice, c.NotAwarded ? 0 : 1);
    EXPECT_EQ(p->SemesterDest, 20242);
    EXPECT_EQ(p->SemeterSrc, c.Src ? c.Src : 20242);
    if (c.Message.isEmpty()) {
      EXPECT_TRUE(boxes.Calls().empty()) << (boxes.Calls().empty() ? "" : boxes.Calls()[0].Text.toStdString());
    } else {
      // Exactly one warning is expected, even where one could think of several. A start of
      // 2025-06-01 with an end of 2025-05-01 has both dates inside the semester, so only their
      // order is reported.
      ASSERT_EQ(boxes.Calls().size(), 1u);
      EXPECT_TRUE(boxes.Calls()[0].Text.contains(c.Message)) << boxes.Calls()[0].Text.toStdString();
    }
  }
}

TEST_F(ReadyDialogsTest, ApplicationDialogReadsItsFields) {
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto& f = dynamic_cast<TfrmChooseApplicationDialog&>(F);
    EXPECT_EQ(f.dpFrom->Date(), EncodeDate(2025, 2, 15));
    EXPECT_EQ(f.dpTo->Date(), EncodeDate(2025, 9, 30));
    EXPECT_EQ(f.dpAppDate->Date(), EncodeDate(2025, 3, 10));
    EXPECT_EQ(f.rbNotAwarded->Caption(), "Wyczyść pole ''Przyznano stypendium\"");
    f.lfScholarship->ChooseKeys("3,5");
    f.dpTo->SetDateTime(EncodeDate(2025, 6, 30));
    // Just one of the three overwrite boxes is checked, so a mix-up between them would show in the
    // flags read back.
    f.cbOverwriteTo->SetChecked(true);
    Pick(f.cbSemesterDest, "20251");  // the dates follow the destination
    EXPECT_EQ(f.dpFrom->Date(), EncodeDate(2025, 10, 1));
    // Going back to 20242 must fill in its first day again: DateFrom is expected as 2025-02-15,
    // not as the 2025-10-01 of the semester picked in between.
    Pick(f.cbSemesterDest, "20242");
    // The end date is entered a second time because the changes of semester above refill the dates
    // and the earlier entry is lost.
    f.dpTo->SetDateTime(EncodeDate(2025, 6, 30));
    Png(F, "TfrmChooseApplicationDialog");
    f.bbOK->Click();
  });
  const auto p = TDialogApplication::GetParams(false);
  EXPECT_TRUE(p->isOK());
  EXPECT_EQ(p->Scolarships, QList<int>({3, 5}));
  EXPECT_EQ(p->DateFrom, EncodeDate(2025, 2, 15));
  EXPECT_EQ(p->DateTo, EncodeDate(2025, 6, 30));
  EXPECT_EQ(p->ApplicationDate, EncodeDate(2025, 3, 10));
  EXPECT_FALSE(p->OvrDateFrom);
  EXPECT_TRUE(p->OvrDateTo);
  EXPECT_FALSE(p->OvrAppDate);
}

TEST(ChooseApplicationParamsTest, FilterFragments) {
  struct Case {
    QString Prefix;
    QList<int> Types;
    QString Source, Destination;
  } cases[] = {
      {"A", {3, 4}, "(A.CHRG_TYPE in (3,4)) and A.SEM=5", "(A.CHRG_TYPE in (3,4)) and A.SEM=6"},
      {"A", {}, "A.SEM=5", "A.SEM=6"},
      {"  ", {3}, "(CHRG_TYPE in (3)) and SEM=5", "(CHRG_TYPE in (3)) and SEM=6"},
  };
  for (const Case& c : cases) {
    // No window is needed here: the fragments are built from these fields alone, and 5 and 6 serve
    // only as recognisable numbers.
    TChooseApplicationParams p;
    p.Scolarships = c.Types;
    p.SemeterSrc = 5;
    p.SemesterDest = 6;
    // Prefix "A" with types 3 and 4 gives "(A.CHRG_TYPE in (3,4)) and A.SEM=5". Without types the
    // whole bracket and its "and" are gone, and a prefix of blanks adds no dot. Spacing is evened
    // out by simplified(), so only the words and their order count.
    EXPECT_EQ(p.GetFilterQuerySource(c.Prefix).simplified(), c.Source);
    EXPECT_EQ(p.GetFilterQueryDestination(c.Prefix).simplified(), c.Destination);
  }
}

TEST_F(ReadyDialogsTest, AddApplicationDatesFollowOneChosenSemester) {
  struct Case {
    QStringList Semesters;
    bool DatesOn;
    // The value -1 stands for no date, which is what GetParams answers while the date fields are
    // off.
    TDateTime From, To;
  } cases[] = {
      {{"20241", "20242"}, false, TDateTime(-1), TDateTime(-1)},
      {{}, false, TDateTime(-1), TDateTime(-1)},
      {{"20251"}, true, EncodeDate(2025, 10, 1), EncodeDate(2026, 2, 14)},
  };
  for (const Case& c : cases) {
    // Both values start as the opposite of what the cases with the dates off expect, so they fail
    // if the responder does not run.
    bool on = true;
    QString fromText = "x";
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto& f = dynamic_cast<TfrmAddApplicationDialog&>(F);
      f.lfSemesters->ChooseKeys(QString());  // the window remembers the last choice
      f.lfSemesters->SelectKey("20242");  // one chosen: the dates are on...
      // Called by hand in place of the user closing the list, so that the window takes up the
      // choice made with SelectKey.
      f.lfSemesters->OnCloseUp(nullptr);
      // Removed before the case's own choice is made; otherwise 20242 would stay chosen beside
      // 20251 and the dates would go off.
      f.lfSemesters->DeselectKey("20242");
      for (const QString& s : c.Semesters) f.lfSemesters->SelectKey(s);
      f.lfSemesters->OnCloseUp(nullptr);  // ...and follow the new choice
      f.lfScholarship->ChooseKeys("4");
      on = f.dpFrom->Enabled();
      fromText = f.dpFrom->Text();
      // Only the case with one semester is pictured, since that is the one with the dates filled
      // in.
      if (c.Semesters.size() == 1) Png(F, "TfrmAddApplicationDialog");
      f.bbOK->Click();
    });
    const auto p = TAddApplicationDialog::GetParams();
    EXPECT_EQ(on, c.DatesOn);
    if (!c.DatesOn) EXPECT_EQ(fromText.trimmed(), "") << "emptied";
    EXPECT_TRUE(p->isOK());
    EXPECT_EQ(p->Scolarships, QList<int>{4});
    // An empty choice of semesters is accepted too: OK closes the window and the list comes back
    // empty.
    EXPECT_EQ(p->Semesters.size(), c.Semesters.size());
    EXPECT_EQ(p->DateFrom, c.From);
    EXPECT_EQ(p->DateTo, c.To);
  }
  // The fixture's capture spans all three cases, so this also shows that none of them raised a
  // warning.
  EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
}

TEST_F(ReadyDialogsTest, AddApplicationChecksTheDatesOfTheOneSemester) {
  int first = -1;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto& f = dynamic_cast<TfrmAddApplicationDialog&>(F);
    f.lfSemesters->ChooseKeys("20241");
    f.lfSemesters->OnCloseUp(nullptr);
    f.dpTo->SetDateTime(EncodeDate(2025, 2, 15));  // a day after the semester
    f.bbOK->Click();
    // Noted between the two presses, because the second OK replaces the result.
    first = f.ModalResult();
    f.dpTo->SetDateTime(EncodeDate(2025, 2, 14));
    f.bbOK->Click();
  });
  const auto p = TAddApplicationDialog::GetParams();
  EXPECT_EQ(first, mrNone);
  // One text for two presses of OK: 2025-02-15 is refused and 2025-02-14 accepted, so the last day
  // of the semester still counts as inside.
  ASSERT_EQ(Texts().size(), 1);
  EXPECT_TRUE(Texts()[0].contains("Data końcowa okresu musi mieścić się w zakresie semestru")) << Texts()[0].toStdString();
  EXPECT_TRUE(p->isOK());
  EXPECT_EQ(p->DateFrom, EncodeDate(2024, 10, 1));
  EXPECT_EQ(p->DateTo, EncodeDate(2025, 2, 14));
}

TEST_F(ReadyDialogsTest, SimilarUnitsPattern) {
  QString pattern, first;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto& f = dynamic_cast<TfrmAddSimilarUnits&>(F);
    // Taken before anything is entered, to see the pattern the window opens with: three places, a
    // dash and three more.
    first = f.codeFormat->Text();
    const char* values[6] = {"A", "B", "1", "X", "", "1"};
    // Kind 0 keeps the typed text and kind 1 counts up, shown as [d+]. The first three places give
    // "AB[d+]". The last three give "X", a blank for the empty value and "[d+]", so the whole
    // reads "AB[d+] - X [d+]".
    const int kinds[6] = {0, 0, 1, 0, 0, 1};
    for (int i = 0; i < 6; ++i) {
      f.codevalue[i]->SetText(values[i]);
      Pick(f.code[i], QString::number(kinds[i]));
    }
    pattern = f.codeFormat->Text();
    f.cbSemester->SetSelectedKey("20251");
    f.seUnitsNumber->SetText("4");
    Png(F, "TfrmAddSimilarUnits");
    f.btnSave->Click();
  });
  const auto p = TAddSimilarUnitsDialog::GetParams();
  EXPECT_EQ(first, "000 - 000");
  EXPECT_EQ(pattern, "AB[d+] - X [d+]");
  EXPECT_TRUE(p->isOK());
  EXPECT_EQ(p->Semester, 20251);
  EXPECT_EQ(p->UnitsCount, 4);
  // The typed values come back as they were, with "1" in the counting places and an empty string
  // in the fifth. The pattern's [d+] and its blank are for display only.
  EXPECT_EQ(p->FormatData->values, QStringList({"A", "B", "1", "X", "", "1"}));
  EXPECT_EQ(p->FormatData->params,
            QList<TFormatOptions>({TFormatOptions::foOriginal, TFormatOptions::foOriginal, TFormatOptions::foAutoInc,
                                   TFormatOptions::foOriginal, TFormatOptions::foOriginal, TFormatOptions::foAutoInc}));
}

TEST_F(ReadyDialogsTest, InputDialogAndExamVectorReadBack) {
  {
    // Each dialog has its own block, so the first responder is gone before the second window
    // opens.
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto& f = dynamic_cast<TfrmInputDialog&>(F);
      EXPECT_EQ(f.ocbClosing->iKey(), 2) << "the first closing form";
      // Checked from the start and not touched below, so ModifyCourses must read back true by
      // default, while ModifyOffer is true only through the test's own tick.
      EXPECT_TRUE(f.ocbCourses->Checked());
      f.lfSem->ChooseKeys("20241");
      f.lfOfferForm->ChooseKeys("8");
      f.ocbClosing->SetSelectedKey("3");
      f.ocbModifyOffers->SetChecked(true);
      Png(F, "TfrmInputDialog");
      f.bbOK->Click();
    });
    const auto p = TInputDialog::GetParams();
    EXPECT_TRUE(p->isOK());
    EXPECT_EQ(p->Semesters, QList<int>{20241});
    EXPECT_EQ(p->CourseForms, QList<int>{8});
    EXPECT_EQ(p->Closing, 3);
    EXPECT_TRUE(p->ModifyCourses);
    EXPECT_TRUE(p->ModifyOffer);
  }
  {
    bool hidden = false;
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto& f = dynamic_cast<TfrmChooseExamVectorDialog&>(F);
      // The fields are hidden here, and limitAccess is nevertheless expected to be true
      // afterwards.
      hidden = !f.cbLimitAccess->Visible() && !f.lbLimitAccess->Visible();
      EXPECT_EQ(f.cbUnv->iKey(), 0) << "the zero entry first";
      EXPECT_EQ(f.cbSem->iKey(), 20241) << "semesters without it";
      // Neighbouring fields get different keys, and the major and the study system are left alone.
      // A value read from the wrong combo would then show up as 7, 8 or 0 in the wrong place.
      f.cbUnv->SetSelectedKey("7");
      f.cbFac->SetSelectedKey("8");
      f.cbStyp->SetSelectedKey("8");
      f.cbSemno->SetSelectedKey("7");
      Png(F, "TfrmChooseExamVectorDialog");
      f.obbCancel->Click();
    });
    const auto p = TDialogChooseExamVector::GetParams();
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(p->isOK()) << "cancelled, read as it stood";
    EXPECT_EQ(p->vector.FUniversity, 7);
    EXPECT_EQ(p->vector.FFaculty, 8);
    EXPECT_EQ(p->vector.FMajor, 0);
    EXPECT_EQ(p->vector.FStudyType, 8);
    EXPECT_EQ(p->vector.FStudySystem, 0);
    EXPECT_EQ(p->semno, 7);
    // The first semester of the list, not the current one, which is 20242.
    EXPECT_EQ(p->semester, 20241);
    EXPECT_TRUE(p->limitAccess);
  }
}

TEST_F(ReadyDialogsTest, ChooseSemesterKey) {
  struct Case {
    bool WithZero, OK;
    QString Pick;
    // 0 is a real answer, the zero entry, while -1 means cancelled, so a caller must not treat the
    // two alike.
    int Key;
  } cases[] = {{false, true, "20251", 20251}, {false, false, "20251", -1}, {true, true, "0", 0}};
  for (const Case& c : cases) {
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto& f = dynamic_cast<TfrmDialogMultiType&>(F);
      auto* combo = UiTest::Find<TLigComboBox>(&f, QStringLiteral("pMain.SEM"));
      ASSERT_NE(combo, nullptr);
      // Three semesters, and one more line when the zero entry is asked for.
      EXPECT_EQ(combo->Items().Count(), c.WithZero ? 4 : 3);
      combo->SetSelectedKey(c.Pick);
      if (c.OK) Png(F, "ChooseSemesterKey");
      if (c.OK) f.bbOK->Click();
      else f.bbCancel->Click();
    });
    EXPECT_EQ(ChooseSemesterKey(c.WithZero), c.Key);
  }
}

}  // namespace
