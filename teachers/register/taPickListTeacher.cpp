/*
 * Runs a modal window over the teacher grid and hands the choice to other windows through function
 * hooks. ShowModal clears the earlier choice, btnChooseClick records the new one, and
 * SelectedTeachers turns it into TTeacher objects that Names, Keys, Codes and Pick format. The
 * form owns those objects, so results must be read while it exists. The hooks at the end wrap this
 * sequence, and a static code shared by the windows lets the next one open on the teacher picked
 * last.
 */
#include "teachers/register/taPickListTeacher.h"

#include <QDate>
#include <QLocale>
#include <QScopeGuard>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "charges/ledger/taChargesMainList.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "middletier/DataModel.E.Teacher.h"
#include "platform/core/SysUtils.h"
#include "shell/login/taSplash.h"
#include "shell/tools/taTools_Grid.h"
#include "students/numbering/taEwdThesisList.h"
#include "students/operations/taEwdMonits.h"
#include "didactics/offer/taDidOfferAE.h"
#include "didactics/units/taDidUnitsList.h"
#include "teachers/register/taFrameTeachersList.h"

// Pairs keys with names by position; an unknown dictionary gives an empty list.
QList<QPair<QString, QString>> DictionaryKeysAndNames(const QString& ADictionary) {
  QList<QPair<QString, QString>> out;
  if (const auto d = TDicLibrary::Instance().GetDictionary(ADictionary)) {
    QStringList ids = d->IDs(WithoutZero, AllEntries).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Empty parts are kept here, so a blank name holds its place: names "A", "", "C" still line up
    // with keys 1, 2, 3. A missing name at the end becomes an empty string through value(i).
    QStringList names = d->Names(WithoutZero, AllEntries, false).split(QStringLiteral("\r\n"));
    for (int i = 0; i < ids.size(); ++i) out << qMakePair(ids[i], names.value(i));
  }
  return out;
}

// Returns a reference to one string that lives until the program ends: btnChooseClick writes it
// and AfterFirstRequest of a later window reads it.
QString& LastPickedTeacherCode() {
  static QString code;
  return code;
}

TfrmPickListTeacher::TfrmPickListTeacher(TComponent* AOwner) : TLigForm(AOwner) {}

// The form's own keys win; the frame is asked only when the form declines. The null test covers
// keys that arrive before AfterConstruction has made the frame.
bool TfrmPickListTeacher::IsShortCut(Word AKey, TShiftState AShift) {
  return TLigForm::IsShortCut(AKey, AShift) || (FrameTeachersList && FrameTeachersList->IsShortCut(AKey, AShift));
}

