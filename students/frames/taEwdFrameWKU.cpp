/*
 * Edits the MS_ columns of a student row, among them two military offices that are given by ID and
 * shown by name. PaintDBRec fills the controls and FillDBRec writes them back. Both offices share
 * one set of methods, where isSta picks the filter and name edit to work on. An ID typed or picked
 * is looked up in E_WKU and painted through PaintDBRec with no student record. FHandling is raised
 * while code sets the filters, so that their change handler doesn't start another lookup.
 */
#include "students/frames/taEwdFrameWKU.h"

#include <QScopeGuard>

#include "Components/controls/LigPlace.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigPickFilter.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionary.h"
#include "platform/core/SysUtils.h"
#include "foundation/table/DbRecord.h"
#include "platform/core/Messages.h"
#include "shell/tools/taTools_Fillers.h"
#include "students/lists/taEwdWku.h"

// PaintDBRec reads all of these columns. FillDBRec writes them except MS_WKU_PLACE and MS_WKU_STA,
// the office texts, which are only shown.
const char* const WkuFrameColumns =
    "MS_NO,MS_SPECIAL_NO,MS_WKU_ID,MS_WKU_STA_ID,MS_WKU_PLACE,MS_WKU_STA,MS_DATE,MS_MOBILIZATION,MS_RELATION,"
    "MS_RANK,MS_CATEGORY";

namespace {

const QString OfficeColumns = QStringLiteral("ID,PLACE,ADDRESS,ZIP,PHONE,PLACE_M");

// The short name of an office in V_DIC_WKU.
QString OfficeName(const QString& AID) {
  // Text that is no number becomes -1, and an entry with a negative ID counts as not found. Both
  // cases, like a missing dictionary, give an empty name.
  const auto dic = TDicLibrary::Instance().GetDictionary(QStringLiteral("V_DIC_WKU"));
  if (!dic) return QString();
  const TBaseDictionaryEntry* e = dic->GetByID(StrToIntDef(AID.trimmed(), -1));
  return e && e->ID >= 0 ? e->Short : QString();
}

}  // namespace

TframeStudentWKU::TframeStudentWKU(TComponent* AOwner) : TStudentDataFrame(AOwner) {}

void TframeStudentWKU::AfterConstruction() {
  TStudentDataFrame::AfterConstruction();
  SetBounds(0, 0, 700, 170);
  const auto edit = [this](const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth, int AMax) {
    auto* e = PlaceControl<TLigEdit>(this, this, AName, ALeft, ATop, AWidth, 21);
    e->SetCaption(QString::fromUtf8(ACaption));
    e->SetMaxLength(AMax);
    e->OnChange = [this](TObject* ASender) { AnyInputChanged(ASender); };
    return e;
  };
  eKWNumer = edit("eKWNumer", "Seria i nr k.w. :", 4, 4, 300, 10);
  eKWNumer->SetCharCase(ecUpperCase);
  // The limit of 7 matches the width to which FillDBRec pads this value; change both together.
  eKWNrSpWoj = edit("eKWNrSpWoj", "Numer spec. :", 360, 4, 300, 7);
  dtpKWData = PlaceControl<TLigDatePicker>(this, this, "dtpKWData", 4, 30, 300, 21);
  dtpKWData->SetCaption(QStringLiteral("Data wydania k.w. :"));
  dtpKWData->OnChange = [this](TObject* ASender) { AnyInputChanged(ASender); };
  cbKWPrzydzMob = PlaceControl<TLigCheckBox>(this, this, "cbKWPrzydzMob", 360, 32, 200, 18);
  cbKWPrzydzMob->SetCaption(QStringLiteral("Przydział mobilizacyjny"));
  cbKWPrzydzMob->OnClick = [this](TObject* ASender) { AnyInputChanged(ASender); };
  const auto office = [this](const char* AName, int ATop, bool AIsSta) {
    auto* f = PlaceControl<TLigPickFilter>(this, this, AName, 4, ATop, 160, 21);
    f->SetCaption(QStringLiteral("ID:"));
    f->SetCaptionAll(QString());
    // OfficePick paints the chosen office into the filter itself, so the answer is read back from
    // there. After a cancelled pick this returns the text that was already in the filter.
    f->OnHandlePickList = [this, AIsSta](TObject*, QString& AText, QString& AKeys) {
      OfficePick(AIsSta);
      AText = Filter(AIsSta)->Text();
      AKeys = AText;
    };
    // Both tests matter: FHandling stops text set by code, and Modified() stops the call caused by
    // clearing the flag.
    f->OnModifiedChanged = [this, f, AIsSta](TObject*) {
      if (!FHandling && f->Modified()) OfficeChanged(AIsSta, true);
    };
    f->OnExit = [this, AIsSta](TObject*) { OfficeExit(AIsSta); };
    return f;
  };
  opfIdWku = office("opfIdWku", 56, false);
  eKWWKU = edit("eKWWKU", "WKU wydajaca k.w. :", 180, 56, 480, 60);
  eKWWKU->SetReadOnly(true);
  opfIdWkuSta = office("opfIdWkuSta", 82, true);
  eKWWKUSta = edit("eKWWKUSta", "Przydział do WKU :", 180, 82, 480, 60);
  eKWWKUSta->SetReadOnly(true);
  const auto combo = [this](const char* AName, const char* ACaption, int ALeft, int ATop) {
    auto* c = PlaceControl<TLigComboBox>(this, this, AName, ALeft, ATop, 300, 21);
    c->SetCaption(QString::fromUtf8(ACaption));
    c->NotNull = true;
    c->OnChange = [this](TObject* ASender) { AnyInputChanged(ASender); };
    return c;
  };
  ocbKWStosunek = combo("ocbKWStosunek", "St. do służby :", 4, 108);
  ocbKWStopien = combo("ocbKWStopien", "Stopień wojskowy :", 360, 108);
  ocbKWKategoria = combo("ocbKWKategoria", "Kategoria :", 4, 134);
}

