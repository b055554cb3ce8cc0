/*
 * Gives a person a virtual bank account, either singly in an embedded frame or for a grid
 * selection in a dialog. Both sides pass a mode string, an account type and the student's columns
 * to MakeVAccArguments, which builds the code and kind handed to TOOL_AddVirtualAccount or refuses
 * with a message. In the frame, DoCreate picks the mode, ReadFromTable fills the types and
 * ShowAccount shows the stored number; the buttons merely queue an order in FVAccDefault, which
 * DoUpdate carries out on save. The dialog lists its types in DoShow and creates the accounts at
 * once, row by row, in btnExecuteClick.
 */
#include "charges/bank/taFrameVAcc.h"

#include <QDate>
#include <QScopeGuard>

#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "Components/grids/LigGrid.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "security/taUser.h"
#include "Components/monit/LibProgressBar.h"
#include "platform/core/SysUtils.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Finance.h"

namespace {

const QString NotAssigned = QStringLiteral("(nie przydzielono)");
const QString NoRowError = QStringLiteral("Błąd podczas pobierania danych o studencie!");
const QString AlbumWarning = QStringLiteral("Konto można nadać wyłącznie kandydatom z nadanym numerem albumu!");
const QString PeselWarning = QStringLiteral("Konto można nadać wyłącznie kandydatom z prawidłowym numerem PESEL!");

// A missing column, an empty value and text that is not a number all come back as 0, so callers
// that must tell "no value" apart test for 0 themselves, as with ALBUM.
int IntOf(const QMap<QString, QString>& ARow, const char* AName) {
  return ARow.value(QString::fromLatin1(AName)).trimmed().toInt();
}

// Pads with leading zeros but does not cut: Digits(42, 7) gives "0000042", while a value longer
// than AWidth keeps all its digits and lengthens the code.
QString Digits(long long AValue, int AWidth) { return QString::number(AValue).rightJustified(AWidth, u'0'); }

// In these modes the user chooses among the dictionary's account types; the other known modes work
// with one fixed key. The frame and the dialog both branch on this, and DoDestroy saves a default
// type just for these modes.
bool AccountTypesFromDictionary(const QString& AMode) {
  return AMode == QLatin1String("xr") || AMode == QLatin1String("vx") || AMode == QLatin1String("oq");
}

// The keys of DIC_ACCROLE as two digits and the names, archival ones too
// unless ANoArchival.
void AccountTypes(bool ANoArchival, QStringList& AKeys, QStringList& ANames) {
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00870040"), QStringLiteral("CD,NME,ARC"),
                                    QStringLiteral("DIC_ACCROLE"), QStringLiteral("CD >= 0"), QStringLiteral("IDX, CD"));
  // A failed select leaves both lists as they came, so the callers see no types rather than an
  // error.
  if (!rows) return;
  for (const QStringList& r : *rows) {
    if (ANoArchival && AP::DBToBool(r.value(2))) continue;
    // AKeys and ANames grow in step, and callers pair them by index. The padding turns a key "7"
    // into "07", the two-character form that mode "vx" puts at the front of its code.
    AKeys << r.value(0).trimmed().rightJustified(2, u'0');
    ANames << r.value(1).trimmed();
  }
}

// Reads one student's columns into a map keyed by column name. A non-numeric id, an empty field
// list, a failed select and an unknown id all give nullopt, which MakeVAccArguments receives as a
// null row.
std::optional<QMap<QString, QString>> StudentRow(const QString& AFields, const QString& AWhoID) {
  bool ok = false;
  // The id is parsed first, so the condition below is built from a number and not from the
  // caller's text.
  const long long id = AWhoID.trimmed().toLongLong(&ok);
  if (!ok || AFields.isEmpty()) return std::nullopt;
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00870041"), AFields, QStringLiteral("E_STUDENTS"),
                                    QStringLiteral("ID=%1").arg(id));
  if (!rows || rows->empty()) return std::nullopt;
  QMap<QString, QString> row;
  const QStringList names = AFields.split(u',');
  // Values are matched to names by position, so AFields must be a plain comma list without commas
  // inside an expression.
  for (int i = 0; i < names.size(); ++i) row[names[i].trimmed()] = rows->front().value(i);
  return row;
}

}  // namespace

