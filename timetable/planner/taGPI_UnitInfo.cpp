/*
 * Shows the details of one chosen unit in a small window that stays on top, with a strip for the
 * clipboard at the bottom. AfterConstruction creates the controls, and FormCreate then puts them
 * in the state without a unit. SetGPIUnit fills the labels and asks for a repaint, and Paint takes
 * the background colour and icons from the same unit. The window keeps just a pointer to the unit
 * and reads it at every paint, so a unit about to be deleted must first be replaced by another or
 * by null.
 */
#include "timetable/planner/taGPI_UnitInfo.h"

#include "Components/colour/LibColors.h"
#include "Components/edits/LigLabel.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shell/tools/taTools.h"
#include <tuple>

#include "timetable/planner/taGPI_Grid.h"

namespace {

// Stands in the labels when no unit is chosen, and for an empty clipboard when the form is
// created.
const QString Dashes = QStringLiteral("- - -");

}  // namespace

TfrmGPI_UnitInfo::TfrmGPI_UnitInfo(TComponent* AOwner) : TForm(AOwner) {}

void TfrmGPI_UnitInfo::AfterConstruction() {
  TForm::AfterConstruction();
  SetName(QStringLiteral("frmGPI_UnitInfo"));
  SetCaption(QStringLiteral("Wybrane zajęcia + SCHOWEK"));
  SetFormStyle(fsStayOnTop);
  SetBounds(0, 0, 260, 420);
  int y = 4;
  // Creates a label of the member's own type and stacks it under the previous one. y moves on by
  // the height plus 1, so labels of 15 start at 4, 20, 36 and so on; the order of the calls is the
  // order on screen.
  auto label = [&]<class T>(T*& L, const char* AName, const QString& AHint, int AHeight = 15) {
    L = Make<T>(this);
    L->SetName(QString::fromLatin1(AName));
    L->SetParent(this);
    L->SetAutoSize(false);
    L->SetBounds(6, y, 214, AHeight);
    L->SetHint(AHint);
    L->SetShowHint(!AHint.isEmpty());
    y += AHeight + 1;
  };
  label(labCode, "labCode", QStringLiteral("Kod zajęć"));
  labCode->Font().SetStyle(fsBold);
  label(labOwner, "labOwner", QStringLiteral("Właściciel zajęć"));
  label(labClosing, "labClosing", QStringLiteral("Forma zakończenia"));
  label(labOfferCD, "labOfferCD", QStringLiteral("Kod kursu + forma kursu"));
  label(labOfferTitle, "labOfferTitle", QStringLiteral("Skrócony tytuł kursu"));
  label(labNSTUD, "labNSTUD", QStringLiteral("Ilość wpisanych osób / Maks.ilość osób + min. ilość osób"));
  label(labNASS, "labNASS", QStringLiteral("Wpisanych kobiet / Maks. ilość kobiet"));
  label(labHR, "labHR", QStringLiteral("Ilość godzin"));
  label(labQueueDN, "labQueueDN", QStringLiteral("Używaj kolejki DN"));
  // This caption is fixed. SetGPIUnit shows or hides the label and does not write to it, which is
  // why it is missing from the list there.
  labQueueDN->SetCaption(QStringLiteral("Kolejka DN"));
  label(labREM, "labREM", QString());
  label(labMjrSetDest, "labMjrSetDest", QStringLiteral("Zbiór kierunków - przeznaczenie"));
  label(labMjrSetRest, "labMjrSetRest", QStringLiteral("Zbiór kierunków - restrykcje"));
  label(labGrpSetDest, "labGrpSetDest", QStringLiteral("Zbiór grup - przeznaczenie"));
  label(labGrpSetRest, "labGrpSetRest", QStringLiteral("Zbiór grup - restrykcje"));
  // The array counts from 0 and the control names from 1, so labUtsTch[0] is named "labUtsTch1".
  for (int i = 0; i < 6; ++i)
    label(labUtsTch[i], QStringLiteral("labUtsTch%1").arg(i + 1).toLatin1().constData(),
          QStringLiteral("Prowadzący zajęcia"));
  for (int i = 0; i < 6; ++i)
    label(labUtsDay[i], QStringLiteral("labUtsDay%1").arg(i + 1).toLatin1().constData(), QStringLiteral("Terminy zajęć"));
  pnlClipboard = Make<TPanel>(this);
  pnlClipboard->SetName(QStringLiteral("pnlClipboard"));
  pnlClipboard->SetParent(this);
  pnlClipboard->SetAlign(alBottom);
  pnlClipboard->SetHeight(62);
  labCopiedUnitCode = Make<TLabel>(this);
  labCopiedUnitCode->SetName(QStringLiteral("labCopiedUnitCode"));
  labCopiedUnitCode->SetParent(pnlClipboard);
  labCopiedUnitCode->SetBounds(6, 4, 200, 15);
  int x = 6;
  // Each entry holds the address of a button member, so the loop can store the new button in it.
  // Buttons are 78 wide and start 82 apart, at 6, 88 and 170.
  for (auto [button, name, caption, key] :
       {std::tuple{&btnCopy, "btnCopy", "Kopiuj", "Ctrl + C"}, std::tuple{&btnPasteNew, "btnPasteNew", "Wklej nowe", "Ctrl + V"},
        std::tuple{&btnPasteTerm, "btnPasteTerm", "Wklej termin", "Ctrl + T"}}) {
    *button = Make<TButton>(this);
    (*button)->SetName(QString::fromLatin1(name));
    (*button)->SetParent(pnlClipboard);
    (*button)->SetBounds(x, 22, 78, 22);
    (*button)->SetCaption(QString::fromUtf8(caption));
    auto* k = Make<TLabel>(this);
    // "btnCopy" without its first three letters gives the name "labCopyKey".
    k->SetName(QStringLiteral("lab") + QString::fromLatin1(name).mid(3) + QStringLiteral("Key"));
    k->SetParent(pnlClipboard);
    k->SetBounds(x + 14, 45, 60, 14);
    k->SetCaption(QString::fromLatin1(key));
    x += 82;
  }
  // Called last, because it writes to labels that must exist by then.
  FormCreate();
}

