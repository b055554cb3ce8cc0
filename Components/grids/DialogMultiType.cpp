/*
 * Builds a modal window from a list of field descriptions, shows it and returns the answers by
 * field name. GetParams checks the list, creates the form, measures the labels, has BuildField add
 * one control per description and, after the window closes, reads the controls back. The fields
 * are owned by pMain but placed inside gbxMain: collecting the answers relies on the owner,
 * checking them on OK on the parent. FMaxLabel and FTop carry the layout from field to field, so
 * the label width must be settled before the first BuildField.
 */
#include "Components/grids/DialogMultiType.h"

#include <QSet>
#include <algorithm>

#include "Components/colour/LibColors.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigFilter.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/controls/LigMessages.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigRadioButton.h"
#include "platform/ui/ExtCtrls.h"

// ------------------------------------------------------------ components

TEditDialogComponent::TEditDialogComponent(const QString& AName) : TBaseDialogComponent(AName) {
  // BuildField chooses the builder by CmpType, and most builders static_cast to the matching
  // class, so this value has to agree with the class that sets it. HasLabel makes GetParams count
  // the caption when it measures the label column.
  CmpType = ctEdit;
  HasLabel = true;
}

TComboDialogComponent::TComboDialogComponent(const QString& AName) : TBaseDialogComponent(AName) {
  CmpType = ctComboBox;
  HasLabel = true;
}

void TComboDialogComponent::SetChoices(std::unique_ptr<TDialogChoices> AValue) {
  // Null is turned into an empty list, so the builder can loop over the choices without a test.
  FChoices = AValue ? std::move(AValue) : std::make_unique<TDialogChoices>();
}

TDateDialogComponent::TDateDialogComponent(const QString& AName) : TBaseDialogComponent(AName) {
  CmpType = ctDatePicker;
  HasLabel = true;
}

TCheckBoxDialogComponent::TCheckBoxDialogComponent(const QString& AName) : TBaseDialogComponent(AName) {
  CmpType = ctCheckBox;
  // With no label in front, a long caption here does not widen the label column of the other
  // fields.
  HasLabel = false;
}

TFilterDialogComponent::TFilterDialogComponent(const QString& AName) : TBaseDialogComponent(AName) {
  CmpType = ctFilter;
  HasLabel = true;
}

void TFilterDialogComponent::SetChoices(std::unique_ptr<TFilterChoices> AValue) {
  FChoices = AValue ? std::move(AValue) : std::make_unique<TFilterChoices>();
}

bool TFilterDialogComponent::ChoicesInRange(int ACount) const {
  // A limit of 0 is switched off: 2 and 0 accept two or more choices, 0 and 3 accept up to three,
  // and 0 and 0 accept any number.
  return (MinChoices == 0 || ACount >= MinChoices) && (MaxChoices == 0 || ACount <= MaxChoices);
}

void TFilterDialogComponent::ChoicesRangeValidate(const QString& AFieldName, int ACount, bool& ACorrect,
                                                  QString& AErrorMsg) const {
  ACorrect = ChoicesInRange(ACount);
  // The error text is left empty even on failure, because the warning below already tells the
  // user.
  AErrorMsg.clear();
  if (ACorrect) return;
  MsgWarning(QStringLiteral("[B]Uwaga:[/B] Pole <BB>%1</BB> ma niepoprawną wartość!||Nieprawidłowa liczba wybranych "
                            "opcji: [b]%2[/b]. Dopuszczalny zakres (%3 - %4)")
                 .arg(AFieldName)
                 .arg(ACount)
                 .arg(MinChoices)
                 .arg(MaxChoices));
}

TRadioDialogComponent::TRadioDialogComponent(const QString& AName) : TBaseDialogComponent(AName) {
  CmpType = ctRadio;
  HasLabel = false;
}

TLabelDialogComponent::TLabelDialogComponent(const QString& AName, TComponentType AType)
    : TBaseDialogComponent(AName) {
  // Any type other than ctHint becomes ctLabel, so a wrong argument cannot send this object to a
  // builder that casts it to another class.
  CmpType = AType == ctHint ? ctHint : ctLabel;
  HasLabel = false;
}

// --------------------------------------------------------------- answers

