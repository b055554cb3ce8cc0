/*
 * Draws a print progress bar, builds the progress window around it, and runs the modal dialog that
 * asks for printer, page range and copies. ShowPrinterDialog sets the page limit and the page
 * texts, DoShow fills the printer list when the window opens, and the edit handlers keep the
 * numbers in range as the user types. Only an accepted dialog copies its controls into GChoice,
 * the single record that LastPrinterDialogChoice hands out. Standard exceptions from Printer() are
 * caught while the list is filled and while the chosen printer is applied, so the dialog can still
 * finish.
 */
#include "printouts/engine/PrintDialogs.h"

#include <algorithm>
#include <cmath>

#include "Components/colour/LibColors.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "platform/ui/Printers.h"

// ------------------------------------------------------------ progress bar

TPrintProgressBar::TPrintProgressBar(TComponent* AOwner) : TPaintBox(AOwner) {}

void TPrintProgressBar::SetPosition(int AValue) {
  // std::clamp needs its lower bound not above its upper one, hence the inner max: with Min 5 and
  // Max 3 the position becomes 5.
  FPosition = std::clamp(AValue, Min, std::max(Min, Max));
  Invalidate();
}

void TPrintProgressBar::Paint() {
  TCanvas& c = Canvas();
  const int w = Width(), h = Height();
  const int range = Max - Min;
  // Width of the done part in pixels. With Min 0, Max 10, position 3 and a width of 296 it is
  // 88.8, rounded to 89. An empty or reversed range gives 0 and avoids the division by zero.
  const int filled = range <= 0 ? 0 : std::clamp(int(std::nearbyint(double(w) * (FPosition - Min) / range)), 0, w);
  for (int y = 1; y <= h - 2; ++y) {
    // Each row is 6 darker than the one above, which makes the vertical shade: row 1 gets 204,
    // 184, 224 and row 16 gets 114, 94, 134. The max calls stop a tall bar from producing negative
    // components.
    c.Pen().SetColor(MakeColor(std::max(210 - 6 * y, 0), std::max(190 - 6 * y, 0), std::max(230 - 6 * y, 0)));
    c.MoveTo(1, y);
    c.LineTo(filled, y);
  }
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(clBlack);
  c.FrameRect(Rect(0, 0, w, h));
  c.Pen().SetColor(clBlack);
  c.Brush().SetColor(clWhite);
  // The white remainder is painted last, so it covers whatever the shaded rows left to the right
  // of the done part. A full bar skips it and keeps just the frame.
  if (filled < w) c.Rectangle(filled, 0, w, h);
}

// --------------------------------------------------------- progress window