// The E_STUDENTS columns that MakeVAccArguments reads in each mode; a column newly used there must
// be added here. An empty result means the mode needs no student row. Keep the lists free of
// spaces: btnExecuteClick uses the split names untrimmed as map keys.
QString VAccModeFields(const QString& AMode) {
  if (AMode == QLatin1String("xr")) return QStringLiteral("SSYS");
  if (AMode == QLatin1String("dq")) return QStringLiteral("MJR,SPC,SPZ");
  if (AMode == QLatin1String("zuh")) return QStringLiteral("ALBUM,FAC,SSYS");
  if (AMode == QLatin1String("yv")) return QStringLiteral("FAC,PESEL,START_DATE,STYP");
  if (AMode == QLatin1String("vx")) return QStringLiteral("ALBUM,MJR,SSYS");
  if (AMode == QLatin1String("bq")) return QStringLiteral("ALBUM,DEGNO,SSYS");
  return QString();
}

// Turns a mode and its inputs into the code, kind and school number for TOOL_AddVirtualAccount,
// without touching the database for the student itself. Each refusal returns early, and Ok is set
// just at the end, after the mode's branch has passed.
TVAccArguments MakeVAccArguments(const QString& AMode, const QString& AAccType, const QMap<QString, QString>* ARow,
                                 const QString& AAccID, const QString& AFacCode, const QString& AWhoID) {
  TVAccArguments a;
  a.SchoolNo = TSettings::StrDef(QStringLiteral("SCHOOLNO"), QString());
  // AError selects an error box over a warning in DoUpdate. AKeep leaves the create order queued,
  // which suits input the user can correct in the frame and save again, such as a code of the
  // wrong length.
  const auto refuse = [&](const QString& AText, bool AError, bool AKeep) {
    a.Message = AText;
    a.Error = AError;
    a.KeepPending = AKeep;
    return a;
  };
  // Mode "dq" has columns of its own yet is let through without a row; its branch then skips the
  // kind lookup. Past this check the branches that dereference ARow can rely on it.
  const bool needsRow = !VAccModeFields(AMode).isEmpty() && AMode != QLatin1String("dq");
  if (needsRow && !ARow) return refuse(NoRowError, true, false);
  if (AMode == QLatin1String("xr")) {
    a.Code = AAccType;
    a.Kind = AMode;
    // Any SSYS other than 1, including a blank one read as 0, takes the alternative school number.
    if (IntOf(*ARow, "SSYS") != 1) a.SchoolNo = TSettings::StrDef(QStringLiteral("SCHOOLNO_ALT"), QString());
  } else if (AMode == QLatin1String("tz")) {
    a.Code = AAccType;
    a.Kind = AMode;
  } else if (AMode == QLatin1String("dq")) {
    a.Code = AAccType;
    if (ARow) TOOL_VAccStudyTypeCode(IntOf(*ARow, "MJR"), IntOf(*ARow, "SPC"), IntOf(*ARow, "SPZ"), a.Kind);
  } else if (AMode == QLatin1String("vq")) {
    if (AAccID.size() != 12) return refuse(QStringLiteral("Niepoprawny kod rachunku - powinien mieć 12 cyfr!"), false, true);
    a.Code = AAccID;
    a.Kind = QStringLiteral("vq");
  } else if (AMode == QLatin1String("zuh")) {
    const int album = IntOf(*ARow, "ALBUM");
    if (album == 0) return refuse(AlbumWarning, false, false);
    int fac = IntOf(*ARow, "FAC"), ssys = IntOf(*ARow, "SSYS");
    TOOL_VAccMapKind(fac, ssys);
    // Twelve digits: album 7, SSYS 1, FAC 2 and a fixed "00". With 1234, 1 and 5 after the mapping
    // call this gives "000123410500".
    a.Code = Digits(album, 7) + Digits(ssys, 1) + Digits(fac, 2) + QStringLiteral("00");
    a.Kind = QStringLiteral("vq");
  } else if (AMode == QLatin1String("yv")) {
    const QString pesel = ARow->value(QStringLiteral("PESEL")).trimmed();
    if (pesel.size() != 11) return refuse(PeselWarning, false, false);
    // The degree stays 0 when the dictionary is unavailable or does not know the student's STYP.
    int degree = 0;
    if (const auto types = TPseudoDicLibrary::Instance().StudyTypeDictionary())
      if (const auto* t = types->GetByID(IntOf(*ARow, "STYP"))) degree = t->Degree;
    // The first ten characters keep the date and drop a time part. A blank or unreadable date is
    // passed on as TDateTime(0) instead of stopping the numbering.
    const QDate start = QDate::fromString(ARow->value(QStringLiteral("START_DATE")).trimmed().left(10),
                                          QStringLiteral("yyyy-MM-dd"));
    TOOL_VAccDegreeDigit(IntOf(*ARow, "FAC"), degree, pesel, a.Code,
                         start.isValid() ? TDateTime::FromQDate(start) : TDateTime(0));
    a.Kind = QStringLiteral("vq");
  } else if (AMode == QLatin1String("vx")) {
    // The two-character type is followed by SSYS 2, MJR 3 and ALBUM 5 digits. Type "03" with 1, 12
    // and 4321 gives "030101204321".
    a.Code = AAccType + Digits(IntOf(*ARow, "SSYS"), 2) + Digits(IntOf(*ARow, "MJR"), 3) +
             Digits(IntOf(*ARow, "ALBUM"), 5);
    a.Kind = QStringLiteral("vq");
  } else if (AMode == QLatin1String("bq")) {
    const int album = IntOf(*ARow, "ALBUM");
    if (album == 0) return refuse(AlbumWarning, false, false);
    a.Code = QString::number(IntOf(*ARow, "SSYS") == 3 ? 5 : 7) + Digits(IntOf(*ARow, "DEGNO"), 1) + Digits(album, 11);
    a.Kind = QStringLiteral("vq");
  } else if (AMode == QLatin1String("hq")) {
    // The person's own id becomes the code, so id 815 gives "000000000815" and no student columns
    // are needed.
    a.Code = Digits(AWhoID.trimmed().toLongLong(), 12);
    a.Kind = QStringLiteral("vq");
  } else {
    // This branch serves "oq" and also any mode not named above, so callers must reject unknown
    // modes beforehand: the frame does it through FKnownMode, the dialog by disabling its button.
    // The faculty code goes out as the kind.
    if (AFacCode.size() != 2)
      return refuse(QStringLiteral("Niepoprawny kod wydziału - powinien mieć 2 cyfry!"), false, true);
    bool number = false;
    AFacCode.toInt(&number);
    if (!number) return refuse(QStringLiteral("Niepoprawny kod wydziału!"), false, true);
    a.Code = AAccType;
    a.Kind = AFacCode;
  }
  a.Ok = true;
  return a;
}

