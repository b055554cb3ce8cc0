#pragma once
// The test-term pick list behind a "Test:" filter, at the real display.

#include <QString>

#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "teachers/exams/taExamTerms.h"
#include "tests/screen/ScreenDriver.h"

namespace Desktop {

// Clicks "..." at the right end of AFilter, goes in the pick list that
// opens to the term ATerm (then a picture named AScreen) and clicks
// "Wybierz"; false when the list did not open, show the term or close.
inline bool ChooseExamTerm(TLigPickFilter* AFilter, const QString& ATerm, const QString& AScreen) {
  Settle(200);
  const TPoint dots = Gui([&] { return TPoint{AFilter->Width() - 8, AFilter->Height() / 2}; });
  Click(AFilter, dots.X, dots.Y);
  auto* pick = dynamic_cast<TfrmExamTermsPicklist*>(WaitForForm(QStringLiteral("TfrmExamTermsPicklist")));
  if (!pick) return false;
  TLigGrid* terms = Gui([&] { return pick->FrameExamTerms->gExamTerms; });
  if (!WaitFor([&] { return Gui([&] { return terms->FindRowWithKeyValues(ATerm); }) > 0; })) return false;
  Gui([&] { terms->GoToDataRow(terms->FindRowWithKeyValues(ATerm)); });
  SaveScreen(AScreen);
  Click(Gui([&] { return static_cast<TControl*>(pick->btnChoose); }));
  return WaitForNoForm(QStringLiteral("TfrmExamTermsPicklist"));
}

}  // namespace Desktop
