/*
 * Builds a modal responder that reads a range dialog's question and preset texts, types the given
 * texts over them and closes the dialog with OK or Cancel.
 */
#include "tests/students/ReportRangeAnswer.h"

#include <gtest/gtest.h>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/DialogMultiType.h"

std::unique_ptr<UiTest::ModalResponder> AnswerReportRange(const QString& AStart, const QString& ACount, bool AOk,
                                                          QString& AAsked, QStringList& APresets) {
  // The two texts are copied into the handler, but AAsked and APresets are held by reference and
  // must outlive the responder.
  return std::make_unique<UiTest::ModalResponder>([=, &AAsked, &APresets](TCustomForm& F) {
    auto* d = dynamic_cast<TfrmDialogMultiType*>(&F);
    ASSERT_NE(d, nullptr);
    AAsked = d->headerCaption->Caption();
    auto* start = dynamic_cast<TLigEdit*>(d->pMain->FindComponent("START_ROW"));
    auto* count = dynamic_cast<TLigEdit*>(d->pMain->FindComponent("ROW_COUNT"));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(count, nullptr);
    // Read before the SetText calls below overwrite the presets.
    APresets = QStringList{start->Text(), count->Text()};
    start->SetText(AStart);
    count->SetText(ACount);
    F.SetModalResult(AOk ? mrOk : mrCancel);
  });
}