std::unique_ptr<TDialogParams> TEditDialogParams::GetDialogParams(TControl* AControl) {
  // Like its siblings below, this always returns an answer object; a control of another class, or
  // null, leaves it with its default values.
  auto p = std::make_unique<TEditDialogParams>();
  if (auto* e = dynamic_cast<TLigEdit*>(AControl)) p->Text = e->Text();
  return p;
}

std::unique_ptr<TDialogParams> TComboDialogParams::GetDialogParams(TControl* AControl) {
  auto p = std::make_unique<TComboDialogParams>();
  if (auto* c = dynamic_cast<TLigComboBox*>(AControl)) p->Key = c->iKey();
  return p;
}

std::unique_ptr<TDialogParams> TDateDialogParams::GetDialogParams(TControl* AControl) {
  auto p = std::make_unique<TDateDialogParams>();
  if (auto* d = dynamic_cast<TLigDatePicker*>(AControl)) p->Date = d->DateTime();
  return p;
}

std::unique_ptr<TDialogParams> TFilterDialogParams::GetDialogParams(TControl* AControl) {
  auto p = std::make_unique<TFilterDialogParams>();
  if (auto* f = dynamic_cast<TLigFilter*>(AControl)) {
    // The key list is handed over to this function and freed on return, so the keys are copied out
    // one by one.
    const std::unique_ptr<TStringList> keys = f->SelectedItemsKeys();
    if (keys)
      for (int i = 0; i < keys->Count(); ++i) p->SelectedKeys << (*keys)[i];
  }
  return p;
}

std::unique_ptr<TDialogParams> TCheckBoxDialogParams::GetDialogParams(TControl* AControl) {
  auto p = std::make_unique<TCheckBoxDialogParams>();
  if (auto* c = dynamic_cast<TLigCheckBox*>(AControl)) p->Checked = c->Checked();
  return p;
}

std::unique_ptr<TDialogParams> TRadioDialogParams::GetDialogParams(TControl* AControl) {
  auto p = std::make_unique<TRadioDialogParams>();
  if (auto* r = dynamic_cast<TLigRadioButton*>(AControl)) p->Checked = r->Checked();
  return p;
}

void TDialogMultiParams::Add(const QString& AName, std::unique_ptr<TDialogParams> AParams) {
  // Checked beforehand because emplace on a taken name would drop the new answer without a word.
  if (FItems.count(AName)) throw EDialogParamsError(QStringLiteral("Odpowiedź o nazwie %1 już istnieje").arg(AName));
  FItems.emplace(AName, std::move(AParams));
}

template <class T>
T& TDialogMultiParams::Get(const QString& AName, const char* AKind) const {
  // Tells two mistakes apart: a name that has no answer, and an answer of another kind, such as
  // asking GetEditParams for a combo box field. AKind serves only the message. The reference
  // returned points into this object and must not outlive it.
  auto it = FItems.find(AName);
  if (it == FItems.end()) throw EDialogParamsError(QStringLiteral("Brak odpowiedzi o nazwie %1").arg(AName));
  auto* p = dynamic_cast<T*>(it->second.get());
  if (!p)
    throw EDialogParamsError(
        QStringLiteral("Odpowiedź %1 nie jest odpowiedzią rodzaju %2").arg(AName, QString::fromLatin1(AKind)));
  return *p;
}

TEditDialogParams& TDialogMultiParams::GetEditParams(const QString& AName) const {
  return Get<TEditDialogParams>(AName, "TEditDialogParams");
}
TComboDialogParams& TDialogMultiParams::GetComboParams(const QString& AName) const {
  return Get<TComboDialogParams>(AName, "TComboDialogParams");
}
TDateDialogParams& TDialogMultiParams::GetDateParams(const QString& AName) const {
  return Get<TDateDialogParams>(AName, "TDateDialogParams");
}
TCheckBoxDialogParams& TDialogMultiParams::GetCheckBoxParams(const QString& AName) const {
  return Get<TCheckBoxDialogParams>(AName, "TCheckBoxDialogParams");
}
TFilterDialogParams& TDialogMultiParams::GetFilterParams(const QString& AName) const {
  return Get<TFilterDialogParams>(AName, "TFilterDialogParams");
}
TRadioDialogParams& TDialogMultiParams::GetRadioParams(const QString& AName) const {
  return Get<TRadioDialogParams>(AName, "TRadioDialogParams");
}

