/*
 * Asks the user for one or several codes in a modal dialog and returns the answer as a params
 * object. AfterConstruction of the base window builds the shared frame, then the derived one puts
 * its choice control into gbxMain. The class operations make a window, fill it, run it and read
 * the choice back while their guard still holds the window. The filter overloads meet in the one
 * that takes three line texts, whose items are paired by position.
 */
#include "dictionaries/windows/DialogDictPick.h"

#include <QStringList>
#include <algorithm>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "dictionaries/windows/DialogDictPickData.h"
#include "dictionaries/windows/WindowParts.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"

namespace {

// The items of a list text: lines, and "|" inside them; the empty item after
// the last line break is no item.
QStringList ListItems(const QString& AText) {
  // Positions matter, because codes, names and short names are paired by index, so empty items in
  // the middle are kept: "1||3" gives "1", "" and "3".
  QString t = AText;
  // The two-character break goes first. Replaced one by one, "\r\n" would become two bars and add
  // an empty item.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
  t.replace(u'\n', u'|');
  t.replace(u'\r', u'|');
  if (t.endsWith(u'|')) t.chop(1);
  // Splitting an empty text would give one empty item instead of none.
  if (t.isEmpty()) return {};
  return t.split(u'|');
}

void FillList(TStrings& AList, const QStringList& AItems) {
  for (const QString& s : AItems) AList.Add(s);
}

}  // namespace

QString TDictFilterParams::KeysCommaSeparated() const {
  QStringList parts;
  for (qint32 k : Keys) parts << QString::number(k);
  return parts.join(u',');
}

// ---------------------------------------------------------------- windows

void TfrmDialogDictBase::AfterConstruction() {
  TLigForm::AfterConstruction();
  BorderStyle = bsDialog;
  Position = poOwnerFormCenter;
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetHeight(-11);
  SetCaption(QStringLiteral("Wybór wartości"));
  SetWidth(493);
  SetHeight(202);

  pHeader = MakeChild<TLigPanel>(this, this, "pHeader", alTop);
  pHeader->SetHeight(36);
  pHeader->BevelOuter = bvRaised;
  pHeader->SetCaption(QStringLiteral("Proszę wybrać wartość"));

  pCaption = MakeChild<TLigPanel>(this, this, "pCaption", alTop);
  pCaption->SetTop(pHeader->Height());
  pCaption->SetHeight(44);
  pCaption->BevelOuter = bvNone;
  // Stays hidden until ShowMessageText gets a text.
  pCaption->SetVisible(false);
  pMsg = MakeChild<TLigPanel>(this, pCaption, "pMsg", alClient);
  pMsg->SetColor(clInfoBk);

  pBottom = MakeChild<TLigPanel>(this, this, "pBottom", alBottom);
  pBottom->SetHeight(45);
  bbOK = MakeChild<TLigBitBtn>(this, pBottom, "bbOK");
  bbOK->SetBounds(ClientWidth() - 200, 6, 93, 31);
  bbOK->SetCaption(QStringLiteral("OK"));
  bbOK->SetDefault(true);
  bbOK->ModalResult = mrOk;
  obbCancel = MakeChild<TLigBitBtn>(this, pBottom, "obbCancel");
  obbCancel->SetBounds(ClientWidth() - 103, 6, 93, 31);
  obbCancel->SetCaption(QStringLiteral("Anuluj"));
  obbCancel->Cancel = true;
  obbCancel->ModalResult = mrCancel;

  // Made here so that the derived windows can parent their control to it; they must call this
  // method first.
  gbxMain = MakeChild<TLigGroupBox>(this, this, "gbxMain", alClient);
}

void TfrmDialogDictBase::ShowMessageText(const QString& AMessage) {
  if (AMessage.isEmpty()) return;
  pCaption->SetVisible(true);
  pMsg->SetCaption(AMessage);
}

void TfrmDialogDictCombo::AfterConstruction() {
  TfrmDialogDictBase::AfterConstruction();
  SetName(QStringLiteral("frmDialogDictCombo"));
  cbDict = MakeChild<TLigComboBox>(this, gbxMain, "cbDict");
  cbDict->SetBounds(16, 30, gbxMain->ClientWidth() - 32, 24);
  cbDict->SetCaption(QStringLiteral("Wybór :"));
}

void TfrmDialogDictFilter::AfterConstruction() {
  TfrmDialogDictBase::AfterConstruction();
  SetName(QStringLiteral("frmDialogDictFilter"));
  lfDict = MakeChild<TLigFilter>(this, gbxMain, "lfDict");
  lfDict->SetBounds(16, 30, gbxMain->ClientWidth() - 32, 24);
  lfDict->SetCaption(QStringLiteral("Wybór:"));
  lfDict->SetCaptionAll(QStringLiteral("Wszystkie"));
  lfDict->SaveFilter = false;
  // Off until GetParams has filled the filter and found items to show.
  bbOK->SetEnabled(false);
  bbOK->OnClick = [this](TObject*) { bbOKClick(); };
}

void TfrmDialogDictFilter::bbOKClick() {
  // 0 means no limit. With a limit of 3, three choices pass and a fourth brings the warning;
  // mrNone takes back the mrOk of the button.
  if (FMaxChoices != 0 && lfDict->ChoosenCount() > FMaxChoices) {
    SetModalResult(mrNone);
    MsgWarning(QStringLiteral("Proszę wybrać maksymalnie [b]%1[/b] elementy").arg(FMaxChoices));
  }
}