// ------------------------------------------------------------------ frame

TFrameVAcc::TFrameVAcc(TComponent* AOwner) : TLigFrame(AOwner) {}

void TFrameVAcc::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 520, 90);
  ocbChargeType = PlaceControl<TLigComboBox>(this, this, "ocbChargeType", 4, 4, 300, 22);
  ocbChargeType->SetCaption(QStringLiteral("Konto do opłaty :"));
  ocbChargeType->SetCtX(110);
  ocbChargeType->OnChange = [this](TObject*) { ocbChargeTypeChange(); };
  oeVAccDefault = PlaceControl<TLigEdit>(this, this, "oeVAccDefault", 4, 30, 360, 22);
  oeVAccDefault->SetCaption(QStringLiteral("Numer rach. :"));
  oeVAccDefault->SetCtX(110);
  // The number is display text, set from the stored account or from the notices of the two
  // buttons; the user does not type it.
  oeVAccDefault->SetEnabled(false);
  btnVAccDefaultCreate = PlaceControl<TLigBitBtn>(this, this, "btnVAccDefaultCreate", 368, 28, 60, 26);
  btnVAccDefaultCreate->SetCaption(QStringLiteral("Nowe"));
  btnVAccDefaultCreate->OnClick = [this](TObject*) { btnVAccDefaultCreateClick(); };
  btnVAccDefaultDelete = PlaceControl<TLigBitBtn>(this, this, "btnVAccDefaultDelete", 432, 28, 60, 26);
  btnVAccDefaultDelete->SetCaption(QStringLiteral("Usuń"));
  btnVAccDefaultDelete->OnClick = [this](TObject*) { btnVAccDefaultDeleteClick(); };
  oeCode = PlaceControl<TLigEdit>(this, this, "oeCode", 4, 56, 150, 22);
  oeCode->SetCaption(QStringLiteral("Kod wydziału :"));
  oeCode->SetCtX(110);
  oeCode->SetMaxLength(2);
  oeAccID = PlaceControl<TLigEdit>(this, this, "oeAccID", 160, 56, 220, 22);
  oeAccID->SetCaption(QStringLiteral("ID rachunku :"));
  oeAccID->SetMaxLength(12);
  cbAccActive = PlaceControl<TLigCheckBox>(this, this, "cbAccActive", 390, 58, 100, 20);
  cbAccActive->SetCaption(QStringLiteral("Aktywne"));
  cbAccActive->OnClick = [this](TObject*) { cbAccActiveClick(); };
  // Both fields are also filled by code, so FFilling keeps those assignments from being reported
  // to the host as edits.
  for (TLigEdit* e : {oeCode, oeAccID})
    e->OnChange = [this](TObject*) {
      if (!FFilling) SetChanged();
    };
}