TfrmPrintProgress::TfrmPrintProgress(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("frmPrintProgress"));
  SetCaption(QStringLiteral("Postęp wydruku"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  SetBounds(0, 0, 344, 178);
  Bevel = PlaceControl<TShape>(this, this, "Bevel", 8, 8, 328, 120);
  Bevel->Brush().SetStyle(bsClear);
  lblStatus = PlaceControl<TLabel>(this, this, "lblStatus", 16, 20, 312, 17);
  lblStatus->Alignment = taCenter;
  lblPageNumber = PlaceControl<TLabel>(this, this, "lblPageNumber", 16, 48, 312, 17);
  lblPageNumber->Alignment = taCenter;
  ProgBar = PlaceControl<TPrintProgressBar>(this, this, "ProgBar", 24, 84, 296, 18);
  btnCancel = PlaceControl<TButton>(this, this, "btnCancel", 134, 138, 75, 25);
  btnCancel->SetCaption(QStringLiteral("&Przerwij"));
  // Enter and Esc both press this button, as it is the default and the cancel button at once.
  btnCancel->Default = true;
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;
}

// ----------------------------------------------------------- printer dialog

namespace {

TLabel* BoldLabel(TComponent* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth,
                  const QString& ACaption) {
  auto* l = PlaceControl<TLabel>(AOwner, AParent, AName, ALeft, ATop, AWidth, 16);
  l->SetCaption(ACaption);
  l->SetParentFont(false);
  // The font is detached from the parent before it is copied and made bold, so the style change
  // stays with this label.
  l->Font().Assign(AParent->Font());
  l->Font().SetStyle(fsBold);
  return l;
}

TLigEdit* NumberEdit(TComponent* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth) {
  auto* e = PlaceControl<TLigEdit>(AOwner, AParent, AName, ALeft, ATop, AWidth, 21);
  e->SetDataType(edtCardinal);
  // The text is set here, before the constructor attaches any OnChange, so no handler runs while
  // the form is half built.
  e->SetText(QStringLiteral("1"));
  return e;
}

// AValue changes only when the whole trimmed text is an int. Empty, non-numeric or too large text
// returns false and leaves it alone, so callers put their default in it first.
bool EditNumber(const TLigEdit* AEdit, int& AValue) {
  bool ok = false;
  const int v = AEdit->Text().trimmed().toInt(&ok);
  if (ok) AValue = v;
  return ok;
}

// Written only after the dialog was accepted; a cancelled one leaves the previous choice in place.
TPrinterDialogChoice GChoice;

}  // namespace

TfrmPickPrinter::TfrmPickPrinter(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("frmPickPrinter"));
  SetCaption(QStringLiteral("Drukowanie"));
  BorderStyle = bsDialog;
  Position = poScreenCenter;
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetCharset(238);
  SetBounds(0, 0, 462, 306);

  gboxPrinter = PlaceControl<TLigGroupBox>(this, this, "gboxPrinter", 8, 4, 446, 140);
  gboxPrinter->SetCaption(QStringLiteral("Drukarka"));
  labName0 = BoldLabel(this, gboxPrinter, "labName0", 12, 22, 80, QStringLiteral("Nazwa:"));
  labState0 = BoldLabel(this, gboxPrinter, "labState0", 12, 50, 80, QStringLiteral("Stan:"));
  labType0 = BoldLabel(this, gboxPrinter, "labType0", 12, 70, 80, QStringLiteral("Typ:"));
  labPort0 = BoldLabel(this, gboxPrinter, "labPort0", 12, 90, 80, QStringLiteral("Gdzie:"));
  labRem0 = BoldLabel(this, gboxPrinter, "labRem0", 12, 110, 80, QStringLiteral("Komentarz:"));
  cbPrinters = PlaceControl<TLigComboBox>(this, gboxPrinter, "cbPrinters", 92, 18, 240, 21);
  labState = BoldLabel(this, gboxPrinter, "labState", 92, 50, 240, QString());
  labType = BoldLabel(this, gboxPrinter, "labType", 92, 70, 240, QString());
  labPort = BoldLabel(this, gboxPrinter, "labPort", 92, 90, 240, QString());
  labRem = BoldLabel(this, gboxPrinter, "labRem", 92, 110, 240, QString());
  btnSetup = PlaceControl<TButton>(this, gboxPrinter, "btnSetup", 340, 17, 96, 25);
  btnSetup->SetCaption(QStringLiteral("Właściwości..."));
  btnSetup->OnClick = [](TObject*) {
    TPrinterSetupDialog dialog(nullptr);
    dialog.Execute();
  };

  gboxRange = PlaceControl<TLigGroupBox>(this, this, "gboxRange", 8, 150, 220, 110);
  gboxRange->SetCaption(QStringLiteral("Zakres wydruku"));
  rbtnPrintAll = PlaceControl<TLigRadioButton>(this, gboxRange, "rbtnPrintAll", 12, 22, 120, 17);
  rbtnPrintAll->SetCaption(QStringLiteral("Wszystko"));
  rbtnPrintPages = PlaceControl<TLigRadioButton>(this, gboxRange, "rbtnPrintPages", 12, 50, 80, 17);
  rbtnPrintPages->SetCaption(QStringLiteral("Strony"));
  // Checked before the OnClick handlers exist, so the constructor calls RangeClick itself at its
  // end.
  rbtnPrintAll->SetChecked(true);
  labPageLo = PlaceControl<TLabel>(this, gboxRange, "labPageLo", 12, 78, 24, 16);
  labPageLo->SetCaption(QStringLiteral("od:"));
  ePageLo = NumberEdit(this, gboxRange, "ePageLo", 38, 75, 60);
  labPageHi = PlaceControl<TLabel>(this, gboxRange, "labPageHi", 110, 78, 24, 16);
  labPageHi->SetCaption(QStringLiteral("do:"));
  ePageHi = NumberEdit(this, gboxRange, "ePageHi", 136, 75, 60);
  rbtnPrintAll->OnClick = [this](TObject*) { RangeClick(); };
  rbtnPrintPages->OnClick = [this](TObject*) { RangeClick(); };
  // PageEditChange uses btnOK and LWronPrintPages, which are created further down. The page texts
  // must therefore not be changed between here and the end of the constructor.
  ePageLo->OnChange = [this](TObject*) { PageEditChange(ePageLo); };
  ePageHi->OnChange = [this](TObject*) { PageEditChange(ePageHi); };

  gboxCopies = PlaceControl<TLigGroupBox>(this, this, "gboxCopies", 234, 150, 220, 110);
  gboxCopies->SetCaption(QStringLiteral("Kopie"));
  Label1 = PlaceControl<TLabel>(this, gboxCopies, "Label1", 12, 26, 80, 16);
  Label1->SetCaption(QStringLiteral("Liczba kopii:"));
  eCopies = NumberEdit(this, gboxCopies, "eCopies", 96, 22, 50);
  btnCopyDown = PlaceControl<TButton>(this, gboxCopies, "btnCopyDown", 150, 22, 20, 21);
  btnCopyDown->SetCaption(QStringLiteral("-"));
  btnCopyUp = PlaceControl<TButton>(this, gboxCopies, "btnCopyUp", 172, 22, 20, 21);
  btnCopyUp->SetCaption(QStringLiteral("+"));
  chbSort = PlaceControl<TLigCheckBox>(this, gboxCopies, "chbSort", 12, 60, 80, 17);
  chbSort->SetCaption(QStringLiteral("Sortuj"));
  chbSort->SetChecked(true);
  imgSort = PlaceControl<TImage>(this, gboxCopies, "imgSort", 110, 52, 90, 50);
  // Both pictures take the same place and one is visible at a time. This one starts hidden to
  // match the checked chbSort.
  imgDontSort = PlaceControl<TImage>(this, gboxCopies, "imgDontSort", 110, 52, 90, 50);
  imgDontSort->Hide();
  eCopies->OnChange = [this](TObject*) { CopiesChange(); };
  btnCopyDown->OnClick = [this](TObject*) {
    int n = 0;
    // Stops at one copy: 2 becomes 1, 1 stays, and unreadable text is left as it is.
    if (EditNumber(eCopies, n) && n > 1) eCopies->SetText(QString::number(n - 1));
  };
  btnCopyUp->OnClick = [this](TObject*) {
    int n = 0;
    if (EditNumber(eCopies, n) && n >= 0) eCopies->SetText(QString::number(n + 1));
  };
  chbSort->OnClick = [this](TObject*) { SortClick(); };

  LWronPrintPages = PlaceControl<TLabel>(this, this, "LWronPrintPages", 8, 272, 260, 16);
  LWronPrintPages->SetCaption(QStringLiteral("Błędny zakres stron wydruku."));
  LWronPrintPages->SetParentFont(false);
  LWronPrintPages->Font().Assign(Font());
  LWronPrintPages->Font().SetColor(clRed);
  LWronPrintPages->Font().SetStyle(fsBold);
  LWronPrintPages->Hide();
  btnOK = PlaceControl<TButton>(this, this, "btnOK", 290, 270, 75, 25);
  btnOK->SetCaption(QStringLiteral("Drukuj"));
  btnOK->ModalResult = mrOk;
  btnOK->Default = true;
  btnCancel = PlaceControl<TButton>(this, this, "btnCancel", 372, 270, 75, 25);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
  RangeClick();
}