// ---------------------------------------------------------------- the combo dialog

std::unique_ptr<TDictComboParams> TDialogDictCombo::GetParams(const TDictPairs& AList, const QString& ACaption,
                                                              const QString& AKey, const QString& AMessage) {
  auto params = std::make_unique<TDictComboParams>();
  TFreeOnExit<TfrmDialogDictCombo> guard(Make<TfrmDialogDictCombo>(nullptr));
  TfrmDialogDictCombo* f = guard.Form;
  // The code travels as the item's key in text form and is turned back into a number after the
  // dialog closes.
  for (const auto& [code, text] : AList) f->cbDict->AddItem(text, QString::number(code));
  if (!AKey.isEmpty()) f->cbDict->SetSelectedKey(AKey);
  else if (!AList.empty()) f->cbDict->SetItemIndex(0);
  f->cbDict->SetCaption(ACaption);
  f->ShowMessageText(AMessage);
  // With an empty list there is nothing to accept, which leaves Cancel.
  f->bbOK->SetEnabled(!AList.empty());
  params->ModalResult = TModalResult(f->ShowModal());
  // Read whatever button closed the dialog, so a caller must test the modal result before using
  // Key. No selected item, or a key that is no number, gives -1.
  params->Key = f->cbDict->ItemIndex() < 0 ? -1 : StrToIntDef(f->cbDict->SelectedKey(), -1);
  return params;
}

std::unique_ptr<TDictComboParams> TDialogDictCombo::GetDictionaryParams(const QString& ADicName,
                                                                        const QString& ACaption,
                                                                        const QString& AKey) {
  return GetParams(LibraryDictionaryChoices(ADicName), ACaption, AKey, QString());
}

// ---------------------------------------------------------------- the filter dialog

std::unique_ptr<TDictFilterParams> TDialogDictFilter::GetParams(const QString& ACodes, const QString& ANames,
                                                               const QString& AShortcuts, const QString& ACaption,
                                                               int AMaxChoices, const QString& AMessage) {
  auto params = std::make_unique<TDictFilterParams>();
  TFreeOnExit<TfrmDialogDictFilter> guard(Make<TfrmDialogDictFilter>(nullptr));
  TfrmDialogDictFilter* f = guard.Form;
  TStringList ids, names, shorts;
  FillList(ids, ListItems(ACodes));
  FillList(names, ListItems(ANames));
  FillList(shorts, ListItems(AShortcuts));
  // Short names that do not pair with the codes fall back to the names.
  if (shorts.Count() != ids.Count()) {
    // For example, three codes with two short names would not pair up, so the three names are used
    // twice.
    shorts.Clear();
    FillList(shorts, ListItems(ANames));
  }
  f->lfDict->InitItems(ids, names, shorts, nullptr);
  f->lfDict->SetCaption(ACaption);
  // Must be set before ShowModal, as bbOKClick compares against it.
  f->FMaxChoices = AMaxChoices;
  f->ShowMessageText(AMessage);
  f->bbOK->SetEnabled(!f->lfDict->ShownItems().empty());
  params->ModalResult = TModalResult(f->ShowModal());
  const std::unique_ptr<TStringList> keys = f->lfDict->SelectedItemsKeys();
  // Filled after Cancel as well; the modal result tells whether the keys count. A key that is no
  // number becomes 0.
  for (int i = 0; i < keys->Count(); ++i) params->Keys.push_back(StrToIntDef((*keys)[i].trimmed(), 0));
  // Sorted as numbers: 3, 12, 20, where text order would be 12, 20, 3.
  std::sort(params->Keys.begin(), params->Keys.end());
  return params;
}

std::unique_ptr<TDictFilterParams> TDialogDictFilter::GetParams(const TDictPairs& AList, const QString& ACaption,
                                                               int AMaxChoices, const QString& AMessage) {
  // Turns the pairs into the line texts the three-text overload takes. An empty list gives empty
  // texts, hence no items and a disabled OK button.
  QStringList codes, names;
  for (const auto& [code, text] : AList) {
    codes << QString::number(code);
    names << text;
  }
  const QString crlf = QStringLiteral("\r\n");
  // Pairs carry no short names, so the names stand in for them.
  return GetParams(codes.join(crlf), names.join(crlf), names.join(crlf), ACaption, AMaxChoices, AMessage);
}

std::unique_ptr<TDictFilterParams> TDialogDictFilter::GetParams(const TCustomDictionary& ADictionary,
                                                               const QString& ACaption, int AMaxChoices,
                                                               const QString& AMessage) {
  const TDictTexts t = DictionaryTexts(ADictionary);
  return GetParams(t.Codes, t.Names, t.Shortcuts, ACaption, AMaxChoices, AMessage);
}

std::unique_ptr<TDictFilterParams> TDialogDictFilter::GetDictionaryParams(const QString& ADicName,
                                                                         const QString& ACaption,
                                                                         int AMaxChoices) {
  const TDictTexts t = LibraryDictionaryTexts(ADicName);
  return GetParams(t.Codes, t.Names, t.Shortcuts, ACaption, AMaxChoices, QString());
}