// Resets the frame to "no person" and fixes the working mode. It uses the controls, so
// AfterConstruction must have run, and it must precede ReadFromTable, which branches on mode. The
// host sets WhoID afterwards, since it is reset to "-1" here.
void TFrameVAcc::DoCreate() {
  FFilling = true;
  oeVAccDefault->SetText(QString());
  oeCode->SetText(QString());
  oeAccID->SetText(QString());
  cbAccActive->SetChecked(false);
  FFilling = false;
  WhoID = QStringLiteral("-1");
  FVAccDefault = 0;
  FModified = ACAModified = false;
  mode = TOOL_VAccMode();
  // Without a configured mode the frame works as "xr", with types from the dictionary.
  if (mode.isEmpty()) mode = QStringLiteral("xr");
}

// Meaningful while an item is selected; ShowAccount, DoUpdate and DoDestroy check ItemIndex before
// they use it.
QString TFrameVAcc::TypeKey() const { return ocbChargeType->SelectedKey(); }

void TFrameVAcc::SetChanged() {
  FModified = true;
  if (OnModified) OnModified(this);
}

// Rebuilds the type list and the visible fields for the mode, selects a type and lets ShowAccount
// load the account of WhoID, so WhoID must be set first.
void TFrameVAcc::ReadFromTable() {
  FFilling = true;
  // The guard clears FFilling on the early return for an unknown mode as well; left set, it would
  // silence the change handlers.
  auto done = qScopeGuard([this] { FFilling = false; });
  ocbChargeType->Clear();
  oeCode->SetVisible(false);
  oeAccID->SetVisible(false);
  cbAccActive->SetVisible(false);
  ocbChargeType->SetVisible(true);
  FKnownMode = true;
  // The single item is hidden but still selected below, so TypeKey and the ItemIndex checks work
  // the same as in modes with a visible list.
  const auto single = [this](const char* AKey) {
    ocbChargeType->AddItem(QStringLiteral("Def"), QString::fromLatin1(AKey));
    ocbChargeType->SetVisible(false);
  };
  if (AccountTypesFromDictionary(mode)) {
    QStringList keys, names;
    // Archival types are listed here, unlike in the dialog, so an account a person already holds
    // under such a type can still be shown.
    AccountTypes(false, keys, names);
    for (int i = 0; i < keys.size(); ++i) ocbChargeType->AddItem(names[i], keys[i]);
    if (mode == QLatin1String("oq")) oeCode->SetVisible(true);
  } else if (mode == QLatin1String("tz") || mode == QLatin1String("dq") || mode == QLatin1String("bq") ||
             mode == QLatin1String("hq")) {
    single("00");
  } else if (mode == QLatin1String("vq")) {
    single("**");
    oeAccID->SetVisible(true);
  } else if (mode == QLatin1String("zuh")) {
    single("**");
  } else if (mode == QLatin1String("yv")) {
    single("**");
    cbAccActive->SetVisible(true);
  } else {
    // DoUpdate tests this flag and refuses to save, which keeps an unknown mode out of
    // MakeVAccArguments.
    FKnownMode = false;
    MsgWarning(QStringLiteral("Nieznany tryb pracy modułu VAD!"));
    return;
  }
  ocbChargeType->SetItemIndex(ocbChargeType->Items().Count() > 0 ? 0 : -1);
  if (AccountTypesFromDictionary(mode) && ocbChargeType->Items().Count() > 0) {
    const auto rows = TOOL_SelectRows(QStringLiteral("ID00870042"), QStringLiteral("DEF_VACC_TYPE"),
                                      QStringLiteral("G_USERS"),
                                      QStringLiteral("CODE=%1").arg(CurrentUser().UserCode()));
    // Remembered so that DoDestroy can compare and write the user's default type just when the
    // selection differs.
    FDefType = rows && !rows->empty() ? rows->front().value(0).trimmed() : QString();
    if (!FDefType.isEmpty()) ocbChargeType->SelectItemByKey(FDefType);
  }
  ShowAccount();
}