// ---------------------------------------------------------------- window

TDialogFrame BuildDialogFrame(TLigForm* AForm, int AClientWidth, int AClientHeight, const QString& AHeader,
                              const QString& ACancelName) {
  TDialogFrame f;
  // Header and bottom take fixed heights of 38 and 45 and the main panel fills what is left: a
  // client height of 108 leaves it about 25. Fields added later make the window grow from there.
  AForm->BorderStyle = bsDialog;
  AForm->Position = poMainFormCenter;
  AForm->Font().SetName(QStringLiteral("Tahoma"));
  AForm->Font().SetHeight(-11);
  AForm->SetClientWidth(AClientWidth);
  AForm->SetClientHeight(AClientHeight);

  f.Header = Make<TLigPanel>(AForm);
  f.Header->SetName(QStringLiteral("pHeader"));
  f.Header->SetParent(AForm);
  f.Header->SetAlign(alTop);
  f.Header->SetHeight(38);
  f.Header->SetSkinPaintMode(vadIndependent);
  f.Header->SetGradientKind(gkVertical);
  f.Caption = Make<TLigLabel>(AForm);
  f.Caption->SetName(QStringLiteral("headerCaption"));
  f.Caption->SetParent(f.Header);
  f.Caption->SetAutoSize(false);
  f.Caption->SetWordWrap(true);
  f.Caption->SetAlign(alClient);
  f.Caption->Font().SetName(QStringLiteral("Trebuchet MS"));
  f.Caption->Font().SetHeight(-15);
  f.Caption->SetCaption(AHeader);

  f.Bottom = Make<TLigPanel>(AForm);
  f.Bottom->SetName(QStringLiteral("pBottom"));
  f.Bottom->SetParent(AForm);
  f.Bottom->SetAlign(alBottom);
  f.Bottom->SetHeight(45);
  f.OK = Make<TLigBitBtn>(AForm);
  f.OK->SetName(QStringLiteral("bbOK"));
  f.OK->SetParent(f.Bottom);
  // Positions count back from the right edge. At a width of 503 OK spans 305 to 398 and Cancel 402
  // to 495, which leaves 4 pixels between them and 8 at the edge.
  f.OK->SetBounds(AClientWidth - 198, 6, 93, 31);
  f.OK->SetDefault(true);
  f.OK->SetCaption(QStringLiteral("OK"));
  // Closes the window directly on a click; a form that has to check its fields first must set this
  // back to mrNone and handle the click itself.
  f.OK->ModalResult = mrOk;
  f.Cancel = Make<TLigBitBtn>(AForm);
  f.Cancel->SetName(ACancelName);
  f.Cancel->SetParent(f.Bottom);
  f.Cancel->SetBounds(AClientWidth - 101, 6, 93, 31);
  // Makes Esc work as a click on this button.
  f.Cancel->Cancel = true;
  f.Cancel->ModalResult = mrCancel;
  f.Cancel->SetCaption(QStringLiteral("Anuluj"));
  f.Cancel->SetTabOrder(1);

  f.Main = Make<TLigPanel>(AForm);
  f.Main->SetName(QStringLiteral("pMain"));
  f.Main->SetParent(AForm);
  f.Main->SetAlign(alClient);
  f.Main->BevelOuter = bvNone;
  return f;
}

TfrmDialogMultiType::TfrmDialogMultiType(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmDialogMultiType::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDialogMultiType"));
  const TDialogFrame frame = BuildDialogFrame(this, 503, 108, QStringLiteral("Proszę wybrać opcję"),
                                              QStringLiteral("bbCancel"));
  pHeader = frame.Header;
  headerCaption = frame.Caption;
  pBottom = frame.Bottom;
  pMain = frame.Main;
  bbOK = frame.OK;
  bbCancel = frame.Cancel;
  // OK closes only when the fields pass their checks (bbOKClick).
  bbOK->ModalResult = mrNone;
  // The button belongs to this form, so the captured pointer lasts as long as the handler does.
  bbOK->OnClick = [this](TObject*) { bbOKClick(); };
  gbxMain = Make<TLigGroupBox>(this);
  gbxMain->SetName(QStringLiteral("gbxMain"));
  gbxMain->SetParent(pMain);
  gbxMain->SetBounds(7, 6, pMain->ClientWidth() - 14, std::max(10, pMain->ClientHeight() - 12));
  // Anchored on all four sides, the box stretches when BuildField raises the client height;
  // otherwise the added fields would fall outside it.
  gbxMain->SetAnchors(akLeft | akTop | akRight | akBottom);
  FormCreate();
}