// Drops a handler assigned earlier, so the owner has to set OnModified after this call.
void TframeStudentWKU::DoCreate() { OnModified = nullptr; }

void TframeStudentWKU::ReloadConfig() {
  const std::pair<TLigComboBox*, const char*> lists[] = {
      {ocbKWStosunek, "DIC_MSRELATION"}, {ocbKWStopien, "DIC_MSRANK"}, {ocbKWKategoria, "DIC_MSCATEGORY"}};
  for (const auto& [c, dic] : lists) {
    // Refilling replaces the entries, so the selection is remembered by key, not by index, and
    // restored afterwards. With nothing selected, no selection is forced.
    const QString key = c->ItemIndex() < 0 ? QString() : c->SelectedKey();
    TOOL_FillComboFromDictionary(c, QString::fromLatin1(dic), false, false, false, QString(), QString(), -1);
    if (!key.isEmpty()) c->SelectItemByKey(key);
  }
  TStudentDataFrame::ReloadConfig();
}

// Either record may be null and its part is then skipped. The office record comes second, so its
// ID and place replace what the student row gave for the office chosen by isSta. That part leaves
// the modified flag alone; callers passing only an office clear it themselves.
void TframeStudentWKU::PaintDBRec(TDbRecord* ADBRecord, TDbRecord* ADBWkuRec, bool isSta) {
  FHandling = true;
  auto done = qScopeGuard([this] { FHandling = false; });
  if (ADBRecord) {
    const auto v = [ADBRecord](const char* AName) { return ADBRecord->GetValue(QString::fromLatin1(AName)).trimmed(); };
    eKWNumer->SetText(v("MS_NO"));
    eKWNrSpWoj->SetText(v("MS_SPECIAL_NO"));
    opfIdWku->SetText(v("MS_WKU_ID"));
    opfIdWkuSta->SetText(v("MS_WKU_STA_ID"));
    // A real ID takes its name from the dictionary, while an empty or zero ID falls back on the
    // text in the row. With MS_WKU_ID 12 the edit shows the short name of entry 12; with 0 it
    // shows MS_WKU_PLACE.
    const auto name = [&](const char* AID, const char* AText) {
      const QString id = v(AID);
      return !id.isEmpty() && id != QLatin1String("0") ? OfficeName(id)
                                                        : ADBRecord->GetValue(QString::fromLatin1(AText));
    };
    eKWWKU->SetText(name("MS_WKU_ID", "MS_WKU_PLACE"));
    eKWWKUSta->SetText(name("MS_WKU_STA_ID", "MS_WKU_STA"));
    dtpKWData->SetIBDate(v("MS_DATE"));
    ocbKWStosunek->SelectItemByKey(v("MS_RELATION"));
    ocbKWStopien->SelectItemByKey(v("MS_RANK"));
    ocbKWKategoria->SelectItemByKey(v("MS_CATEGORY"));
    cbKWPrzydzMob->SetIBBool(v("MS_MOBILIZATION"));
    opfIdWku->SetModified(false);
    opfIdWkuSta->SetModified(false);
  }
  if (ADBWkuRec) {
    const QString id = ADBWkuRec->GetValue(QStringLiteral("ID")).trimmed();
    const QString place = ADBWkuRec->GetValue(QStringLiteral("PLACE")).trimmed();
    Filter(isSta)->SetText(id);
    (isSta ? eKWWKUSta : eKWWKU)->SetText(place);
  }
}

// Normalises the text before the lookup: blanks become "0" and " 12 " becomes "12". Passing false
// means that merely leaving the field doesn't report a change.
void TframeStudentWKU::OfficeExit(bool isSta) {
  TLigPickFilter* f = Filter(isSta);
  FHandling = true;
  f->SetText(f->Text().trimmed().isEmpty() ? QStringLiteral("0") : f->Text().trimmed());
  FHandling = false;
  OfficeChanged(isSta, false);
}