// Loads the account for the selected type and sets the controls for one of three states: new
// person, account present, no account. It ends by dropping any queued order, so callers must ask
// the user or save before calling it.
void TFrameVAcc::ShowAccount() {
  FFilling = true;
  auto done = qScopeGuard([this] { FFilling = false; });
  const bool chosen = ocbChargeType->ItemIndex() >= 0;
  QString number;
  bool active = false;
  if (WhoID != QLatin1String("-1") && chosen) TOOL_GetVirtualAccount(TypeKey(), WhoID, active, number);
  if (WhoID == QLatin1String("-1")) {
    oeVAccDefault->SetText(NotAssigned);
    // A new person can already have an account ordered; the order waits in FVAccDefault. By the
    // time DoUpdate runs WhoID must hold the real id, because the row lookup and the creation use
    // it.
    btnVAccDefaultCreate->SetEnabled(true);
    btnVAccDefaultDelete->SetEnabled(false);
    cbAccActive->SetChecked(false);
    cbAccActive->SetEnabled(false);
  } else if (!number.isEmpty()) {
    oeVAccDefault->SetText(number);
    if (mode == QLatin1String("oq")) {
      // The faculty code is read back from characters 17 and 18 of the number and locked, as it is
      // already part of the account.
      oeCode->SetText(number.mid(16, 2));
      oeCode->SetEnabled(false);
    }
    if (mode == QLatin1String("vq")) {
      // The twelve characters from the 17th on are the account id, the part that was given as the
      // code on creation.
      oeAccID->SetText(number.mid(16, 12));
      oeAccID->SetEnabled(false);
    }
    btnVAccDefaultCreate->SetEnabled(false);
    btnVAccDefaultDelete->SetEnabled(true);
    cbAccActive->SetEnabled(true);
    cbAccActive->SetChecked(active);
  } else {
    oeVAccDefault->SetText(NotAssigned);
    if (mode == QLatin1String("oq")) {
      // The field gets a proposal derived from the student's studies. It stays editable, and stays
      // empty when the student's row is not found.
      QString code;
      if (const auto row = StudentRow(QStringLiteral("FAC,BRANCH,SSYS,MJR"), WhoID))
        TOOL_VAccStudyFormCode(IntOf(*row, "MJR"), IntOf(*row, "FAC"), IntOf(*row, "BRANCH"), code,
                               IntOf(*row, "SSYS"));
      oeCode->SetText(code);
      oeCode->SetEnabled(true);
    }
    if (mode == QLatin1String("vq")) {
      QString id;
      if (const auto row = StudentRow(QStringLiteral("ENR_SEM,ENR_CAND_NO,ALBUM"), WhoID)) {
        const QString cand = row->value(QStringLiteral("ENR_CAND_NO")).trimmed();
        // A candidate number gives "000", the third and fourth characters of ENR_SEM, "000" and
        // the number in four digits: "2024" and "57" make "000240000057". Without one, the album
        // number padded to 12 digits is proposed.
        if (!cand.isEmpty() && cand != QLatin1String("0"))
          id = QStringLiteral("000") + row->value(QStringLiteral("ENR_SEM")).trimmed().mid(2, 2) + QStringLiteral("000") +
               cand.rightJustified(4, u'0');
        else
          id = Digits(IntOf(*row, "ALBUM"), 12);
      }
      oeAccID->SetText(id);
      oeAccID->SetEnabled(true);
    }
    btnVAccDefaultCreate->SetEnabled(chosen);
    btnVAccDefaultDelete->SetEnabled(false);
    cbAccActive->SetChecked(false);
    cbAccActive->SetEnabled(false);
  }
  // The index is kept so that ocbChargeTypeChange can return to this type when the user declines
  // to lose queued changes.
  LChTValue = ocbChargeType->ItemIndex();
  FVAccDefault = 0;
  ACAModified = false;
}