// The fields stand in the group box, so its own top is 0 for them.
void TfrmDialogMultiType::FormCreate() { FTop = 25; }

// Setting mrNone keeps the modal loop running, so the user can correct the field that failed.
void TfrmDialogMultiType::bbOKClick() { SetModalResult(ValidateAllControls(gbxMain) ? mrOk : mrNone); }

void TfrmDialogMultiType::BuildField(TBaseDialogComponent* AComponent) {
  TControl* c = nullptr;
  switch (AComponent->CmpType) {
    case ctEdit: c = BuildEditField(AComponent); break;
    case ctComboBox: c = BuildComboField(AComponent); break;
    case ctFilter: c = BuildFilterField(AComponent); break;
    case ctDatePicker: c = BuildDateField(AComponent); break;
    case ctCheckBox: c = BuildCheckBoxField(AComponent); break;
    case ctRadio: c = BuildRadioField(AComponent); break;
    case ctLabel: c = BuildLabelField(AComponent); break;
    case ctHint: c = BuildHintField(AComponent); break;
  }
  // A type the switch does not know adds no control and takes up no room.
  if (!c) return;
  c->SetParent(gbxMain);
  // A captionable control draws its label itself, so it starts at 10 and reserves FMaxLabel pixels
  // for the text. Others are shifted to start where the input parts do. With a box 489 wide and
  // FMaxLabel 120 the control is 339 wide, its input part begins at 120 and is 219 wide, and a
  // control without a label stands at 130.
  if (auto* cap = dynamic_cast<TLigCaptionable*>(c)) {
    cap->SetCaption(AComponent->Caption);
    cap->SetEnableCaption(true);
    c->SetBounds(10, FTop, gbxMain->Width() - 150, c->Height());
    cap->SetCtX(FMaxLabel);
    // The floor of 10 keeps the input part from getting a zero or negative width under a very long
    // label.
    cap->SetCtWidth(std::max(10, c->Width() - FMaxLabel));
  } else {
    c->SetBounds(FMaxLabel + 10, FTop, gbxMain->Width() - 150, c->Height());
  }
  // This name is the key under which GetParams files the answer; only labels and hints may lack
  // one.
  if (!AComponent->Name().isEmpty()) c->SetName(AComponent->Name());
  // Window and next position move by the same amount: a control 21 high adds 26, taking FTop from
  // 25 to 51.
  const int grow = c->Height() + 5;
  SetClientHeight(ClientHeight() + grow);
  FTop += grow;
}

TControl* TfrmDialogMultiType::BuildEditField(TBaseDialogComponent* AComponent) {
  auto* src = static_cast<TEditDialogComponent*>(AComponent);
  // The owner has to be pMain, here and in the other builders, since GetParams looks for answers
  // among the components of pMain.
  auto* e = Make<TLigEdit>(pMain);
  e->SetDataType(src->DataType);
  e->SetMaxLength(src->MaxLength);
  e->SetText(src->InitialText);
  e->SetRequired(src->Required);
  return e;
}

TControl* TfrmDialogMultiType::BuildComboField(TBaseDialogComponent* AComponent) {
  auto* src = static_cast<TComboDialogComponent*>(AComponent);
  auto* c = Make<TLigComboBox>(pMain);
  // Keys are numbers in the description but text in the combo box, hence the conversion.
  for (const TDialogChoice& ch : src->Choices()) c->AddItem(ch.Text, QString::number(ch.Key));
  c->SetSelectedKey(src->SelectedKey);
  // If SelectedKey leaves nothing selected, the first entry is taken; an empty list stays without
  // a selection.
  if (c->ItemIndex() < 0 && c->Items().Count() > 0) c->SetItemIndex(0);
  c->SetRequired(src->Required);
  return c;
}