void TfrmPickPrinter::DoShow() {
  TForm::DoShow();
  try {
    const QStringList printers = Printer()->Printers();
    if (!printers.isEmpty()) {
      cbPrinters->Clear();
      // Items are added in the order of Printers(), so an item's index is also the printer index.
      // ShowPrinterDialog relies on this when it passes ItemIndex to SetPrinterIndex.
      for (qsizetype i = 0; i < printers.size(); ++i) cbPrinters->AddItem(printers[i], QString::number(i));
      cbPrinters->SetItemIndex(Printer()->PrinterIndex());
      RefreshPrinterDetails();
    }
  } catch (const std::exception&) {
  }
  // Stands outside the try block so that chbSort gets its state even when the printer list could
  // not be read.
  CopiesChange();
}

// The labels describe the printer that Printer() has selected at the moment, not the item
// highlighted in the list. Without printers, or after an exception, the captions not yet set stay
// as they were.
void TfrmPickPrinter::RefreshPrinterDetails() {
  try {
    if (Printer()->Printers().isEmpty()) return;
    labState->SetCaption(Printer()->Printing() ? QStringLiteral("Zajęta...") : QStringLiteral("Gotowe"));
    labRem->SetCaption(QString());
    labType->SetCaption(Printer()->DeviceName());
    labPort->SetCaption(Printer()->Port());
  } catch (const std::exception&) {
  }
}