// Carries out the queued order: 1 creates, -1 deletes, and 0 writes the active flag of an existing
// person's account. False means nothing was done: an unknown mode, no type selected or a refusal
// by MakeVAccArguments.
bool TFrameVAcc::DoUpdate() {
  if (!FKnownMode || ocbChargeType->ItemIndex() < 0) return false;
  const QString type = TypeKey();
  if (FVAccDefault == 1) {
    const auto row = StudentRow(VAccModeFields(mode), WhoID);
    const TVAccArguments a = MakeVAccArguments(mode, type, row ? &*row : nullptr, oeAccID->Text().trimmed(),
                                               oeCode->Text().trimmed(), WhoID);
    if (!a.Ok) {
      if (a.Error) MsgError(a.Message);
      else MsgWarning(a.Message);
      // A refusal the user can correct in the fields keeps the order for the next save; for the
      // others it is dropped, and the user has to press the button again.
      if (!a.KeepPending) FVAccDefault = 0;
      return false;
    }
    QString number;
    TOOL_AddVirtualAccount(type, a.Code, a.Kind, number, a.SchoolNo, WhoID);
    oeVAccDefault->SetText(number);
  } else if (FVAccDefault == -1) {
    if (TOOL_DeleteVirtualAccount(type, WhoID)) oeVAccDefault->SetText(NotAssigned);
    else MsgError(QStringLiteral("Nie powiodło się usunięcie konta wirtualnego!"));
  } else if (WhoID != QLatin1String("-1")) {
    // Runs on each save without a create or delete order, even if the box was not touched;
    // ACAModified is not consulted, and an untouched box still holds what ShowAccount put there.
    TOOL_SetVirtualAccountsActive(type, WhoID, cbAccActive->Checked());
  }
  FVAccDefault = 0;
  FModified = false;
  // Reading the account again replaces the notice text, sets the buttons to the stored state and
  // clears ACAModified.
  ShowAccount();
  return true;
}

// Stores the last selected type as the user's default for the next ReadFromTable. It needs the
// combo box, mode and FDefType, so it must run while the frame's controls still exist.
void TFrameVAcc::DoDestroy() {
  if (ocbChargeType->ItemIndex() < 0 || !AccountTypesFromDictionary(mode)) return;
  const QString type = TypeKey();
  if (type == FDefType) return;
  UPDATE_1(QStringLiteral("G_USERS"), QStringLiteral("DEF_VACC_TYPE"), type,
           QStringLiteral("CODE=%1").arg(CurrentUser().UserCode()), false, true);
}

void TFrameVAcc::btnVAccDefaultCreateClick() {
  // Creating cancels a queued deletion: from -1 the order goes to 0, not to 1, so DoUpdate does
  // not add a second account to the one still stored. From 0 it becomes 1.
  FVAccDefault = FVAccDefault < 0 ? 0 : 1;
  oeVAccDefault->SetText(QStringLiteral("Konto zostanie utworzone przy zapisie"));
  btnVAccDefaultCreate->SetEnabled(false);
  btnVAccDefaultDelete->SetEnabled(true);
  cbAccActive->SetChecked(true);
  cbAccActive->SetEnabled(false);
  SetChanged();
}

void TFrameVAcc::btnVAccDefaultDeleteClick() {
  // The mirror of the create button: from 1 the order falls back to 0, as there is no stored
  // account to delete yet, and from 0 it becomes -1.
  FVAccDefault = FVAccDefault > 0 ? 0 : -1;
  oeVAccDefault->SetText(QStringLiteral("Konto zostanie usunięte przy zapisie"));
  btnVAccDefaultCreate->SetEnabled(true);
  btnVAccDefaultDelete->SetEnabled(false);
  cbAccActive->SetChecked(false);
  cbAccActive->SetEnabled(false);
  SetChanged();
}

void TFrameVAcc::cbAccActiveClick() {
  // ShowAccount sets the box itself, and that must not count as a change by the user.
  if (FFilling) return;
  ACAModified = true;
  SetChanged();
}

// Switching the type reloads the account through ShowAccount, which would discard a queued order
// or a changed active flag, so the user is asked first.
void TFrameVAcc::ocbChargeTypeChange() {
  if (FFilling) return;
  if (FVAccDefault != 0 || ACAModified) {
    if (!MsgQuestion(QStringLiteral("Zlecono wykonanie operacji na bieżącym typie konta.||Zmiana typu konta spowoduje "
                                    "utratę zleconych zmian.||Czy kontynuować bez zapisu?"))) {
      // FFilling keeps the restored index from entering this handler again and repeating the
      // question.
      FFilling = true;
      ocbChargeType->SetItemIndex(LChTValue);
      FFilling = false;
      return;
    }
    FVAccDefault = 0;
    ACAModified = false;
  }
  ShowAccount();
}