TControl* TfrmDialogMultiType::BuildFilterField(TBaseDialogComponent* AComponent) {
  auto* src = static_cast<TFilterDialogComponent*>(AComponent);
  auto* f = Make<TLigFilter>(pMain);
  // The three lists run in parallel: the same index in each belongs to one choice.
  TStringList ids, names, shorts;
  for (const TFilterChoice& ch : src->Choices()) {
    ids.Add(ch.Id);
    names.Add(ch.Name);
    shorts.Add(ch.Shortcut);
  }
  f->InitItems(ids, names, shorts, nullptr);
  f->MinChoices = src->MinChoices;
  f->MaxChoices = src->MaxChoices;
  f->ValidationDefMsg = false;
  // The handler keeps a plain pointer to the description, which belongs to the caller. That holds
  // because GetParams frees the window before it returns, so the descriptions in AConfig only have
  // to live through the call.
  f->OnValidate = [src, f](TObject*, bool& Correct, QString& ErrorMsg) {
    src->ChoicesRangeValidate(f->GetFieldName(), f->ChoosenCount(), Correct, ErrorMsg);
  };
  // The filter tells of a new choice when its list closes.
  if (src->Change) f->OnCloseUp = src->Change;
  return f;
}

TControl* TfrmDialogMultiType::BuildDateField(TBaseDialogComponent* AComponent) {
  auto* src = static_cast<TDateDialogComponent*>(AComponent);
  auto* d = Make<TLigDatePicker>(pMain);
  // A negative date asks for an empty field; 0 is still taken as a date.
  if (double(src->InitailDate) < 0) d->Clear();
  else d->SetDateTime(src->InitailDate);
  return d;
}

TControl* TfrmDialogMultiType::BuildCheckBoxField(TBaseDialogComponent* AComponent) {
  auto* src = static_cast<TCheckBoxDialogComponent*>(AComponent);
  auto* c = Make<TLigCheckBox>(pMain);
  c->SetChecked(src->State);
  // Set here because BuildField passes the caption on only to captionable controls.
  c->SetCaption(src->Caption);
  return c;
}

TControl* TfrmDialogMultiType::BuildRadioField(TBaseDialogComponent* AComponent) {
  auto* src = static_cast<TRadioDialogComponent*>(AComponent);
  auto* r = Make<TLigRadioButton>(pMain);
  if (src->State) r->SetChecked(true);
  r->SetCaption(src->Caption);
  return r;
}

TControl* TfrmDialogMultiType::BuildLabelField(TBaseDialogComponent* AComponent) {
  auto* src = static_cast<TLabelDialogComponent*>(AComponent);
  auto* l = Make<TLigLabel>(pMain);
  l->SetTransparent(true);
  l->Font().SetStyle(src->Style);
  l->Font().SetColor(src->Color);
  l->SetCaption(src->Caption);
  return l;
}

// Only members of the base description are used, so no cast is needed.
TControl* TfrmDialogMultiType::BuildHintField(TBaseDialogComponent* AComponent) {
  auto* l = Make<TLigLabel>(pMain);
  l->SetTransparent(true);
  l->Font().SetColor(0x808080);
  l->Font().SetSize(8);
  l->SetCaption(AComponent->Caption);
  return l;
}

// ------------------------------------------------------------------- run