void TfrmGPI_UnitInfo::FormCreate() {
  FGPIUnit = nullptr;
  SetGPIUnit(nullptr);
  labCopiedUnitCode->SetCaption(Dashes);
}

void TfrmGPI_UnitInfo::FormShow() {
  SetFormStyle(fsStayOnTop);
  // Bottom right corner of the screen: a window 260 wide on a screen of 1920 gets its left edge at
  // 1920 - 260 - 20 = 1640.
  SetLeft(Screen->Width() - Width() - 20);
  SetTop(Screen->Height() - Height() - 30);
}

void TfrmGPI_UnitInfo::SetGPIUnit(TGPIUnit* AValue) {
  // Stored before the labels are filled, and kept for FormPaint. Null is allowed and means no
  // unit.
  FGPIUnit = AValue;
  TControl* all[] = {labCode, labOwner, labClosing, labOfferCD, labOfferTitle, labNSTUD, labNASS, labHR, labREM,
                   labMjrSetDest, labMjrSetRest, labGrpSetDest, labGrpSetRest};
  if (!AValue) {
    for (TControl* l : all) l->SetCaption(Dashes);
    for (int i = 0; i < 6; ++i) {
      labUtsTch[i]->SetCaption(Dashes);
      labUtsDay[i]->SetCaption(Dashes);
    }
    Invalidate();
    return;
  }
  const TGPIUnit& u = *AValue;
  labCode->SetCaption(u.FORM_CODE);
  QString owner;
  // Without the dictionary the owner stays empty and the other labels are still filled.
  if (TPDic_DidUnits* d = TPDictionary::GetPDicDidUnits()) owner = d->GetShortcutPath(u.DUNV, u.DFAC, u.DINS);
  labOwner->SetCaption(owner);
  QString closing;
  if (const auto d = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_CRSCLOSE")))
    closing = d->GetByID(u.CLOSING)->Short.trimmed();
  labClosing->SetCaption(closing);
  labClosing->SetHint(QStringLiteral("Forma zakończenia: ") + closing);
  labOfferCD->SetCaption(u.OFR_FULL);
  labOfferTitle->SetCaption(u.SHT_TITLE);
  // 12 people entered, at most 30 and at least 5 read "12/30   min: 5".
  labNSTUD->SetCaption(QStringLiteral("%1/%2   min: %3").arg(u.NSTUD).arg(u.NMAX).arg(u.NMIN));
  labNASS->SetCaption(QStringLiteral("kobiet: %1/%2").arg(u.NASS).arg(u.MAXASS));
  labHR->SetCaption(QStringLiteral("HR: %1").arg(u.HR));
  labQueueDN->SetVisible(u.UNV_LINE);
  labREM->SetCaption(QStringLiteral("UWAGI: ") + u.REM.trimmed().remove(QStringLiteral("{$}")));
  const std::pair<TLigLabel*, QString> sets[] = {
      {labMjrSetDest, u.MJRSET_DEST}, {labMjrSetRest, u.MJRSET_REST}, {labGrpSetDest, u.GRPSET_DEST}, {labGrpSetRest, u.GRPSET_REST}};
  for (const auto& [l, text] : sets) {
    TOOL_ShowTextInControl(l, text, true);
    // A set without text hides its label, while the labels below keep their places.
    l->SetVisible(!text.trimmed().isEmpty());
  }
  // Both separators are brought to a single line feed before the split, so "A, B" and "A" and "B"
  // on two lines give the same two entries.
  auto lines = [](QString AText) {
    AText.replace(QStringLiteral(", "), QStringLiteral("\n"));
    AText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return AText.split(u'\n');
  };
  const QStringList teachers = lines(u.TCHRS), days = lines(u.DAYS);
  // Six entries are shown at most and further ones are dropped. With fewer, value returns an empty
  // string and clears what the last unit left in the label.
  for (int i = 0; i < 6; ++i) {
    labUtsTch[i]->SetCaption(teachers.value(i).trimmed());
    labUtsDay[i]->SetCaption(days.value(i).trimmed());
  }
  // The background and icons depend on the unit too, so new captions alone would leave the old
  // colour standing.
  Invalidate();
}

void TfrmGPI_UnitInfo::Paint() {
  // The base class paints first; the other way round it could cover the gradient and icons.
  TForm::Paint();
  FormPaint(Canvas());
}

void TfrmGPI_UnitInfo::FormPaint(TCanvas& C) {
  // The icons belong to the main form, so nothing is drawn while there is none.
  if (!GPIMainForm) return;
  try {
    // The clipboard strip is left out of the painted area and counts as 0 high while it does not
    // exist yet.
    const TRect area = Rect(0, 0, ClientWidth(), ClientHeight() - (pnlClipboard ? pnlClipboard->Height() : 0));
    if (!FGPIUnit) {
      FillRectColor(C, ColorToRGB(Color()), area);
      return;
    }
    DrawGradientFromEdges(C, area, FacultyColor(FGPIUnit->DFAC), clWhite, 0);
    // One icon at most: KIND 2 comes before the lock, so a locked unit of that kind shows ImgAdm.
    TBitmap* icon = FGPIUnit->KIND == 2 ? GPIMainForm->ImgAdm : (FGPIUnit->LOCK ? GPIMainForm->ImgLock : nullptr);
    if (icon) C.Draw(ClientWidth() - 33, 2, *icon);
    // Values other than 2, 3 and 4 show no icon. This one starts 14 pixels right of the first, so
    // both can be seen together.
    TBitmap* sex = FGPIUnit->SEX == 2   ? GPIMainForm->ImgSexMan
                   : FGPIUnit->SEX == 3 ? GPIMainForm->ImgSexWoman
                   : FGPIUnit->SEX == 4 ? GPIMainForm->ImgSexPair
                                        : nullptr;
    if (sex) C.Draw(ClientWidth() - 19, 2, *sex);
  } catch (...) {
  }
}