// ------------------------------------------------------------------ group

TfrmGroupVAccCreate::TfrmGroupVAccCreate(TComponent* AOwner, const QString& AMode)
    : TLigForm(AOwner, fsNormal), mode(AMode) {}

void TfrmGroupVAccCreate::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmGroupVAccCreate"));
  SetCaption(QStringLiteral("Grupowe dodawanie kont wirtualnych"));
  Position = poMainFormCenter;
  BorderStyle = bsDialog;
  SetClientWidth(420);
  SetClientHeight(360);
  const auto label = [this](TLigLabel*& ALabel, const char* AName, const char* AText, int ALeft, int ATop, int AWidth) {
    ALabel = PlaceControl<TLigLabel>(this, this, AName, ALeft, ATop, AWidth, 16);
    ALabel->SetCaption(QString::fromUtf8(AText));
  };
  label(lCount0, "lCount0", "Ilość zaznaczonych studentów:", 10, 10, 220);
  label(lCount, "lCount", "", 240, 10, 160);
  label(lChrgType0, "lChrgType0", "Rodzaje kont do utworzenia (proszę zaznaczyć):", 10, 36, 400);
  lbChrgType = PlaceControl<TLigListBox>(this, this, "lbChrgType", 10, 56, 400, 160);
  lbChrgType->SetMultiSelect(true);
  label(lInfoText, "lInfoText", "Wybrane rodzaje kont zostaną przyznane kandydatom przyjętym.", 10, 224, 400);
  oeCode = PlaceControl<TLigEdit>(this, this, "oeCode", 10, 250, 180, 22);
  oeCode->SetCaption(QStringLiteral("Kod wydziału :"));
  oeCode->SetMaxLength(2);
  oeCode->SetVisible(false);
  btnExecute = PlaceControl<TLigBitBtn>(this, this, "btnExecute", 200, 320, 100, 31);
  btnExecute->SetCaption(QStringLiteral("Wykonaj"));
  btnExecute->OnClick = [this](TObject*) {
    // A result of -1 keeps the dialog open for a correction. Zero or more closes it, including a
    // run in which no account was made.
    if (btnExecuteClick() >= 0) SetModalResult(mrOk);
  };
  btnCancel = PlaceControl<TLigBitBtn>(this, this, "btnCancel", 310, 320, 100, 31);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
}

// Fills the type list for the mode, so the host must set LigGrid before showing the form. ids runs
// parallel to the list box rows, and btnExecuteClick translates selected rows to type keys through
// it.
void TfrmGroupVAccCreate::DoShow() {
  TLigForm::DoShow();
  ids.clear();
  TStringList names;
  bool hidden = true;
  if (AccountTypesFromDictionary(mode)) {
    QStringList n;
    // Archival types are left out, since this dialog just hands out new accounts.
    AccountTypes(true, ids, n);
    for (const QString& s : n) names.Add(s);
    hidden = false;
    if (mode == QLatin1String("oq")) {
      oeCode->SetVisible(true);
      // The code proposed comes from the grid's current row, yet whatever stands in the field is
      // applied to the whole selection.
      QString code;
      if (LigGrid && LigGrid->CachedRowsCurrent() > 0)
        if (const auto row = StudentRow(QStringLiteral("FAC,BRANCH,SSYS,MJR"),
                                        LigGrid->GetCurrentRowCell(QStringLiteral("ID"))))
          TOOL_VAccStudyFormCode(IntOf(*row, "MJR"), IntOf(*row, "FAC"), IntOf(*row, "BRANCH"), code,
                                 IntOf(*row, "SSYS"));
      oeCode->SetText(code);
    }
  } else if (mode == QLatin1String("tz") || mode == QLatin1String("dq") || mode == QLatin1String("bq") ||
             mode == QLatin1String("hq")) {
    ids << QStringLiteral("00");
    names.Add(QStringLiteral("Def"));
  } else if (mode == QLatin1String("zuh") || mode == QLatin1String("yv")) {
    ids << QStringLiteral("**");
    names.Add(QStringLiteral("Def"));
    // Lifts the ENR_ACCEPTED condition in btnExecuteClick; the note about accepted candidates is
    // hidden below for the same mode.
    if (mode == QLatin1String("yv")) AllowAll = true;
  } else {
    // Mode "vq" ends here too: its 12-digit id is entered per person in the frame, and the dialog
    // has no field for it.
    MsgWarning(QStringLiteral("Nieznany tryb pracy VAD!"));
    btnExecute->SetEnabled(false);
    return;
  }
  lbChrgType->SetItems(names);
  // With one fixed type there is nothing to choose, so its row is selected in advance; otherwise
  // btnExecuteClick would find no type. The remaining controls move up into the shortened window.
  if (hidden) {
    lbChrgType->SetVisible(false);
    lChrgType0->SetVisible(false);
    lbChrgType->SetItemSelected(0, true);
    lInfoText->SetCaption(QStringLiteral("Konta zostaną przyznane kandydatom przyjętym"));
    SetClientHeight(202);
    btnExecute->SetTop(160);
    btnCancel->SetTop(160);
    oeCode->SetTop(120);
    lInfoText->SetTop(90);
  }
  lInfoText->SetVisible(mode != QLatin1String("yv"));
  const int selected = LigGrid ? LigGrid->GetSelectedRecordsCount(false) : 0;
  lCount->SetCaption(selected > 0 ? QString::number(selected) : QStringLiteral("Podświetlony"));
}

