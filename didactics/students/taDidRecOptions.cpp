/*
 * Lets the user choose, before a registration run, which refusals to pass over, and packs the
 * choice into one text. GetEnrollOptions builds the form, calls Setup for the mode, shows it
 * modally and reads Result while the form still exists. Box i stands for the code Z00(i+1)
 * throughout, so captions, visibility rules and result depend on the same index. The mode kept by
 * Setup decides whether the semester takes part in the result.
 */
#include "didactics/students/taDidRecOptions.h"

#include <QStringList>
#include <algorithm>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/windows/WindowParts.h"
#include "shell/settings/taSettings.h"

namespace {

constexpr int kBoxTop = 34;
constexpr int kBoxStep = 22;

// The position gives the code: entry 0 belongs to Z001 and entry 8 to Z009, so the order must not
// change.
const char* const kBoxCaptions[9] = {
    "Student jest już w danym semestrze zapisany na ten kurs",
    "Student już zaliczył ten kurs",
    "Student ma nieopłacone kursy",
    "Kurs nie należy do ramówki",
    "Przekroczenie maksymalnego limitu punktów, godzin lub kursów dostępnych w ramach bloku kursów",
    "Zajęcia nie są przeznaczone dla tego studenta (kierunek / grupa)",
    "Zajęcia są ograniczone restrykcjami wpisowymi (kierunek / grupa)",
    "Przekroczona liczba miejsc na zajęciach",
    "Wpis nie dotyczy bieżącego semestru, a student nie ma nagłówka semestru",
};

}  // namespace

void TfrmDidGetRecOptions::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidGetRecOptions"));
  BorderStyle = bsDialog;
  Position = poOwnerFormCenter;
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetHeight(-11);
  SetCaption(QStringLiteral("Dydaktyka: opcje zapisu studentów na zajęcia"));
  SetWidth(560);
  SetHeight(340);

  TLigPanel* bottom = MakeChild<TLigPanel>(this, this, "pBottom", alBottom);
  bottom->SetHeight(45);
  bbZapisz = MakeChild<TLigBitBtn>(this, bottom, "bbZapisz");
  bbZapisz->SetBounds(ClientWidth() - 200, 6, 93, 31);
  bbZapisz->SetCaption(QStringLiteral("&OK"));
  bbZapisz->SetGlyphKind(gkOK);
  bbZapisz->SetDefault(true);
  bbZapisz->ModalResult = mrOk;
  bbZamknij = MakeChild<TLigBitBtn>(this, bottom, "bbZamknij");
  bbZamknij->SetBounds(ClientWidth() - 103, 6, 93, 31);
  bbZamknij->SetCaption(QStringLiteral("&Anuluj"));
  bbZamknij->SetGlyphKind(gkCancel);
  bbZamknij->Cancel = true;
  bbZamknij->ModalResult = mrCancel;

  TLigPanel* main = MakeChild<TLigPanel>(this, this, "pMain", alClient);
  main->BevelOuter = bvNone;
  lInfo = MakeChild<TLigLabel>(this, main, "lInfo");
  lInfo->SetBounds(12, 10, ClientWidth() - 24, 16);
  lInfo->SetCaption(QStringLiteral("Ignoruj podczas zapisów następujące błędy :"));
  for (int i = 0; i < 9; ++i) {
    const QByteArray name = "ocbErr" + QByteArray::number(i + 1);
    ocbErr[i] = MakeChild<TLigCheckBox>(this, main, name.constData());
    ocbErr[i]->SetBounds(20, kBoxTop + i * kBoxStep, ClientWidth() - 32, 19);
    ocbErr[i]->SetCaption(QString::fromUtf8(kBoxCaptions[i]));
  }
  olSem = MakeChild<TLigLabel>(this, main, "olSem");
  olSem->SetCaption(QStringLiteral("Wybierz semestr :"));
  ocbSem = MakeChild<TLigComboBox>(this, main, "ocbSem");
  FillSemesterCombo(ocbSem);
  // Gives the form a complete layout from the start; GetEnrollOptions calls Setup again with the
  // real mode.
  Setup(QStringLiteral("1"), false);
}

void TfrmDidGetRecOptions::Setup(const QString& AMode, bool AHideFrameCheck) {
  FUnitMode = AMode == QLatin1String("1");
  SetCaption(FUnitMode ? QStringLiteral("Dydaktyka: opcje zapisu studentów na zajęcia")
                       : QStringLiteral("Dydaktyka: opcje zapisu studentów na kursy"));
  int row = 0;
  for (int i = 0; i < 9; ++i) {
    bool shown = true;
    if (i == 3 && AHideFrameCheck) shown = false;
    // These are Z006 to Z008, which concern classes (their audience, restrictions and places) and
    // are not offered for courses.
    if (!FUnitMode && (i == 5 || i == 6 || i == 7)) shown = false;
    ocbErr[i]->SetVisible(shown);
    // row counts just the shown boxes, which closes the gaps. In the course mode without the frame
    // check, boxes 0, 1, 2, 4 and 8 land at 34, 56, 78, 100 and 122, and semTop becomes 154.
    if (shown) ocbErr[i]->SetTop(kBoxTop + row++ * kBoxStep);
  }
  const int semTop = kBoxTop + row * kBoxStep + 10;
  olSem->SetBounds(20, semTop + 3, 110, 16);
  ocbSem->SetBounds(134, semTop, ClientWidth() - 146, 22);
  olSem->SetVisible(!FUnitMode);
  ocbSem->SetVisible(!FUnitMode);
}

QString TfrmDidGetRecOptions::Result() const {
  // Setup hides a box without clearing its check mark, so visibility is tested too. Boxes 0 and 3
  // give "Z001:{$}Z004:"; with none checked the list is empty, which differs from the "NULL" of a
  // cancelled dialog.
  QStringList codes;
  for (int i = 0; i < 9; ++i)
    if (ocbErr[i]->Visible() && ocbErr[i]->Checked()) codes << QStringLiteral("Z00%1:").arg(i + 1);
  const QString list = codes.join(QStringLiteral("{$}"));
  return FUnitMode ? list : ocbSem->SelectedKey() + QStringLiteral("{#}") + list;
}

void FillSemesterCombo(TLigComboBox* ACombo) {
  const auto dic = TPseudoDicLibrary::Instance().SemesterDictionary();
  QString names = dic->Names(WithoutZero, AllEntries, false), ids = dic->IDs(WithoutZero, AllEntries);
  // Both texts are brought to plain \n so that the split leaves no \r on a name or key.
  names.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  ids.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QStringList nameList = names.split(u'\n', Qt::SkipEmptyParts), keyList = ids.split(u'\n', Qt::SkipEmptyParts);
  // Names and keys are paired by position; a key beyond the end of the names is shown as itself.
  for (qsizetype i = 0; i < keyList.size(); ++i) ACombo->AddItem(nameList.value(i, keyList[i]), keyList[i]);
  ACombo->SetDropDownCount(std::min<int>(12, int(keyList.size())));
  // Without settings no semester is chosen here.
  if (TASettings()) ACombo->SetSelectedKey(TASettings()->CurSem.trimmed());
}

QString GetEnrollOptions(TComponent* AOwner, const QString& AMode, bool AHideFrameCheck) {
  TFreeOnExit<TfrmDidGetRecOptions> guard(Make<TfrmDidGetRecOptions>(AOwner));
  guard.Form->Setup(AMode, AHideFrameCheck);
  // Closing the dialog in any way other than OK counts as a cancel.
  if (guard.Form->ShowModal() != mrOk) return QStringLiteral("NULL");
  return guard.Form->Result();
}