namespace {
// Labels and hints return nothing to the caller, which is why CheckConfig lets them go without a
// name.
bool GivesAnswer(TComponentType AType) { return AType != ctLabel && AType != ctHint; }

// Runs before the window is created, so a faulty list throws without anything having been shown.
// Names given to labels and hints are checked as well, because they too become component names.
void CheckConfig(const TDialogComponents& AConfig) {
  QSet<QString> names;
  for (const TBaseDialogComponent* c : AConfig) {
    if (!c) throw EDialogParamsError(QStringLiteral("Pusty element konfiguracji dialogu"));
    if (c->Name().isEmpty()) {
      if (GivesAnswer(c->CmpType))
        throw EDialogParamsError(QStringLiteral("Pole dialogu bez nazwy: %1").arg(c->Caption));
      continue;
    }
    if (!IsValidIdent(c->Name()))
      throw EDialogParamsError(QStringLiteral("Niepoprawna nazwa pola dialogu: %1").arg(c->Name()));
    // Component names ignore letter case, so "Date" and "DATE" count as the same name.
    const QString key = c->Name().toUpper();
    if (names.contains(key))
      throw EDialogParamsError(QStringLiteral("Nazwa pola dialogu się powtarza: %1").arg(c->Name()));
    names.insert(key);
  }
}

// Frees the window however GetParams is left.
struct TFormGuard {
  TfrmDialogMultiType* Form = nullptr;
  // Runs on an exception as well as on return. The answers hold copies of the values, so they
  // outlive the window.
  ~TFormGuard() {
    if (Form) Form->Free();
  }
};
}  // namespace

std::unique_ptr<TDialogMultiParams> TDialogMultiType::GetParams(const QString& ADialogText,
                                                               const TDialogComponents& AConfig,
                                                               const QString& AOKCaption,
                                                               const QString& ACancelCaption) {
  CheckConfig(AConfig);
  TFormGuard guard;
  // Made without an owner, so the guard alone is responsible for freeing it.
  guard.Form = Make<TfrmDialogMultiType>(nullptr);
  TfrmDialogMultiType* f = guard.Form;
  // An empty text leaves the default heading from AfterConstruction in place.
  if (!ADialogText.isEmpty()) f->headerCaption->SetCaption(ADialogText);
  f->bbOK->SetCaption(AOKCaption);
  f->bbCancel->SetCaption(ACancelCaption);
  f->bbCancel->SetVisible(!ACancelCaption.isEmpty());
  // Without a Cancel caption the button is hidden and OK moves into its place at the right edge.
  if (ACancelCaption.isEmpty()) f->bbOK->SetLeft(f->bbCancel->Left());
  // The label column is the widest labelled caption plus 50: captions of 40 and 70 pixels give
  // 120. It needs a pass of its own, because BuildField places each control by the final width;
  // with no labelled field it stays 0.
  f->FMaxLabel = 0;
  for (const TBaseDialogComponent* c : AConfig)
    if (c->HasLabel) f->FMaxLabel = std::max(f->FMaxLabel, f->Canvas().TextWidth(c->Caption) + 50);
  for (TBaseDialogComponent* c : AConfig) f->BuildField(c);
  f->SetHeight(f->Height() + 10);
  const int result = f->ShowModal();

  auto answers = std::make_unique<TDialogMultiParams>();
  // The answers are collected after a cancel too, so the caller has to look at isOK before using
  // them.
  answers->isOK = result == mrOk;
  for (int i = 0; i < f->pMain->ComponentCount(); ++i) {
    TComponent* comp = f->pMain->Components(i);
    auto* ctl = dynamic_cast<TControl*>(comp);
    if (!ctl) continue;
    std::unique_ptr<TDialogParams> answer;
    // The more special classes are tested before TLigEdit, so that one built upon it is not read
    // as plain text; keep that order when adding a kind. A control that fits none of the tests
    // gives no answer and is left out.
    if (dynamic_cast<TLigComboBox*>(ctl)) answer = TComboDialogParams::GetDialogParams(ctl);
    else if (dynamic_cast<TLigRadioButton*>(ctl)) answer = TRadioDialogParams::GetDialogParams(ctl);
    else if (dynamic_cast<TLigFilter*>(ctl)) answer = TFilterDialogParams::GetDialogParams(ctl);
    else if (dynamic_cast<TLigDatePicker*>(ctl)) answer = TDateDialogParams::GetDialogParams(ctl);
    else if (dynamic_cast<TLigEdit*>(ctl)) answer = TEditDialogParams::GetDialogParams(ctl);
    else if (dynamic_cast<TLigCheckBox*>(ctl)) answer = TCheckBoxDialogParams::GetDialogParams(ctl);
    // CheckConfig has ruled out repeated names, so Add does not throw here for fields built from
    // the list.
    if (answer) answers->Add(comp->Name(), std::move(answer));
  }
  return answers;
}