void TframeStudentWKU::OfficeChanged(bool isSta, bool AFromControl) {
  if (AFromControl) AnyInputChanged(Filter(isSta));
  TLigPickFilter* f = Filter(isSta);
  FHandling = true;
  auto done = qScopeGuard([this] { FHandling = false; });
  bool ok = false;
  const QString text = f->Text().trimmed();
  const int id = text.toInt(&ok);
  // Text that is no number, or a negative one, is left in the filter without a lookup or message.
  if (!ok || id < 0) return;
  TDbRecord office(QStringLiteral("E_WKU"), OfficeColumns, wtEdit, true, QString());
  // A successful read isn't enough; the row must also carry an ID.
  if (office.ReadFromTable(QStringLiteral("ID=%1").arg(id), QString()) &&
      !office.GetValue(QStringLiteral("ID")).trimmed().isEmpty()) {
    PaintDBRec(nullptr, &office, isSta);
    f->SetModified(false);
    return;
  }
  // Zero means no office from the register, so a missing row 0 is no error and the name edit keeps
  // its text, such as one painted from MS_WKU_PLACE. An unknown ID such as 15 instead brings the
  // warning, resets the filter to "0" and empties the name.
  if (text == QLatin1String("0")) return;
  MsgWarning(QStringLiteral("Nie znaleziono WKU o podanym ID."));
  f->SetText(QStringLiteral("0"));
  (isSta ? eKWWKUSta : eKWWKU)->SetText(QString());
  f->SetModified(false);
}

// The picker returns a ready condition in where, which is used to read the full row. A cancelled
// pick or a failed read changes nothing, and the change is reported only after painting.
void TframeStudentWKU::OfficePick(bool isSta) {
  QString code, where;
  if (!PickWku(this, false, code, where)) return;
  TDbRecord office(QStringLiteral("E_WKU"), OfficeColumns, wtEdit, true, QString());
  if (!office.ReadFromTable(where, QString())) return;
  FHandling = true;
  auto done = qScopeGuard([this] { FHandling = false; });
  // PaintDBRec lowers FHandling when it returns. Clearing the modified flag next still starts no
  // lookup, because the filter's handler also requires Modified().
  PaintDBRec(nullptr, &office, isSta);
  Filter(isSta)->SetModified(false);
  AnyInputChanged(Filter(isSta));
}

void TframeStudentWKU::FillDBRec(TDbRecord* ADBRecord) {
  if (!ADBRecord) return;
  // Empty, non-numeric and negative IDs are all stored as 0; "12" stays 12.
  const auto office = [](TLigPickFilter* AFilter) {
    const int id = StrToIntDef(AFilter->Text().trimmed(), 0);
    return QString::number(id > 0 ? id : 0);
  };
  ADBRecord->SetValue(QStringLiteral("MS_NO"), eKWNumer->Text().trimmed());
  // Pads with blanks to exactly 7 characters and cuts longer text: "AB1" is stored with four
  // trailing blanks. PaintDBRec trims them off again.
  ADBRecord->SetValue(QStringLiteral("MS_SPECIAL_NO"), eKWNrSpWoj->Text().trimmed().leftJustified(7, u' ', true));
  ADBRecord->SetValue(QStringLiteral("MS_WKU_ID"), office(opfIdWku));
  ADBRecord->SetValue(QStringLiteral("MS_WKU_STA_ID"), office(opfIdWkuSta));
  ADBRecord->SetValue(QStringLiteral("MS_DATE"), dtpKWData->IBDate());
  ADBRecord->SetValue(QStringLiteral("MS_MOBILIZATION"), cbKWPrzydzMob->IBBool());
  ADBRecord->SetValue(QStringLiteral("MS_RELATION"), ZeroWhenEmpty(ocbKWStosunek->SelectedKey()));
  ADBRecord->SetValue(QStringLiteral("MS_RANK"), ZeroWhenEmpty(ocbKWStopien->SelectedKey()));
  ADBRecord->SetValue(QStringLiteral("MS_CATEGORY"), ZeroWhenEmpty(ocbKWKategoria->SelectedKey()));
}

void TframeStudentWKU::EnableControls(bool AValue) {
  // The explicit list type is needed because the controls are of different classes and share only
  // this base.
  for (TLigCustomFocusable* c : std::initializer_list<TLigCustomFocusable*>{
           eKWNumer, eKWNrSpWoj, dtpKWData, cbKWPrzydzMob, opfIdWku, opfIdWkuSta, eKWWKU, eKWWKUSta, ocbKWStosunek,
           ocbKWStopien, ocbKWKategoria})
    c->SetEnabled(AValue);
}
