/*
 * Builds the controls of one study preference and moves their values between the screen and
 * numbered columns of a record. ReloadConfig fills the system and type lists in which PaintDBRec
 * then selects keys, while Cascade hands all six combos and the caller's university combo to the
 * shared vector tool. These three methods raise FInternal while they change controls, so
 * OnPrefChange stays quiet for changes they make themselves. FillDBRec is the way back and writes
 * all six combos and the points.
 */
#include "recruitment/candidate/taEnrFramePreference.h"

#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/utils/DbConvert.h"
#include "shell/tools/taTools_Fillers.h"
#include "students/frames/taEwdFrameGeneral.h"

TframeStudentPreference::TframeStudentPreference(TComponent* AOwner) : TLigFrame(AOwner) {}

void TframeStudentPreference::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 560, 110);
  const struct {
    const char* Name;
    const char* Caption;
    int Left, Top;
    TLigComboBox** Combo;
  } combos[] = {
      {"ocbPref_FAC", "Wydział :", 4, 4, &ocbPref_FAC},       {"ocbPref_MJR", "Kierunek :", 4, 30, &ocbPref_MJR},
      {"ocbPref_SPC", "Specjalność :", 4, 56, &ocbPref_SPC},  {"ocbPref_SSYS", "System st. :", 284, 4, &ocbPref_SSYS},
      {"ocbPref_STYP", "Typ studiów :", 284, 30, &ocbPref_STYP}, {"ocbPref_Branch", "Filia :", 284, 56, &ocbPref_Branch},
  };
  // Each row holds the address of a member pointer, so the loop both builds the combo and stores
  // it in its field.
  for (const auto& c : combos) {
    auto* combo = PlaceControl<TLigComboBox>(this, this, c.Name, c.Left, c.Top, 270, 21);
    combo->SetCaption(QString::fromUtf8(c.Caption));
    combo->SetCtX(90);
    // The second test matters because calling an empty std::function throws; the owner may leave
    // OnPrefChange unset.
    combo->OnChange = [this](TObject*) {
      if (!FInternal && OnPrefChange) OnPrefChange();
    };
    *c.Combo = combo;
  }
  ePointsPref = PlaceControl<TLigEdit>(this, this, "ePointsPref", 4, 84, 200, 21);
  ePointsPref->SetCaption(QStringLiteral("Suma pkt. :"));
  ePointsPref->SetCtX(90);
  ePointsPref->SetDataType(edtFloatPositive);
  ePointsPref->SetMaxLength(8);
  ePointsPref->OnChange = [this](TObject*) {
    if (!FInternal && OnPrefChange) OnPrefChange();
  };
  btnCopyPref1toBase = PlaceControl<TLigBitBtn>(this, this, "btnCopyPref1toBase", 384, 82, 170, 23);
  btnCopyPref1toBase->SetCaption(QStringLiteral("Wpisz do pref. głównej"));
  btnCopyPref1toBase->OnClick = [this](TObject*) {
    if (OnCopyToMain) OnCopyToMain();
  };
}

void TframeStudentPreference::ReloadConfig() {
  // FInternal is a plain flag, not a counter: a nested call that clears it would turn
  // notifications back on for the rest of the outer one.
  FInternal = true;
  TOOL_FillComboFromDictionary(ocbPref_SSYS, QStringLiteral("DIC_SSYS"), false, false, false, QString(), QString(), -1);
  TOOL_FillComboFromDictionary(ocbPref_STYP, QStringLiteral("DIC_STYP"), false, false, false, QString(), QString(), -1);
  FInternal = false;
  TLigFrame::ReloadConfig();
}

namespace {

// Prefix "JXQ_PREF_FAC_" with number "2" gives "JXQ_PREF_FAC_2".
QString Column(const char* APrefix, const QString& ANo) { return QString::fromLatin1(APrefix) + ANo; }

}  // namespace

void TframeStudentPreference::PaintDBRec(const QString& ANo, TDbRecord* R) {
  if (!R) return;
  FInternal = true;
  const auto key = [&](const char* APrefix) { return R->GetValue(Column(APrefix, ANo)).trimmed(); };
  ocbPref_SSYS->SelectItemByKey(key("JXQ_PREF_SSYS_"));
  ocbPref_STYP->SelectItemByKey(key("JXQ_PREF_STYP_"));
  ocbPref_Branch->SelectItemByKey(key("JXQ_PREF_BRANCH_"));
  // The number sits in the middle here, as in PREF_2_POINTS, so Column cannot build this name.
  const QString points = R->GetValue(QStringLiteral("PREF_") + ANo + QStringLiteral("_POINTS")).trimmed();
  ePointsPref->SetText(IsEmptyOrNULL(points) ? QString() : DBFloatStr(points, 0));
  FInternal = false;
}

void TframeStudentPreference::FillDBRec(const QString& ANo, TDbRecord* R) {
  if (!R) return;
  const auto put = [&](const char* APrefix, TLigComboBox* ACombo) {
    const QString name = Column(APrefix, ANo);
    // A column the record lacks is skipped, so a record with only some of the preference columns
    // can be filled too.
    if (!R->FieldByName(name)) return;
    R->SetValue(name, ACombo->ItemIndex() < 0 ? QStringLiteral("NULL") : ACombo->SelectedKey());
  };
  put("JXQ_PREF_FAC_", ocbPref_FAC);
  put("JXQ_PREF_MJR_", ocbPref_MJR);
  put("JXQ_PREF_SPC_", ocbPref_SPC);
  put("JXQ_PREF_SSYS_", ocbPref_SSYS);
  put("JXQ_PREF_STYP_", ocbPref_STYP);
  put("JXQ_PREF_BRANCH_", ocbPref_Branch);
  const QString points = QStringLiteral("PREF_") + ANo + QStringLiteral("_POINTS");
  if (R->FieldByName(points)) {
    QString value = QStringLiteral("NULL");
    // No text is written as NULL, while text that SQLFloatStr throws on is written as 0, so "no
    // points" and "bad points" end up different.
    if (!ePointsPref->Text().trimmed().isEmpty()) {
      try {
        value = SQLFloatStr(ePointsPref->Text());
      } catch (...) {
        value = QStringLiteral("0");
      }
    }
    R->SetValue(points, value);
  }
}

void TframeStudentPreference::Cascade(TLigComboBox* AUnv, bool APainting) {
  FInternal = true;
  // The adapters live in this stack frame and combos only points to them, so both are good for
  // this call alone.
  TLigVectorCombo unv(AUnv), fac(ocbPref_FAC), mjr(ocbPref_MJR), spc(ocbPref_SPC), branch(ocbPref_Branch),
      styp(ocbPref_STYP), ssys(ocbPref_SSYS);
  TVectorCombos combos;
  combos.Unv = &unv;
  combos.Fac = &fac;
  combos.Mjr = &mjr;
  combos.Spc = &spc;
  combos.Branch = &branch;
  combos.STyp = &styp;
  combos.SSys = &ssys;
  TOOL_EwdVectorCombosChange(combos, FKeys, false, false);
  // While painting, an empty choice stays visible as empty. Faculty, major and speciality get no
  // default here in either case. FInternal is still set, so the defaults do not raise
  // OnPrefChange.
  if (!APainting)
    for (TLigComboBox* c : {ocbPref_Branch, ocbPref_STYP, ocbPref_SSYS})
      if (c->ItemIndex() < 0 && c->Items().Count() > 0) c->SetItemIndex(0);
  FInternal = false;
}