void TfrmPickListTeacher::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPickListTeacher"));
  SetCaption(QStringLiteral("Lista wyboru prowadzącego"));
  Position = poScreenCenter;
  SetBounds(0, 0, 1000, 600);
  ClearChoice();
  FrameTeachersList = Make<TFrameTeachersList>(this);
  FrameTeachersList->SetName(QStringLiteral("FrameTeachersList"));
  FrameTeachersList->SetParent(this);
  FrameTeachersList->SetAlign(alClient);
  FrameTeachersList->DoCreate(dtEwd, 0, true);
  TLigNav* nav = FrameTeachersList->LigNav;
  const TLigButtonSet hidden = NavBit(onbJumpUp) | NavBit(onbJumpDown) | NavBit(onbInsert) | NavBit(onbDelete) |
                               NavBit(onbEdit) | NavBit(onbPrint) | NavBit(onbDetails) | NavBit(onbTool);
  // Clears only the listed bits, so the navigator's other buttons keep the visibility the frame
  // gave them.
  nav->SetVisibleButtons(nav->VisibleButtons() & ~hidden);
  FrameTeachersList->SetPanelDetails(false);
  FrameTeachersList->bbEwdActions->SetVisible(false);
  FrameTeachersList->pButtons->SetVisible(false);
  FrameTeachersList->pCommunication->SetVisible(false);
  pPickButtons = PlaceControl<TLigPanel>(this, FrameTeachersList->pNavigator, "pPickButtons", 760, 2, 236, 36);
  pPickButtons->SetAlign(alRight);
  btnChoose = PlaceControl<TLigBitBtn>(this, pPickButtons, "btnChoose", 4, 2, 110, 31);
  btnChoose->SetCaption(QStringLiteral("&Wybierz"));
  btnChoose->OnClick = [this](TObject*) { btnChooseClick(); };
  btnCancel = PlaceControl<TLigBitBtn>(this, pPickButtons, "btnCancel", 120, 2, 110, 31);
  btnCancel->SetCaption(QStringLiteral("&Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) { btnCancelClick(); };
  TLigGrid* g = FrameTeachersList->gTeachers;
  // With several teachers allowed a double click does not close the window; only the button
  // confirms.
  g->OnDblClick = [this](TObject*) {
    if (!FMultiChoice) btnChooseClick();
  };
  g->OnSelectedRowsChanged = [this](TObject*) { btnChoose->SetEnabled(true); };
  g->OnAfterFirstRequest = [this](TObject*) { AfterFirstRequest(); };
  FrameTeachersList->ReloadConfig();
}

void TfrmPickListTeacher::BeforeDestruction() {
  FSelectedTeachers.reset();
  if (FrameTeachersList) FrameTeachersList->DoDestroy();
  TLigForm::BeforeDestruction();
}

// The state of "nothing chosen": 1=-1 is true for no row, so a query built on SelectionWhere
// without a choice finds nobody.
void TfrmPickListTeacher::ClearChoice() {
  Choosen = false;
  SelectionWhere = QStringLiteral("1=-1");
  SimpleCode = QStringLiteral("-1");
}

int TfrmPickListTeacher::ShowModal(bool AMultiChoice, bool ADefaultActual) {
  SetCaption(AMultiChoice ? QStringLiteral("Lista wyboru prowadzących") : QStringLiteral("Lista wyboru prowadzącego"));
  // Clearing before the window opens means that closing it in any way other than btnChooseClick
  // leaves Choosen false.
  ClearChoice();
  FMultiChoice = AMultiChoice;
  FrameTeachersList->SetDefaultActual(ADefaultActual);
  FrameTeachersList->gTeachers->SetSelectingAllowed(AMultiChoice);
  btnChoose->SetEnabled(true);
  // The term comes from the frame's SEM to TMTO fields, so a caller must set them before this call
  // for the label to show them.
  if (FrameTeachersList->PanelGPI()) FrameTeachersList->lFreeTerm->SetCaption(FreeTermText());
  return TLigForm::ShowModal();
}

void TfrmPickListTeacher::DoShow() {
  TLigForm::DoShow();
  // PrepareFilter also sets the grid's base condition, so it has to run even when the filter
  // controls are untouched.
  FrameTeachersList->gTeachers->SetSQL_Filter(FrameTeachersList->PrepareFilter());
  FrameTeachersList->FrameResize();
}

// Works once per form: the flag drops before the search below, so the grid requests which that
// search causes return at the top instead of starting it again.
void TfrmPickListTeacher::AfterFirstRequest() {
  if (!FFirstRequest) return;
  FFirstRequest = false;
  const QString code = LastPickedTeacherCode().trimmed();
  if (code.isEmpty()) return;
  TFrameTeachersList* f = FrameTeachersList;
  f->edtCode->SetText(code);
  QChar enter(13);
  // Hands Enter (character 13) to the edit's own key handler, so the remembered code is searched
  // just as if the user had typed it. The row is selected only after that.
  if (f->edtCode->OnKeyPress) f->edtCode->OnKeyPress(f->edtCode, enter);
  f->gTeachers->SelectRowWithKeyValues(code);
}

// Records the choice while the grid still stands on it. With no rows the click does nothing and
// the window stays open.
void TfrmPickListTeacher::btnChooseClick() {
  TLigGrid* g = FrameTeachersList->gTeachers;
  if (g->CachedRowsCurrent() <= 0) return;
  // Set for a single choice only; an ID that is not a number gives -1, the same value as no
  // choice.
  if (!FMultiChoice) SimpleCode = QString::number(StrToIntDef(g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(), -1));
  SelectionWhere = g->SQL_SelectionWhere();
  // The current row's code is remembered, also when several other rows are selected.
  LastPickedTeacherCode() = g->GetCurrentRowCell(QStringLiteral("CODE")).trimmed();
  Choosen = true;
  SetModalResult(mrOk);
}

void TfrmPickListTeacher::btnCancelClick() {
  ClearChoice();
  SetModalResult(mrCancel);
}

// Gives null without a choice or when the read fails, otherwise a list the form owns. The first
// successful call reads the database and later ones return the same objects, so Keys followed by
// Names costs one query.
const std::vector<std::unique_ptr<TTeacher>>* TfrmPickListTeacher::SelectedTeachers() {
  if (!Choosen) return nullptr;
  if (FSelectedTeachers) return FSelectedTeachers.get();
  TLigGrid* g = FrameTeachersList->gTeachers;
  // Without a selection the current row is the choice.
  std::unique_ptr<TDbTable> rows;
  // Both branches must fetch the same columns, because the loop below reads them by name whichever
  // one ran.
  if (g->IsAnyRowSelected())
    rows = SelectionTable(g, QStringLiteral("T.ID"),
                          QStringLiteral("T.CODE,T.DEGREE,T.NAME,T.FORENAME,T.ENG,T.STATUS,T.REC_KIND,T.DUNV,T.DFAC,T.DINS"),
                          QStringLiteral("Odczyt danych..."), QStringLiteral("T.ID"), drmNormal, QString());
  else
    rows = SELECTToTable(QStringLiteral("ID18103001"), g->SQL_Table,
                         QStringLiteral("T.ID|T.CODE,T.DEGREE,T.NAME,T.FORENAME,T.ENG,T.STATUS,T.REC_KIND,T.DUNV,T.DFAC,T.DINS"),
                         SelectionWhere, QStringLiteral("T.ID"), tmFullTable);
  if (!rows) return nullptr;
  FSelectedTeachers = std::make_unique<std::vector<std::unique_ptr<TTeacher>>>();
  for (TDbRecord* r : *rows) {
    auto t = std::make_unique<TTeacher>();
    const auto number = [r](const char* AField) { return r->GetAsInteger(QString::fromLatin1(AField)); };
    t->ID = number("ID");
    t->Code = r->GetAsString(QStringLiteral("CODE")).trimmed();
    t->Degree = number("DEGREE");
    t->Name = r->GetAsString(QStringLiteral("NAME")).trimmed();
    t->Forename = StrAsSurname(r->GetAsString(QStringLiteral("FORENAME")).trimmed());
    t->Engagement = number("ENG");
    t->Status = number("STATUS");
    t->RecKind = number("REC_KIND");
    t->DidUnitVector.SetUniversity(number("DUNV"));
    t->DidUnitVector.SetFaculty(number("DFAC"));
    t->DidUnitVector.SetInstitute(number("DINS"));
    FSelectedTeachers->push_back(std::move(t));
  }
  return FSelectedTeachers.get();
}

// When all rows are selected a fixed text stands in for what could be a very long list. Otherwise
// forename "Abc" with name "Def" gives "A. Def", and several teachers are joined with a comma and
// a space.
QString TfrmPickListTeacher::Names() {
  if (FrameTeachersList->gTeachers->AllRowsSelected) return QStringLiteral("Wiele wartości");
  QStringList out;
  if (const auto* list = SelectedTeachers())
    for (const auto& t : *list) out << t->Forename.left(1) + QStringLiteral(". ") + t->Name;
  return out.join(QStringLiteral(", "));
}

// Gives the IDs as in "12,45", or an empty string without a choice, which the hooks take as
// failure.
QString TfrmPickListTeacher::Keys() {
  QStringList out;
  if (const auto* list = SelectedTeachers())
    for (const auto& t : *list) out << QString::number(t->ID);
  return out.join(u',');
}

// PickTeachersHook splits this text at the commas again, so a code must not contain one.
QString TfrmPickListTeacher::Codes() {
  QStringList out;
  if (const auto* list = SelectedTeachers())
    for (const auto& t : *list) out << t->Code;
  return out.join(u',');
}

// Dropping the cached list makes SelectedTeachers read anew after the next choice.
void TfrmPickListTeacher::Reset() {
  FrameTeachersList->gTeachers->DeselectAllRows();
  FSelectedTeachers.reset();
  Choosen = false;
}

// AText stays empty when the user cancels, since SelectedTeachers then gives null. An empty
// AFormats passes an empty format, as value(0) does not fail on a missing entry.
void TfrmPickListTeacher::Pick(const QStringList& AFormats, QString& AText, bool AMultipleChoice) {
  AText.clear();
  ShowModal(AMultipleChoice, false);
  const auto* list = SelectedTeachers();
  if (!list || list->empty()) return;
  AText = list->front()->GetTeacherFormatted(AFormats.value(0), nullptr, false);
}

TLigGrid* TfrmPickListTeacher::Grid() const { return FrameTeachersList ? FrameTeachersList->gTeachers : nullptr; }

// Builds the caption of the free-teachers term, led by the date if there is one and by the weekday
// if not. For example DOW 3, 08:00, 10:00 and PARITY 1 without a date give "środa 08:00 - 10:00";
// PARITY 2 adds that period's name in brackets.
QString TfrmPickListTeacher::FreeTermText() const {
  const TFrameTeachersList* f = FrameTeachersList;
  const int parity = StrToIntDef(f->PARITY.trimmed(), 1);
  const QString times = f->TMFROM + QStringLiteral(" - ") + f->TMTO;
  QString period;
  if (const auto d = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_UTSPERIOD")))
    period = d->GetByID(parity)->Name.trimmed();
  const QString date = f->UDATE.trimmed();
  // The date may arrive as the SQL word NULL in any letter case, which counts as no date, like an
  // empty text.
  const bool dated = !date.isEmpty() && date.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0;
  if (dated)
    return parity == 5 ? date + u' ' + times : date + u' ' + times + QStringLiteral(" (") + period + u')';
  // The weekday's long name: 1 Monday ... 7 Sunday (Qt counts alike).
  const int dow = StrToIntDef(f->DOW.trimmed(), 1);
  const QString day = dow >= 1 && dow <= 7 ? QLocale(QLocale::Polish).dayName(dow, QLocale::LongFormat) : QString();
  return parity == 1 ? day + u' ' + times : day + u' ' + times + QStringLiteral(" (") + period + u')';
}

// ---------------------------------------------------------------- hooks

namespace {

// The pick list shown; the work runs on it after a choice.
template <class F>
bool WithPick(TComponent* AOwner, bool AMulti, F AChosen) {
  auto* pick = Make<TfrmPickListTeacher>(AOwner);
  auto free = qScopeGuard([pick] { pick->Free(); });
  pick->ShowModal(AMulti, false);
  if (!pick->Choosen) return false;
  return AChosen(*pick);
}

// The registered pick list of the printout headers: one window a use.
class TTeacherPicklist : public IPicklist {
public:
  ~TTeacherPicklist() override {
    if (FPick) FPick->Free();
  }
  void Pick(const QStringList& AFormats, QString& AText, bool AMultipleChoice) override {
    // Made on first use and then kept, so its grid and filters carry over between picks. It has no
    // owner, which is why the destructor must free it.
    if (!FPick) FPick = Make<TfrmPickListTeacher>(nullptr);
    FPick->Pick(AFormats, AText, AMultipleChoice);
  }
  void Reset() override {
    if (FPick) FPick->Reset();
  }

private:
  TfrmPickListTeacher* FPick = nullptr;
};

}  // namespace

void InstallTeacherPickHooks() {
  PickTeachersHook = [](TComponent* AOwner, QStringList& ACodes) {
    return WithPick(AOwner, true, [&](TfrmPickListTeacher& APick) {
      ACodes = APick.Codes().split(u',', Qt::SkipEmptyParts);
      return !ACodes.isEmpty();
    });
  };
  // Calls PickTeachersHook at the time of use, so that hook has to stay installed as long as this
  // one does.
  UnitsListPicks().Teacher = [](QStringList& ACodes) { return PickTeachersHook(nullptr, ACodes); };
  PickTeacherHook = [](QString& ACode) {
    return WithPick(nullptr, false, [&](TfrmPickListTeacher& APick) {
      ACode = APick.Codes();
      return !ACode.isEmpty();
    });
  };
  PickTeachersByIdHook = [](TComponent* AOwner, QString& ANames, QString& AKeys) {
    return WithPick(AOwner, true, [&](TfrmPickListTeacher& APick) {
      AKeys = APick.Keys();
      ANames = APick.Names();
      return !AKeys.isEmpty();
    });
  };
  OperationTeacherPickHook = [](TComponent* AOwner, QString& ACode) {
    return WithPick(AOwner, false, [&](TfrmPickListTeacher& APick) {
      ACode = APick.Codes();
      return !ACode.isEmpty();
    });
  };
  InstallChooseTeachersHook();
  // The charges windows list the teachers with their bank accounts.
  ChargesTeachersFrameHook = [](TComponent* AOwner, TWinControl* APanel) {
    auto* frame = Make<TFrameTeachersList>(AOwner);
    frame->SetName(QStringLiteral("FrameTeachersList"));
    frame->SetParent(APanel);
    frame->SetAlign(alClient);
    // Unlike the pick list, this frame shows bank accounts and does not ignore REC_KIND.
    frame->DoCreate(dtBankAccounts, 0, false);
    frame->SetPanelDetails(true);
    frame->btnClose->SetVisible(false);
    frame->ReloadConfig();
    return frame->gTeachers;
  };
  // Only stores the registration; the factory is registered when the hook is called, and each
  // printout header pick list it makes has a window of its own.
  TeacherPickListHook = [] {
    RegisterPicklist(ptTeacher, [] { return std::make_unique<TTeacherPicklist>(); });
  };
}

// Clears the registering hook before the factory, so the hook cannot put the factory back.
// UnitsListPicks().Teacher goes before PickTeachersHook, which it calls.
void RemoveTeacherPickHooks() {
  TeacherPickListHook = nullptr;
  RegisterPicklist(ptTeacher, nullptr);
  ChargesTeachersFrameHook = nullptr;
  RemoveChooseTeachersHook();
  OperationTeacherPickHook = nullptr;
  PickTeacherHook = nullptr;
  PickTeachersByIdHook = nullptr;
  UnitsListPicks().Teacher = nullptr;
  PickTeachersHook = nullptr;
}
