/*
 * Builds the window in which an announcement is composed, and turns its controls into a
 * TAnnoucement that goes to the message store. AfterConstruction creates the controls, fills the
 * combos and brings them into a first consistent state; after that, the change handlers keep the
 * dependent combos and the remembered keys in step. Send validates, collects the data through
 * MakeAnnoucement, stores it and puts it into the shared box, while CloneAnnoucement goes the
 * other way and loads the controls from a box item. FInternal is shared by the handlers: while it
 * is true, changes made by code are not treated as choices of the user. It is a plain flag and not
 * a counter, so a method that lowers it at its end also lowers it for its caller.
 */
#include "messaging/InternalMessages.Annoucement.h"

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigMemo.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/DataModel.TableDictionary.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "messaging/InternalMessages.Message.h"
#include "messaging/MsgSignature.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PageControl.h"
#include "security/taUser.h"
#include "shell/tools/taTools_Fillers.h"
#include "students/numbering/Tools.Common.h"

namespace Messaging {

namespace {

const QString kZero = QStringLiteral("0");
// The key "-1" stands for no restriction: it is the key of the "Wszystkie" preference and the
// value kept for the profile, which has no combo here.
const QString kAny = QStringLiteral("-1");

// A key of a combo as a number; 0 for a key that is no number.
int KeyNumber(const TLigComboBox* ACombo) {
  // The key "-1" parses and comes back as -1; only text that is no number gives 0.
  // VectorCombosCascade has its own conversion, which gives -1 for such text.
  bool ok = false;
  const int n = ACombo->SelectedKey().trimmed().toInt(&ok);
  return ok ? n : 0;
}

// A text of the audience description: ":" and ";" separate its items where
// the portal reads them, so they become blanks inside an item.
QString DescriptionItem(const QString& AText) {
  // Blanks replace the separators one for one, so "A: b;c" becomes "A  b c" and the item still
  // counts as one when the description is split at ":".
  QString s = AText.trimmed();
  s.replace(QLatin1Char(':'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
  return s;
}

}  // namespace

QString AudienceKindName(int AKind) {
  // The names are spelled without Polish letters, unlike the combo entries in FillCombos. They
  // have to match those of AudienceName in the store, which fills the same Recipient field when
  // announcements are read back.
  switch (AKind) {
    case kAudienceKindStudents: return QStringLiteral("Studenci");
    case kAudienceKindTeachers: return QStringLiteral("Prowadzacy");
    case kAudienceKindCandidates: return QStringLiteral("Kandydaci");
    default: return QString();
  }
}

TfrmInternalMessagesAnnoucement::TfrmInternalMessagesAnnoucement(TComponent* AOwner) : TLigForm(AOwner) {
  // The keys start at "0" and hold that only until the first VectorCombosCascade, run from
  // AfterConstruction, replaces them with what the combos show.
  for (QString* k : {&FKeys.Unv, &FKeys.Fac, &FKeys.Mjr, &FKeys.Spc, &FKeys.Spz, &FKeys.Branch, &FKeys.STyp,
                     &FKeys.SSys, &FKeys.Profile})
    *k = kZero;
}

TfrmInternalMessagesAnnoucement::~TfrmInternalMessagesAnnoucement() = default;

// The controls exist only after this has run, so every method that touches a combo, an edit or a
// memo, CloneAnnoucement among them, must be called later. LoadBox merely keeps pointers and does
// not depend on it.
void TfrmInternalMessagesAnnoucement::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmInternalMessagesAnnoucement"));
  SetCaption(QStringLiteral("Wiadomości wewnętrzne"));
  Position = poMainFormCenter;
  SetBounds(0, 0, 900, 660);

  pTop = PlaceControl<TLigPanel>(this, this, "pTop", 0, 0, 900, 330);
  pTop->SetAlign(alTop);
  pTop->SetCaption(QStringLiteral("Tworzenie ogłoszenia (wiadomość globalna)"));
  pAudience = PlaceControl<TLigPanel>(this, pTop, "pAudience", 4, 4, 892, 210);
  pAudience->SetCaption(QStringLiteral("Zdefiniuj odbiorców ogłoszenia:"));

  // Creates one audience combo and stores it in the member passed by reference. Its change handler
  // is wrapped so that it stays silent while FInternal is up; otherwise filling or selecting from
  // code would start the cascades.
  const auto combo = [this](const char* AName, const char* ACaption, int ALeft, int ATop, TLigComboBox*& ATarget,
                            std::function<void()> AChange) {
    auto* c = PlaceControl<TLigComboBox>(this, pAudience, AName, ALeft, ATop, 300, 21);
    c->SetCaption(QString::fromUtf8(ACaption));
    c->SetCtX(100);
    c->NotNull = true;
    c->OnChange = [this, change = std::move(AChange)](TObject*) {
      if (!FInternal) change();
    };
    ATarget = c;
  };
  const auto vector = [this] { VectorCombosChange(); };
  const auto didactic = [this] { DidacticCombosChange(); };
  combo("ocbRecipient", "Odbiorca :", 4, 24, ocbRecipient, [this] { RecipientChange(); });
  combo("ocbUnv", "Uczelnia :", 4, 50, ocbUnv, vector);
  combo("ocbFac", "Wydział :", 4, 76, ocbFac, vector);
  combo("ocbMjr", "Kierunek :", 4, 102, ocbMjr, vector);
  combo("ocbSpc", "Specjalność :", 4, 128, ocbSpc, vector);
  combo("ocbSpz", "Specjaliz. :", 4, 154, ocbSpz, vector);
  // The branch serves both students and teachers, so its handler looks at the recipient to decide
  // which group of combos has to follow the change.
  combo("ocbBranch", "Filia :", 460, 24, ocbBranch, [this] {
    if (ocbRecipient->iKey() == kAudienceKindStudents)
      VectorCombosChange();
    else
      DidacticCombosChange();
  });
  combo("ocbStyp", "Dyplom :", 460, 50, ocbStyp, vector);
  combo("ocbSsys", "Syst. stud. :", 460, 76, ocbSsys, vector);
  // No other combo depends on the semester, so its handler is empty; the value is read when the
  // announcement is made.
  combo("ocbSemno", "Semestr. :", 460, 102, ocbSemno, [] {});
  combo("ocbDUnv", "Uczelnia :", 460, 128, ocbDUnv, didactic);
  combo("ocbDFac", "Wydział :", 460, 154, ocbDFac, didactic);
  combo("ocbDIns", "Instytut :", 460, 180, ocbDIns, didactic);
  combo("ocbPreference", "Preferencja :", 4, 180, ocbPreference, [this] { PreferenceChange(); });
  // The lambda above sets NotNull for each combo, so these two exceptions have to come after the
  // combos are created.
  ocbSemno->NotNull = false;
  ocbMjr->NotNull = false;

  // The combo is captured by value, as a pointer, so the combos must be created before these
  // calls. The button is two pixels higher than the combo and starts one above it: for a combo at
  // 50 to 71 the button covers 49 to 72.
  const auto clear = [this](const char* AName, int ATop, TLigComboBox* ACombo, TLigBitBtn*& ATarget) {
    auto* b = PlaceControl<TLigBitBtn>(this, pAudience, AName, 408, ATop - 1, 46, 23);
    b->SetCaption(QStringLiteral("Wyczyść"));
    b->OnClick = [this, ACombo](TObject*) { ClearCombo(ACombo); };
    ATarget = b;
  };
  clear("btnClearUnv", 50, ocbUnv, btnClearUnv);
  clear("btnClearFac", 76, ocbFac, btnClearFac);
  clear("btnClearMjr", 102, ocbMjr, btnClearMjr);
  clear("btnClearSpc", 128, ocbSpc, btnClearSpc);
  clear("btnClearSpz", 154, ocbSpz, btnClearSpz);

  eTitle = PlaceControl<TLigEdit>(this, pTop, "eTitle", 104, 220, 560, 22);
  eTitle->SetCaption(QStringLiteral("Temat :"));
  eTitle->SetRequired(true);
  eTitle->SetMaxLength(255);
  eTitleEN = PlaceControl<TLigEdit>(this, pTop, "eTitleEN", 104, 246, 560, 22);
  eTitleEN->SetCaption(QStringLiteral("Temat ang :"));
  eTitleEN->SetMaxLength(255);
  dtpExpire = PlaceControl<TLigDatePicker>(this, pTop, "dtpExpire", 104, 272, 120, 22);
  dtpExpire->SetCaption(QStringLiteral("Wygasa :"));
  chbExpire = PlaceControl<TLigCheckBox>(this, pTop, "chbExpire", 230, 274, 20, 20);
  chbExpire->OnClick = [this](TObject*) { chbExpireClick(); };
  chbReadRequired = PlaceControl<TLigCheckBox>(this, pTop, "chbReadRequired", 280, 274, 180, 20);
  chbReadRequired->SetCaption(QStringLiteral("Odczyt wymagany"));
  frameSignature = PlaceControl<TframeMsgSignature>(this, pTop, "frameSignature", 60, 298, 420, 30);

  pcBodies = PlaceControl<TPageControl>(this, this, "pcBodies", 0, 330, 900, 290);
  pcBodies->SetAlign(alClient);
  const auto page = [this](const char* AName, const char* ACaption, const char* AMemo, TLigMemo*& ATarget) {
    auto* t = Make<TTabSheet>(this);
    t->SetName(QLatin1String(AName));
    t->SetPageControl(pcBodies);
    t->SetCaption(QString::fromUtf8(ACaption));
    auto* m = PlaceControl<TLigMemo>(this, t, AMemo, 0, 0, 890, 260);
    m->SetAlign(alClient);
    m->SetMaxLength(2047);
    m->SetWordWrap(true);
    ATarget = m;
  };
  page("tsBody", "Język polski", "mBody", mBody);
  page("tsBodyEN", "Język angielski", "mBodyEN", mBodyEN);
  pcBodies->SetActivePageIndex(0);

  auto* pButtons = PlaceControl<TLigPanel>(this, this, "pButtons", 0, 620, 900, 40);
  pButtons->SetAlign(alBottom);
  btnSend = PlaceControl<TLigBitBtn>(this, pButtons, "btnSend", 680, 4, 100, 31);
  btnSend->SetCaption(QStringLiteral("Wyślij"));
  // The send button gets no ModalResult, unlike the cancel button below. Send sets the window's
  // result itself, so a failed validation leaves the window open with its texts.
  btnSend->OnClick = [this](TObject*) { Send(); };
  btnCancel = PlaceControl<TLigBitBtn>(this, pButtons, "btnCancel", 790, 4, 100, 31);
  btnCancel->SetCaption(QStringLiteral("Odrzuć"));
  btnCancel->Cancel = true;
  btnCancel->ModalResult = mrCancel;

  // The lists must be filled before anything is selected in them. RecipientChange then sets which
  // combos are enabled for students, the kind the window starts with.
  FillCombos();
  ocbRecipient->SelectItemByKey(kAudienceKindStudents);
  RecipientChange();
  dtpExpire->SetDate(Date());
  chbExpire->SetChecked(false);
  dtpExpire->SetEnabled(false);
  frameSignature->DoCreate();
  FInternal = true;
  ocbUnv->SelectItemByKey(kZero);
  FInternal = false;
  // The cascade raises and lowers FInternal on its own, so it is called with the flag already down
  // and leaves it down.
  VectorCombosCascade();
}

void TfrmInternalMessagesAnnoucement::FillCombos() {
  // Held up during the whole filling, so that no change handler runs while some of the lists are
  // still empty.
  FInternal = true;
  ocbRecipient->AddItem(QStringLiteral("Studenci"), QString::number(kAudienceKindStudents));
  ocbRecipient->AddItem(QStringLiteral("Prowadzący"), QString::number(kAudienceKindTeachers));
  ocbRecipient->AddItem(QStringLiteral("Kandydaci"), QString::number(kAudienceKindCandidates));
  // Without the majors dictionary the five study combos stay empty and the rest of the window is
  // still filled.
  if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary()) {
    // The university list is the only one of the five without a zero entry. ClearCombo relies on
    // this difference: the other levels go back to their zero entry, the university is left
    // without a choice.
    TOOL_FillCombo(ocbUnv, majors->UnvIDs(WithoutZero, AllEntries, 0), majors->UnvNames(WithoutZero, AllEntries, 0),
                   -1);
    TOOL_FillCombo(ocbFac, majors->FacIDs(WithZero, AllEntries, 0), majors->FacNames(WithZero, AllEntries, 0), -1);
    TOOL_FillCombo(ocbMjr, majors->MjrIDs(WithZero, AllEntries, 0), majors->MjrNames(WithZero, AllEntries, 0), -1);
    TOOL_FillCombo(ocbSpc, majors->SpcIDs(WithZero, AllEntries, 0), majors->SpcNames(WithZero, AllEntries, 0), -1);
    TOOL_FillCombo(ocbSpz, majors->SpzIDs(WithZero, AllEntries, 0), majors->SpzNames(WithZero, AllEntries, 0), -1);
  }
  TOOL_FillComboFromDictionary(ocbBranch, QStringLiteral("DIC_BRANCH"), false, false, false, QString(), QString(), -1);
  TOOL_FillComboFromDictionary(ocbStyp, QStringLiteral("DIC_STYP"), false, false, false, QString(), QString(), -1);
  TOOL_FillComboFromDictionary(ocbSsys, QStringLiteral("DIC_SSYS"), false, false, false, QString(), QString(), -1);
  TOOL_FillComboFromGenericDic(ocbSemno, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEMNO")), false,
                               false, false, QString(), QString(), -1);
  // Only the didactic universities are filled here. The faculty and institute combos are handed on
  // in DidacticCombosChange, which works from the choice above them.
  FillDidUniversities(ocbDUnv);
  ocbDUnv->SetItemIndex(-1);
  // This entry stands first and has a negative key, which PreferenceChange takes as no particular
  // registration major.
  ocbPreference->AddItem(QStringLiteral("Wszystkie"), kAny);
  if (auto* reg = TTDictionary::GetTDicRegMajors()) {
    const QStringList ids = reg->IDX().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList names = reg->Names().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Ids and names come as two parallel texts, paired by position; the loop ends with the shorter
    // one, so no index runs past a list.
    for (int i = 0; i < ids.size() && i < names.size(); ++i) ocbPreference->AddItem(names[i], ids[i]);
  }
  NumberDuplicateItems(*ocbPreference);
  ocbPreference->SetItemIndex(-1);
  FInternal = false;
}

void TfrmInternalMessagesAnnoucement::LoadBox(TAnnoucementBox* AAnnoucementBox, IInternalMessagesDB* AIMDB) {
  // Both pointers may stay null. Without a store, Send creates one of its own; without a box, Send
  // stores the announcement but inserts it nowhere, and CloneAnnoucement does nothing. Both
  // objects must outlive their use by this window.
  FAnnoucementBox = AAnnoucementBox;
  FIMDB = AIMDB;
}

void TfrmInternalMessagesAnnoucement::RecipientChange() {
  // Only the enabled state changes here for teachers and candidates; the choices stay in the
  // combos. For candidates this matters, because PreferenceChange writes the vector of the chosen
  // major into the disabled study combos and MakeAnnoucement reads it from there.
  const int kind = ocbRecipient->iKey();
  const bool students = kind == kAudienceKindStudents, teachers = kind == kAudienceKindTeachers;
  for (TLigComboBox* c : {ocbUnv, ocbFac, ocbMjr, ocbSpc, ocbSpz, ocbStyp, ocbSsys, ocbSemno}) c->SetEnabled(students);
  for (TLigBitBtn* b : {btnClearUnv, btnClearFac, btnClearMjr, btnClearSpc, btnClearSpz}) b->SetEnabled(students);
  for (TLigComboBox* c : {ocbDUnv, ocbDFac, ocbDIns}) c->SetEnabled(teachers);
  ocbPreference->SetEnabled(kind == kAudienceKindCandidates);
  ocbBranch->SetEnabled(kind != kAudienceKindCandidates);
  // Back to students, the lower levels follow what is chosen above them.
  if (students) VectorCombosCascade();
}

namespace {

// The study-vector combos of the window as the cascade sees them.
struct TStudyComboSet {
  // The order of these members is the order of the initialiser in VectorCombosChange. They all
  // have one type, so a swapped pair would compile and hand over the wrong levels.
  TLigVectorCombo Unv, Fac, Mjr, Spc, Spz, Branch, STyp, SSys;
  // The result points into this object, so the set must live at least as long as the combos are
  // used. VectorCombosChange keeps it in a local variable for that reason.
  TVectorCombos Combos() {
    TVectorCombos c;
    c.Unv = &Unv;
    c.Fac = &Fac;
    c.Mjr = &Mjr;
    c.Spc = &Spc;
    c.Spz = &Spz;
    c.Branch = &Branch;
    c.STyp = &STyp;
    c.SSys = &SSys;
    return c;
  }
};

}  // namespace

void TfrmInternalMessagesAnnoucement::VectorCombosChange() {
  // The method is public and also called directly, so it checks the flag itself besides the check
  // in the handler wrapper.
  if (FInternal) return;
  FInternal = true;
  TStudyComboSet set{TLigVectorCombo(ocbUnv),    TLigVectorCombo(ocbFac),  TLigVectorCombo(ocbMjr),
                     TLigVectorCombo(ocbSpc),    TLigVectorCombo(ocbSpz),  TLigVectorCombo(ocbBranch),
                     TLigVectorCombo(ocbStyp),   TLigVectorCombo(ocbSsys)};
  // FKeys goes in with the keys remembered from the previous state. The cascade that follows
  // writes them anew from the combos, so they match the window again before the next change.
  TOOL_EwdVectorCombosChange(set.Combos(), FKeys, false, false);
  FInternal = false;
  // The levels below a change are enabled as far as the choice above them
  // reaches.
  VectorCombosCascade();
}

void TfrmInternalMessagesAnnoucement::DidacticCombosChange() {
  if (FInternal) return;
  FInternal = true;
  TLigVectorCombo unv(ocbDUnv), fac(ocbDFac), ins(ocbDIns);
  // The didactic levels have their own remembered keys in FDidKeys, and the study cascade does not
  // touch them.
  TOOL_DidUnitCombosChange(&unv, &fac, &ins, FDidKeys);
  FInternal = false;
}

void TfrmInternalMessagesAnnoucement::SelectVector(const TStudyVector& AVector) {
  // All eight combos are set under the flag, so no level reacts to a half-set vector. The cascade
  // is left to the caller: CloneAnnoucement runs it for students, PreferenceChange does not.
  FInternal = true;
  const auto select = [](TLigComboBox* ACombo, int AKey) {
    ACombo->SelectItemByKey(AKey);
    // A key that is not in the list must not leave the former choice standing, so the selection is
    // checked afterwards. If the vector asks for 12 and the combo does not report "12", it ends
    // without a choice.
    if (ACombo->SelectedKey() != QString::number(AKey)) ACombo->SetItemIndex(-1);
  };
  select(ocbUnv, AVector.FUniversity);
  select(ocbBranch, AVector.FBranch);
  select(ocbFac, AVector.FFaculty);
  select(ocbMjr, AVector.FMajor);
  select(ocbSpc, AVector.FSpeciality);
  select(ocbSpz, AVector.FSpecialization);
  select(ocbSsys, AVector.FStudySystem);
  select(ocbStyp, AVector.FStudyType);
  FInternal = false;
}

void TfrmInternalMessagesAnnoucement::PreferenceChange() {
  if (FInternal) return;
  TStudyVector v;
  const int key = ocbPreference->iKey();
  auto* reg = TTDictionary::GetTDicRegMajors();
  // The "Wszystkie" entry has the key -1 and ends here, as does a missing dictionary. The vector
  // is then cleared and only its university is set, to 1.
  if (key < 0 || !reg) {
    v.Clear();
    v.FUniversity = 1;
  } else {
    v = reg->GetVectorByNumber(key);
  }
  SelectVector(v);
}

void TfrmInternalMessagesAnnoucement::ClearCombo(TLigComboBox* ACombo) {
  // The flag keeps the selection from running VectorCombosChange; the cascade is called once,
  // after the level has its final state.
  FInternal = true;
  ACombo->SelectItemByKey(kZero);
  // A list without the zero entry (the universities) is left without a choice.
  if (ACombo->SelectedKey() != kZero) ACombo->SetItemIndex(-1);
  FInternal = false;
  VectorCombosCascade();
}

// Opens the study combos one level at a time. It finds the first level without a set key, opens it
// for a choice, and empties and disables the levels of the same group below it. With university
// and faculty set but no major, the major opens, speciality and specialization close, and the Mjr,
// Spc and Spz keys become "-1".
void TfrmInternalMessagesAnnoucement::VectorCombosCascade() {
  // Ties a combo to its element of the study vector, so that both are reset together through the
  // member pointer.
  struct TLevel {
    TLigComboBox* Combo;
    std::int32_t TStudyVector::*Element;
  };
  // The order of the entries is the order of dependence: each level is closed when one above it
  // has no choice.
  const TLevel upper[] = {{ocbUnv, &TStudyVector::FUniversity},
                          {ocbFac, &TStudyVector::FFaculty},
                          {ocbMjr, &TStudyVector::FMajor},
                          {ocbSpc, &TStudyVector::FSpeciality},
                          {ocbSpz, &TStudyVector::FSpecialization}};
  // The profile level has no combo here and is skipped.
  const TLevel lower[] = {{ocbBranch, &TStudyVector::FBranch},
                          {ocbStyp, &TStudyVector::FStudyType},
                          {ocbSsys, &TStudyVector::FStudySystem}};
  TStudyVector v;
  v.SetAny();
  // Text that is no number gives -1 here, the value of an open level, while KeyNumber gives 0 for
  // the announcement.
  const auto number = [](TLigComboBox* ACombo) {
    bool ok = false;
    const int n = ACombo->SelectedKey().trimmed().toInt(&ok);
    return ok ? n : -1;
  };
  // The elements are set from the university downwards, before the loops below take back the
  // levels that turn out to be open or closed.
  v.SetUniversity(number(ocbUnv));
  v.SetFaculty(number(ocbFac));
  v.SetMajor(number(ocbMjr));
  v.SetSpeciality(number(ocbSpc));
  v.SetSpecialization(number(ocbSpz));
  for (const TLevel& l : lower) v.*l.Element = number(l.Combo);

  FInternal = true;
  const auto close = [&v](const TLevel& ALevel) {
    ALevel.Combo->SetEnabled(false);
    ALevel.Combo->SetItemIndex(-1);
    v.*ALevel.Element = -1;
  };
  bool decided = false;
  for (int i = 0; i < 5 && !decided; ++i) {
    // KeyIsSet decides whether a level counts as chosen; the first one that does not ends the walk
    // through decided.
    if (KeyIsSet(upper[i].Combo->SelectedKey())) continue;
    decided = true;
    // The university's own combo keeps its state; a lower level opens for
    // a choice.
    if (i > 0) {
      // The level opens only when the recipient is students, so that a cascade run for another
      // kind cannot enable a combo that RecipientChange has disabled.
      upper[i].Combo->SetEnabled(ocbRecipient->iKey() == kAudienceKindStudents);
      upper[i].Combo->SetItemIndex(-1);
    }
    v.*upper[i].Element = -1;
    for (int j = i + 1; j < 5; ++j) close(upper[j]);
  }
  // This group is walked only when all five upper levels are set; otherwise decided is already
  // true and branch, diploma and study system keep their state. With a branch chosen and no
  // diploma, the diploma opens and the study system closes.
  for (int i = 0; i < 3 && !decided; ++i) {
    if (KeyIsSet(lower[i].Combo->SelectedKey())) continue;
    decided = true;
    if (i > 0) {
      lower[i].Combo->SetEnabled(ocbRecipient->iKey() == kAudienceKindStudents);
      lower[i].Combo->SetItemIndex(-1);
    }
    v.*lower[i].Element = -1;
    for (int j = i + 1; j < 3; ++j) close(lower[j]);
  }
  FInternal = false;
  // The remembered keys follow the vector.
  FKeys.Unv = QString::number(v.FUniversity);
  FKeys.Fac = QString::number(v.FFaculty);
  FKeys.Mjr = QString::number(v.FMajor);
  FKeys.Spc = QString::number(v.FSpeciality);
  FKeys.Spz = QString::number(v.FSpecialization);
  FKeys.Branch = QString::number(v.FBranch);
  FKeys.SSys = QString::number(v.FStudySystem);
  FKeys.STyp = QString::number(v.FStudyType);
  // No profile combo here: its element stays "any".
  FKeys.Profile = kAny;
}

void TfrmInternalMessagesAnnoucement::chbExpireClick() {
  // The date returns to today on ticking and on unticking, so an earlier pick is not kept. Today
  // still counts as active in SetExpireTime, which calls a date expired only when it lies before
  // today.
  dtpExpire->SetDate(Date());
  dtpExpire->SetEnabled(chbExpire->Checked());
}

QString TfrmInternalMessagesAnnoucement::AudienceDescription() const {
  // Each item brings its own ":", which is why the join at the end uses no separator. Recipient
  // "Studenci" and a faculty "A" alone give "Studenci:A:"; TAnnoucement::GetItemList skips the
  // empty part after the last colon.
  QStringList items;
  for (TLigComboBox* c : {ocbRecipient, ocbUnv, ocbBranch, ocbFac, ocbMjr, ocbSpc, ocbSpz, ocbStyp, ocbSsys, ocbSemno,
                          ocbDUnv, ocbDFac})
    if (KeyIsSet(c->SelectedKey())) items << DescriptionItem(c->GetItemByKey(c->SelectedKey())) + QLatin1Char(':');
  if (KeyIsSet(ocbDIns->SelectedKey())) items << DescriptionItem(ocbDIns->GetItemByKey(ocbDIns->SelectedKey()));
  return items.join(QString());
}

TAnnoucement TfrmInternalMessagesAnnoucement::MakeAnnoucement() const {
  TAnnoucement a;
  a.FRecipientType = ocbRecipient->iKey();
  a.CreateTime = TFunctions::GetServerTime();
  // The value -1 means that the announcement never expires: SetExpireTime derives the status from
  // it and SetAnnoucement then writes no expiry column.
  a.SetExpireTime(chbExpire->Checked() ? dtpExpire->Date() : TDateTime(-1.0));
  a.Title = eTitle->Text();
  // The Polish title is the default for the English one, and the Polish body likewise below, so
  // the English fields may be left blank.
  a.TitleEN = TextOrDefault(eTitleEN->Text(), a.Title);
  const TUser& user = CurrentUser();
  // A user code that is no number gives the sender ID 0.
  a.SenderID = user.sUserCode.trimmed().toInt();
  a.FSenderType = kSystemUser;
  a.Body = MarkersToLineBreaks(mBody->Text());
  a.BodyEN = MarkersToLineBreaks(TextOrDefault(mBodyEN->Text(), mBody->Text()));
  a.Sender = frameSignature->SignatureChosen()
                 ? frameSignature->ChosenText()
                 : StrAsSurname(user.FirstName) + QLatin1Char(' ') + StrAsSurname(user.SurName);
  a.Recipient = AudienceKindName(a.FRecipientType);
  TStudyVector& v = a.FRecipientVector;
  v.Clear();
  // The combos are read whether enabled or not, and a key that is no number is stored as 0.
  v.FUniversity = KeyNumber(ocbUnv);
  v.FFaculty = KeyNumber(ocbFac);
  v.FBranch = KeyNumber(ocbBranch);
  v.FMajor = KeyNumber(ocbMjr);
  v.FSpeciality = KeyNumber(ocbSpc);
  v.FSpecialization = KeyNumber(ocbSpz);
  v.FStudyType = KeyNumber(ocbStyp);
  v.FStudySystem = KeyNumber(ocbSsys);
  a.RecipientSemno = KeyNumber(ocbSemno);
  a.DidacticVector.Clear();
  a.DidacticVector.FUniversity = KeyNumber(ocbDUnv);
  a.DidacticVector.FFaculty = KeyNumber(ocbDFac);
  a.DidacticVector.FInstitute = KeyNumber(ocbDIns);
  a.ReadRequired = chbReadRequired->Checked();
  // The description leaves out the sender; SetAnnoucement puts the sender's name in front of it
  // when the header column is written.
  a.Header = AudienceDescription();
  return a;
}

bool TfrmInternalMessagesAnnoucement::Send() {
  // The check covers the controls of pTop, which include the audience panel; the two body memos
  // lie in pcBodies and are not part of it.
  if (!ValidateAllControls(pTop)) return false;
  // The announcement is created on the heap because the box takes it over after a successful
  // store. By then SetAnnoucement has written the new ID into it. It goes to index 0, in line with
  // GetAnnoucements, which reads the newest first.
  auto a = std::make_unique<TAnnoucement>(MakeAnnoucement());
  IInternalMessagesDB* store = FIMDB;
  if (!store) {
    // The window's own store is made on the first need and kept as a member, so the raw pointer
    // taken from it stays valid through the call.
    if (!FOwnIMDB) FOwnIMDB = std::make_unique<TInternalMessagesDB>();
    store = FOwnIMDB.get();
  }
  // A failed store leaves the box as it was; the server link has reported
  // the error.
  if (store->SetAnnoucement(*a) && FAnnoucementBox) FAnnoucementBox->Insert(0, std::move(a));
  SetModalResult(mrOk);
  return true;
}

void TfrmInternalMessagesAnnoucement::CloneAnnoucement(int AIndex) {
  if (!FAnnoucementBox || AIndex < 0 || AIndex >= FAnnoucementBox->Count()) return;
  // This is a reference into the box and not a copy, so bodies fetched below stay in the item and
  // a second clone needs no query.
  TAnnoucement& a = FAnnoucementBox->GetItem(AIndex);
  // GetAnnoucements does not select the bodies, so an item read from a list arrives with both
  // empty. When both are empty in the table as well, the query runs again at the next clone.
  if (a.Body.isEmpty() && a.BodyEN.isEmpty() && FIMDB) {
    const TAnnoucementBody b = FIMDB->GetAnnoucementBody(a.ID);
    a.Body = b.Body;
    a.BodyEN = b.BodyEN;
  }
  mBody->SetText(MarkersToLineBreaks(a.Body));
  mBodyEN->SetText(MarkersToLineBreaks(a.BodyEN));
  eTitle->SetText(a.Title);
  eTitleEN->SetText(a.TitleEN);
  // The expiry of the source is not taken over: the copy starts as never expiring, with the picker
  // set to today and disabled.
  chbExpire->SetChecked(false);
  dtpExpire->SetDate(Date());
  dtpExpire->SetEnabled(false);
  FInternal = true;
  ocbRecipient->SelectItemByKey(a.FRecipientType);
  FInternal = false;
  // This must come before SelectVector. For students it runs the cascade, which would empty levels
  // of a vector that had already been selected.
  RecipientChange();
  SelectVector(a.FRecipientVector);
  // SelectVector has lowered the flag at its end, so it is raised again for the next selections.
  FInternal = true;
  ocbSemno->SelectItemByKey(a.RecipientSemno);
  ocbDUnv->SelectItemByKey(a.DidacticVector.FUniversity);
  FInternal = false;
  // The didactic units are restored level by level, so that the call sees the university before
  // the faculty is selected, and the faculty before the institute. The flag has to be down each
  // time, because DidacticCombosChange returns at once while it is up.
  DidacticCombosChange();
  FInternal = true;
  ocbDFac->SelectItemByKey(a.DidacticVector.FFaculty);
  FInternal = false;
  DidacticCombosChange();
  FInternal = true;
  ocbDIns->SelectItemByKey(a.DidacticVector.FInstitute);
  FInternal = false;
  DidacticCombosChange();
  // Only students need the cascade; for candidates the combos keep the vector exactly as
  // SelectVector has set it.
  if (a.FRecipientType == kAudienceKindStudents) VectorCombosCascade();
  chbReadRequired->SetChecked(a.ReadRequired);
}

}  // namespace Messaging