// Creates accounts for the selected rows and each selected type. Returns the number made, or -1
// when the user declines, the input is refused or the select fails.
int TfrmGroupVAccCreate::btnExecuteClick() {
  if (!LigGrid || !MsgQuestion(QStringLiteral("Czy nadać zaznaczonym kandydatom / studentom konta wirtualne?")))
    return -1;
  QString where = LigGrid->SQL_SelectionWhere();
  // The brackets keep an OR inside the selection's condition from escaping the added AND. The S
  // prefix relies on the alias given to the table below.
  if (!AllowAll) where = QStringLiteral("(%1) AND S.ENR_ACCEPTED = %2").arg(where, QuotedStr(AP::BoolToDB(true)));
  const QString facCode = oeCode->Text().trimmed();
  if (mode == QLatin1String("oq")) {
    // The faculty code is the same for all rows, so it is checked once with a message before the
    // loop, where refusals are silent. The "00" merely fills the type argument, which this check
    // does not examine.
    const TVAccArguments check = MakeVAccArguments(mode, QStringLiteral("00"), nullptr, QString(), facCode, QString());
    if (!check.Ok) {
      MsgWarning(check.Message);
      return -1;
    }
  }
  QStringList types;
  for (int i = 0; i < ids.size() && i < lbChrgType->Count(); ++i)
    if (lbChrgType->IsItemSelected(i)) types << ids[i];
  if (types.isEmpty()) {
    MsgWarning(QStringLiteral("Nie wybrano żadnego typu konta do utworzenia!"));
    return -1;
  }
  const QString fields = VAccModeFields(mode);
  const QStringList names = fields.isEmpty() ? QStringList() : fields.split(u',');
  // The id comes first, so the mode's columns start at index 1 when the rows are read back.
  QStringList selectFields{QStringLiteral("S.ID")};
  for (const QString& n : names) selectFields << QStringLiteral("S.") + n;
  const QString table = LigGrid->SQL_Table.trimmed();
  // A table text containing a space is taken to carry its own alias, which must be S to match the
  // columns; a bare name gets " S" appended.
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00870043"), selectFields.join(u','),
                                    table.contains(u' ') ? table : table + QStringLiteral(" S"), where);
  if (!rows) return -1;
  int made = 0;
  ProgressStart(QStringLiteral("Nadawanie kont wirtualnych..."), false, int(rows->size()));
  auto end = qScopeGuard([] { ProgressFinish(); });
  for (const QStringList& r : *rows) {
    ProgressStep();
    QMap<QString, QString> row;
    for (int i = 0; i < names.size(); ++i) row[names[i]] = r.value(1 + i);
    const QString owner = r.value(0).trimmed();
    for (const QString& type : types) {
      // The row pointer is not null here, so the missing-row refusal cannot occur; modes without
      // columns receive an empty map. A refusal ends the work on this student for the remaining
      // types too.
      const TVAccArguments a = MakeVAccArguments(mode, type, &row, QString(), facCode, owner);
      // Rows the mode cannot number get no account, without a message.
      if (!a.Ok) break;
      QString number;
      TOOL_AddVirtualAccount(type, a.Code, a.Kind, number, a.SchoolNo, owner);
      // An empty number means no account came back, so the count covers just those that received
      // one.
      if (!number.isEmpty()) ++made;
    }
  }
  return made;
}
