// Printing the stored pages: the range, the copies and their collation, the
// progress window with its cancel button.

#include <algorithm>

#include "printouts/engine/LigReport.h"
#include "printouts/engine/PrintDialogs.h"

namespace {

// While a job prints, the window owning the canvas refuses to close (its
// own answer is asked only when no job runs), so the canvas stays.
class TCloseGuard {
public:
  explicit TCloseGuard(TLigReport& AReport) : FForm(GetParentForm(&AReport)) {
    if (!FForm) return;
    FKept = FForm->OnCloseQuery;
    // A local copy is captured by value, so the handler does not depend on the guard's own
    // members.
    TCloseQueryEvent kept = FKept;
    FForm->OnCloseQuery = [&AReport, kept](TObject* ASender, bool& ACanClose) {
      if (AReport.JobRunning()) {
        ACanClose = false;
        return;
      }
      if (kept) kept(ASender, ACanClose);
    };
  }
  // Runs on every way out of Print, also when an exception is passed on, so the form gets its own
  // handler back.
  ~TCloseGuard() {
    if (FForm) FForm->OnCloseQuery = FKept;
  }

private:
  // Not owned; null when the canvas has no parent form, and then the guard does nothing.
  TCustomForm* FForm;
  TCloseQueryEvent FKept;
};

}  // namespace

// Returns false when the job was cancelled and true when it finished or there was nothing to
// print. Having no printer raises ECancelPrinting to the caller, since that check stands before
// the try block; other errors are passed on after cleanup.
bool TLigReport::Print() {
  TPrinter& printer = *Printer();
  if (printer.Printers().isEmpty())
    throw ECancelPrinting(QStringLiteral("Brak drukarki w systemie. Nie można drukować !"));
  // Ends an open document before the pages are counted.
  if (fPrinting) EndDoc(false);
  if (PageCount() == 0) return true;
  const int count = PageCount();
  // Zero or less means the first or last page, and larger numbers are cut to the page count: from
  // 8 to 0 in a 5 page report prints page 5. A start after the end plays no page.
  const int first = std::min(FPrintFromPage <= 0 ? 1 : FPrintFromPage, count);
  const int last = std::min(FPrintToPage <= 0 ? count : FPrintToPage, count);
  const int copies = std::max(FCopies, 1);
  const int keptCopies = printer.Copies;
  // The loops below make the copies themselves; a printer setting of 3 would turn 3 copies into 9.
  printer.Copies = 1;
  printer.Title = Title();
  fCancelPrinting = false;
  bool result = true;
  TCloseGuard guard(*this);
  FJobRunning = true;
  // A cancelled job can leave this set, and the next job would then begin with an empty sheet.
  FBreakDue = false;
  try {
    printer.BeginDoc();
    // Two copies of pages 1 to 3 come out as 1 2 3 1 2 3 when collated, else as 1 1 2 2 3 3. In
    // both orders the last flag is true for the final sheet alone.
    if (Collate) {
      for (int c = 1; c <= copies; ++c)
        for (int p = first; p <= last; ++p) PrintOnePage(p, first, last, c == copies && p == last);
    } else {
      for (int p = first; p <= last; ++p)
        for (int c = 1; c <= copies; ++c) PrintOnePage(p, first, last, c == copies && p == last);
    }
    printer.EndDoc();
  } catch (const ECancelPrinting&) {
    result = false;
    // AbortOnCancel decides whether the job is dropped or closed normally with the sheets played
    // so far.
    if (printer.Printing()) {
      if (AbortOnCancel)
        printer.Abort();
      else
        printer.EndDoc();
    }
  } catch (...) {
    FJobRunning = false;
    // This marker makes ShowPrintProgress close and free its window.
    ShowPrintProgress(QStringLiteral("<KONIEC>"), 0, 0, 0);
    if (printer.Printing()) printer.Abort();
    // The user's copy count goes back only once the printer has left the job.
    if (!printer.Printing()) printer.Copies = keptCopies;
    throw;
  }
  FJobRunning = false;
  ShowPrintProgress(QStringLiteral("<KONIEC>"), 0, 0, 0);
  if (!printer.Printing()) printer.Copies = keptCopies;
  return result;
}

void TLigReport::PrintOnePage(int APage, int AFirst, int ALast, bool AIsLast) {
  // Lets a waiting click on the cancel button be handled before the flag is tested.
  if (ShowProgress && ShowCancel && frmPrintProgress && frmPrintProgress->Visible()) Application->ProcessMessages();
  if (fCancelPrinting) throw ECancelPrinting(QStringLiteral("Printing Cancelled"));
  ShowPrintProgress(ProgressMessage, APage, AFirst, ALast);
  // The break after a sheet is made when the next one comes, so that a job
  // cancelled meanwhile ends without an empty sheet.
  if (FBreakDue) Printer()->NewPage();
  FBreakDue = false;
  const TMetafile* page = fPages->GetPage(APage - 1);
  page->PlayOn(Printer()->Canvas(), Rect(0, 0, page->Width, page->Height));
  // Three sheets thus get two breaks, none after the last.
  FBreakDue = !AIsLast;
}

void TLigReport::ShowPrintProgress(const QString& AStatus, int APage, int AFirst, int ALast) {
  // The end marker, or progress being switched off, skips to the part that frees the window.
  if (ShowProgress && AStatus != QLatin1String("<KONIEC>")) {
    if (!frmPrintProgress) {
      frmPrintProgress = Make<TfrmPrintProgress>(nullptr);
      frmPrintProgress->btnCancel->OnClick = [this](TObject*) { CancelPrinting(); };
      if (!ShowCancel) {
        frmPrintProgress->btnCancel->SetEnabled(false);
        frmPrintProgress->btnCancel->Hide();
        // Shrinks the window once the button is hidden, scaled to the screen: 98 pixels at 96 ppi,
        // 122 at 120.
        frmPrintProgress->SetClientHeight(Screen->PixelsPerInch() * 98 / 96);
      }
      frmPrintProgress->ProgBar->Max = std::max(FCopies, 1) * (ALast - AFirst + 1);
      frmPrintProgress->ProgBar->SetPosition(0);
    }
    frmPrintProgress->SetCaption(Title());
    frmPrintProgress->Show();
    frmPrintProgress->lblStatus->SetCaption(AStatus.isEmpty() ? QStringLiteral("Wysyłanie stron do drukarki")
                                                              : AStatus);
    // One step per sheet: 2 copies of pages 3 to 5 make 6.
    frmPrintProgress->ProgBar->Max = std::max(FCopies, 1) * (ALast - AFirst + 1);
    frmPrintProgress->ProgBar->StepIt();
    QString label = QStringLiteral("Page %1").arg(APage);
    // The total appears only for ranges starting at page 1, where it matches the page numbers:
    // "Page 2 of 4", but just "Page 3" for a range from 3.
    if (AFirst == 1) label += QStringLiteral(" of %1").arg(ALast - AFirst + 1);
    if (FCopies > 1) label += QStringLiteral(" x %1 Copies").arg(FCopies);
    frmPrintProgress->lblPageNumber->SetCaption(label);
    if (frmPrintProgress->Visible()) frmPrintProgress->Repaint();
    return;
  }
  if (frmPrintProgress) {
    if (frmPrintProgress->Visible()) frmPrintProgress->Close();
    frmPrintProgress->Free();
    // Null makes the next job build a new window with its own settings.
    frmPrintProgress = nullptr;
  }
}