// The page edits and their labels follow the "Strony" button. The font colour is changed along
// with the enabled state so that the numbers look inactive too.
void TfrmPickPrinter::RangeClick() {
  const bool pages = rbtnPrintPages->Checked();
  for (TControl* c : {static_cast<TControl*>(ePageLo), static_cast<TControl*>(ePageHi),
                      static_cast<TControl*>(labPageLo), static_cast<TControl*>(labPageHi)})
    c->SetEnabled(pages);
  for (TLigEdit* e : {ePageLo, ePageHi}) e->Font().SetColor(pages ? clWindowText : clInactiveCaption);
}

// Corrects one page number, then checks both as a range. An empty edit is let through so that the
// user can clear it and type anew.
void TfrmPickPrinter::PageEditChange(TLigEdit* AEdit) {
  if (!AEdit->Text().trimmed().isEmpty()) {
    int v = 1;
    EditNumber(AEdit, v);
    const int kept = std::clamp(v, 1, std::max(MaxPage, 1));
    // Rewrites the text only when it is not already the plain, in-range number. With MaxPage 5,
    // "9" becomes "5", "03" becomes "3" and unreadable text becomes "1". A corrected text meets
    // neither condition, so a repeated call leaves it alone.
    if (kept != v || AEdit->Text().trimmed() != QString::number(v)) AEdit->SetText(QString::number(kept));
  }
  int lo = 1, hi = 1;
  // The range is wrong only when both edits hold numbers and the last page is below the first,
  // such as 4 to 2. A blank edit does not block printing; ShowPrinterDialog then uses its default
  // for it.
  const bool wrong = EditNumber(ePageLo, lo) && EditNumber(ePageHi, hi) && hi < lo;
  btnOK->SetEnabled(!wrong);
  LWronPrintPages->SetVisible(wrong);
}

void TfrmPickPrinter::CopiesChange() {
  int n = 0;
  if (EditNumber(eCopies, n) && n < 1) eCopies->SetText(QStringLiteral("1"));
  // The text is read again because the line above may have replaced it. A blank edit counts as one
  // copy, and sorting is offered from two copies up.
  n = 1;
  EditNumber(eCopies, n);
  chbSort->SetEnabled(n > 1);
}

void TfrmPickPrinter::SortClick() {
  imgSort->SetVisible(chbSort->Checked());
  imgDontSort->SetVisible(!chbSort->Checked());
}

bool ShowPrinterDialog(TComponent* AOwner, int APageCount) {
  auto* form = Make<TfrmPickPrinter>(AOwner);
  // Frees the form on every way out, the cancelled return and exceptions included. The controls
  // must be read before the function ends.
  struct TFree {
    TfrmPickPrinter* F;
    ~TFree() { F->Free(); }
  } guard{form};
  // Set before the page texts, because PageEditChange clamps against it: under the initial MaxPage
  // of 1, a last page of 12 would be cut to 1.
  form->MaxPage = std::max(APageCount, 1);
  form->ePageLo->SetText(QStringLiteral("1"));
  form->ePageHi->SetText(QString::number(form->MaxPage));
  if (form->ShowModal() != mrOk) return false;
  int copies = 1;
  EditNumber(form->eCopies, copies);
  GChoice.Copies = std::max(copies, 1);
  GChoice.Collate = form->chbSort->Checked();
  GChoice.FromPage = 1;
  GChoice.ToPage = APageCount;
  if (!form->rbtnPrintAll->Checked()) {
    // A blank edit keeps the default assigned above. For 12 pages, "3" with an empty last page
    // gives 3 to 12.
    EditNumber(form->ePageLo, GChoice.FromPage);
    EditNumber(form->ePageHi, GChoice.ToPage);
  }
  try {
    const int index = form->cbPrinters->ItemIndex();
    // The printer is switched only when another one was picked; an index of -1, with nothing
    // selected, is skipped. An exception here does not turn the accepted dialog into a refusal.
    if (index >= 0 && index != Printer()->PrinterIndex()) Printer()->SetPrinterIndex(index);
  } catch (const std::exception&) {
  }
  return true;
}

// Refers to the shared record, so the next accepted dialog changes what a kept reference shows.
// Copy it to hold on to a choice.
const TPrinterDialogChoice& LastPrinterDialogChoice() { return GChoice; }
