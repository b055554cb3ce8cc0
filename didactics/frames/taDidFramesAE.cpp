/*
 * Lets the user view, add and change one D_FRAMES record on two tabbed pages, and on a third keeps
 * the D_COMMISIONS rows of the record's course. ReadFromTable loads FDBRec and its D_FRMHEAD
 * header, RecordToControls shows them, and aSaveExecute takes the way back through CheckControls
 * and ControlsToRecord, then rereads the saved row. FPainting mutes the change handlers while code
 * fills the controls, and FModified decides whether there is anything to save. The commissions
 * take a separate path: their grid's events write straight to the database without waiting for the
 * form's save. The caller sets WinType, and LigGrid if there is a list to step through, before the
 * form is shown.
 */
#include "didactics/frames/taDidFramesAE.h"

#include <QScopeGuard>
#include <algorithm>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/frames/taFramesFilters.h"
#include "didactics/majors/taDidMajorSetsList.h"
#include "didactics/offer/taDidBlocksList.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/offer/taDidOfferList.h"
#include "didactics/units/taDidText.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/ui/PageControl.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Print.h"

// Columns handed to each TDbRecord of D_FRAMES built here. RecordToControls and ControlsToRecord
// address them by name, so a new column needs an entry here and a line in both of those methods.
const QString DidFramesFields = QStringLiteral(
    "ID,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,UPBLK_CD,BLK_CD,OFR_CD,SUBS,HRVALUE,HRCOST,NVALUE,NCOST,CPVALUE,CPCOST,"
    "MEAN1,MEAN2,MEAN3,MEAN4,MEAN5,MEAN6,MEAN7,MEAN8,CPX,CPSUM,PRE,REPFEE,REPCRS,SEMNO_LO,SEMNO_HI,SEMNO_LAST,FRM_CD");

namespace {

// The eight destination columns, passed along with the field list to each D_FRAMES record.
// ControlsToRecord gives them "0" when nothing is chosen, so they don't reach the database empty.
const QString kFramesOblig = QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS");

// A count or a maximum as the edit shows it: empty when not set (negative).
QString ShownCount(const QString& AValue) {
  const QString v = AValue.trimmed();
  bool ok = false;
  const double d = QString(v).replace(u',', u'.').toDouble(&ok);
  if (!ok || d < 0) return QString();
  // At most ten significant digits and no trailing zeros: "12,50" comes out as "12.5", "3.00" as
  // "3", and "-1" has already left as an empty text.
  return QString::number(d, 'g', 10);
}

// The edit's text for the database: "-1" when empty.
QString StoredCount(const TLigEdit* AEdit, bool ANumber) {
  // Counterpart of ShownCount: a field left empty becomes "-1" here and is shown empty again after
  // the next read. ANumber must be true for fields that accept decimals, so that their text goes
  // through SQLFloatStr; whole numbers are passed on as typed.
  const QString t = AEdit->Text().trimmed();
  if (t.isEmpty()) return QStringLiteral("-1");
  return ANumber ? SQLFloatStr(t) : t;
}

// Empty or unreadable text gives 0, so the credit point rules in CheckControls treat an empty
// field and a typed 0 alike.
double NumberOf(const TLigEdit* AEdit) { return QString(AEdit->Text().trimmed()).replace(u',', u'.').toDouble(); }

// The didactic units of each level (universities, faculties, institutes),
// each after an empty item of key "0", keyed by their code at that level.
void FillDidUnitLevelCombos(TLigComboBox* AUnv, TLigComboBox* AFac, TLigComboBox* AIns) {
  // Runs again whenever the configuration is reloaded, hence the clearing first. Without a
  // dictionary the combos still hold their empty item of key "0".
  for (TLigComboBox* c : {AUnv, AFac, AIns}) {
    c->Clear();
    c->AddItem(QString(), QStringLiteral("0"));
  }
  if (const auto dic = TPseudoDicLibrary::Instance().DidUnitsDictionary())
    for (const TDidUnitsEntry* e : *dic) {
      const TStudyVector& v = e->DidUnitVector;
      if (e->ID <= 0) continue;
      // The first zero in the vector tells the level, and the key is the code of that level alone.
      // A vector of 3,0,0 becomes university "3"; 3,5,0 becomes faculty "5"; 3,5,7 becomes
      // institute "7". The order of the tests matters, since a university has a zero institute as
      // well.
      if (v.FFaculty == 0) AUnv->AddItem(e->Name.trimmed(), QString::number(v.FUniversity));
      else if (v.FInstitute == 0) AFac->AddItem(e->Name.trimmed(), QString::number(v.FFaculty));
      else AIns->AddItem(e->Name.trimmed(), QString::number(v.FInstitute));
    }
}

}  // namespace

TfrmDidFramesAE::TfrmDidFramesAE(TComponent* AOwner) : TLigForm(AOwner) {}
TfrmDidFramesAE::~TfrmDidFramesAE() = default;

// Order matters here. The save button comes first because SetModified uses it, and all controls,
// the vector wrappers and the commission grid must exist before ReloadConfig fills their lists.
void TfrmDidFramesAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  const TDidEditorShell shell = BuildDidEditor(this, "frmDidFramesAE", 720, 560);
  SetCaption(QStringLiteral("Dydaktyka: edycja definicji ramówki programowej"));
  shell.Header->SetCaption(QStringLiteral("Kod / nazwa :"));
  shell.Header->SetWidth(90);
  lCodeTitle = PlaceControl<TLigLabel>(this, this, "lCodeTitle", 100, 8, 600, 18);
  bbZapisz = shell.Save;
  bbZapisz->SetName(QStringLiteral("bbZapisz"));
  bbZapisz->OnClick = [this](TObject*) { aSaveExecute(); };
  bbZamknij = shell.Close;
  bbZamknij->SetName(QStringLiteral("bbZamknij"));
  AddDidSaveShortcut(this, bbZapisz, [this] { aSaveExecute(); });
  pSmallNavig = PlaceControl<TLigPanel>(this, shell.Bottom, "pSmallNavig", 6, 4, 90, 36);
  btnPrev = PlaceControl<TLigBitBtn>(this, pSmallNavig, "btnPrev", 2, 2, 40, 31);
  btnPrev->SetCaption(QStringLiteral("<"));
  btnPrev->OnClick = [this](TObject*) { btnPrevClick(); };
  btnNext = PlaceControl<TLigBitBtn>(this, pSmallNavig, "btnNext", 46, 2, 40, 31);
  btnNext->SetCaption(QStringLiteral(">"));
  btnNext->OnClick = [this](TObject*) { btnNextClick(); };
  pcPages = shell.Pages;
  pcPages->SetName(QStringLiteral("pcPages"));
  tsBasic = AddDidEditorPage(this, pcPages, "tsBasic", "Podstawowe");
  tsProperties = AddDidEditorPage(this, pcPages, "tsProperties", "Wymagania");
  tsZlecenia = AddDidEditorPage(this, pcPages, "tsZlecenia", "Zlecenia");

  const auto box = [this](TWinControl* AParent, const char* AName, const char* ACaption, int L, int T, int W, int H) {
    auto* b = PlaceControl<TLigGroupBox>(this, AParent, AName, L, T, W, H);
    b->SetCaption(QString::fromUtf8(ACaption));
    return b;
  };
  const auto combo = [this](TWinControl* AParent, const char* AName, const char* ACaption, int L, int T) {
    auto* c = DidCaptioned<TLigComboBox>(this, AParent, AName, ACaption, L, T, 200, 22, 100);
    c->OnChange = [this](TObject*) { SetModified(true); };
    return c;
  };
  const auto pick = [this](TWinControl* AParent, const char* AName, const char* ACaption, int L, int T) {
    auto* p = DidCaptioned<TLigPickFilter>(this, AParent, AName, ACaption, L, T, 160, 22, 110);
    p->SetCharCase(ecUpperCase);
    p->SetMaxLength(12);
    p->AutoClear = false;
    p->OnChange = [this](TObject*) { SetModified(true); };
    return p;
  };
  // "Podstawowe".
  auto* gbHead = box(tsBasic, "gbHead", "Nagłówek", 6, 4, 340, 90);
  opfFrmCD = pick(gbHead, "opfFrmCD", "Kod :", 8, 18);
  // The header code, its archive mark and its owner units are shown for information and stay
  // disabled. They belong to D_FRMHEAD, which this form reads but does not write.
  opfFrmCD->SetEnabled(false);
  auto* nameCaption = PlaceControl<TLigLabel>(this, gbHead, "lFrmNameCaption", 8, 46, 60, 16);
  nameCaption->SetCaption(QStringLiteral("Nazwa :"));
  olFrmName = PlaceControl<TLigLabel>(this, gbHead, "olFrmName", 70, 46, 260, 16);
  ocbArc = PlaceControl<TLigCheckBox>(this, gbHead, "ocbArc", 8, 66, 120, 18);
  ocbArc->SetCaption(QStringLiteral("Archiwalny"));
  ocbArc->SetEnabled(false);
  auto* gbOwner = box(tsBasic, "gbOwner", "Właściciel", 352, 4, 340, 90);
  ocbDUnv = combo(gbOwner, "ocbDUnv", "Uczelnia :", 8, 16);
  ocbDFac = combo(gbOwner, "ocbDFac", "Wydział :", 8, 40);
  ocbDIns = combo(gbOwner, "ocbDIns", "Jednostka :", 8, 64);
  for (TLigComboBox* c : {ocbDUnv, ocbDFac, ocbDIns}) c->SetEnabled(false);
  auto* gbCourse = box(tsBasic, "gbCourse", "Kurs / Blok kursów", 6, 98, 340, 150);
  rbOfr = PlaceControl<TLigRadioButton>(this, gbCourse, "rbOfr", 8, 20, 100, 18);
  rbOfr->SetCaption(QStringLiteral("Kurs"));
  opfOfrCD = pick(gbCourse, "opfOfrCD", "", 60, 18);
  rbBlk = PlaceControl<TLigRadioButton>(this, gbCourse, "rbBlk", 8, 48, 100, 18);
  rbBlk->SetCaption(QStringLiteral("Blok kursów"));
  opfBlkCD = pick(gbCourse, "opfBlkCD", "", 60, 46);
  ocbSubs = PlaceControl<TLigCheckBox>(this, gbCourse, "ocbSubs", 8, 76, 150, 18);
  ocbSubs->SetCaption(QStringLiteral("Blok rozwijalny"));
  opfUpBlkCD = pick(gbCourse, "opfUpBlkCD", "Dowiąż do bloku:", 8, 100);
  // Checked before the OnClick handlers are attached, so this initial choice does not run
  // RadioRule while the form is still being built.
  rbOfr->SetChecked(true);
  for (TLigRadioButton* r : {rbOfr, rbBlk}) r->OnClick = [this](TObject*) { RadioRule(); };
  ocbSubs->OnClick = [this](TObject*) { SubsClick(); };
  // The loop variable p is captured by value, so each handler keeps its own field; CheckCode needs
  // to know which one it got to pick the right table.
  for (TLigPickFilter* p : {opfOfrCD, opfBlkCD, opfUpBlkCD}) p->OnExit = [this, p](TObject*) { CheckCode(p); };
  // The pick list is created for one choice, and the scope guard frees it on each way out. When
  // the user cancels, or no row is current, AText and AKeys are left untouched and the field keeps
  // its old code.
  opfOfrCD->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) {
    auto* list = Make<TfrmPickListOffer>(nullptr);
    auto free = qScopeGuard([list] { list->Free(); });
    list->ShowModal(false);
    if (!list->Choosen || list->FrameOfferList->Grid->CurrentRow() < 0) return;
    AText = list->FrameOfferList->Grid->GetCurrentRowCell(QStringLiteral("CODE")).trimmed();
    AKeys = AText;
  };
  // Both block fields share this handler. It needs nothing from the form, so it captures nothing,
  // and it takes the code from the list's SimpleCode instead of from a grid cell.
  for (TLigPickFilter* p : {opfBlkCD, opfUpBlkCD})
    p->OnHandlePickList = [](TObject*, QString& AText, QString& AKeys) {
      auto* list = Make<TfrmPickListBlock>(nullptr);
      auto free = qScopeGuard([list] { list->Free(); });
      list->ShowModal(false);
      if (!list->Choosen) return;
      AText = list->SimpleCode.trimmed();
      AKeys = AText;
    };
  auto* gbDest = box(tsBasic, "gbDest", "Przeznaczenie", 352, 98, 340, 230);
  ocbUnv = combo(gbDest, "ocbUnv", "Uczelnia :", 8, 16);
  ocbFac = combo(gbDest, "ocbFac", "Wydział :", 8, 42);
  ocbMjr = combo(gbDest, "ocbMjr", "Kierunek :", 8, 68);
  ocbSpc = combo(gbDest, "ocbSpc", "Specjalność :", 8, 94);
  ocbSpz = combo(gbDest, "ocbSpz", "Specjalizacja :", 8, 120);
  ocbBranch = combo(gbDest, "ocbBranch", "Filia :", 8, 146);
  ocbSTyp = combo(gbDest, "ocbSTyp", "Dyplom :", 8, 172);
  ocbSSys = combo(gbDest, "ocbSSys", "Studia :", 8, 198);
  // Replaces the plain handler that the combo helper has just attached. A changed destination must
  // first run the cascade over the dependent lists, and then mark the record as modified.
  for (TLigComboBox* c : {ocbUnv, ocbFac, ocbMjr, ocbSpc, ocbSpz, ocbBranch, ocbSTyp, ocbSSys})
    c->OnChange = [this](TObject*) {
      VectorChange();
      SetModified(true);
    };
  // "Wymagania".
  const auto edit = [this](TWinControl* AParent, const char* AName, const char* ACaption, int L, int T, bool ANumber,
                           int AMax) {
    // ANumber chooses between decimals and whole numbers. It has to agree with the flag that
    // ControlsToRecord passes to StoredCount for the same field: true for the credit point fields,
    // false for hours and courses.
    auto* e = DidCaptioned<TLigEdit>(this, AParent, AName, ACaption, L, T, 70, 22, 110);
    e->SetDataType(ANumber ? edtFloatPositive : edtCardinal);
    e->SetMaxLength(AMax);
    e->OnChange = [this](TObject*) { SetModified(true); };
    return e;
  };
  auto* gbMin = box(tsProperties, "gbMin", "Minimalna liczba", 6, 4, 220, 100);
  oeHrValue = edit(gbMin, "oeHrValue", "Godzin :", 8, 18, false, 5);
  oeNValue = edit(gbMin, "oeNValue", "Kursów :", 8, 44, false, 3);
  oeCpValue = edit(gbMin, "oeCpValue", "Pkt. kred. :", 8, 70, true, 6);
  auto* gbMax = box(tsProperties, "gbMax", "Maksymalny koszt", 232, 4, 220, 100);
  oeHrCost = edit(gbMax, "oeHrCost", "Godzin :", 8, 18, false, 5);
  oeNCost = edit(gbMax, "oeNCost", "Kursów :", 8, 44, false, 3);
  oeCpCost = edit(gbMax, "oeCpCost", "Pkt. kred. :", 8, 70, true, 6);
  auto* gbMeans = box(tsProperties, "gbMeans", "Liczony do średnich", 458, 4, 240, 130);
  // Two columns of four boxes. For i = 5 the column is 5 / 4 = 1 and the row 5 % 4 = 1, which puts
  // the sixth box at left 118, top 44. Box i belongs to column MEAN(i+1), an offset repeated
  // wherever the array is used.
  for (int i = 0; i < 8; ++i) {
    ocbMean[i] = PlaceControl<TLigCheckBox>(this, gbMeans, QStringLiteral("ocbMean%1").arg(i + 1).toLatin1().constData(),
                                            8 + (i / 4) * 110, 18 + (i % 4) * 26, 100, 18);
    ocbMean[i]->SetCaption(QStringLiteral("Średnia %1").arg(i + 1));
    ocbMean[i]->OnClick = [this](TObject*) { SetModified(true); };
  }
  auto* gbCp = box(tsProperties, "gbCp", "Punkty kredytowe", 6, 110, 220, 76);
  oeCpX = edit(gbCp, "oeCpX", "Mnożnik :", 8, 18, true, 6);
  oeCpSum = edit(gbCp, "oeCpSum", "Suma do uzyskania :", 8, 44, true, 6);
  auto* gbOther = box(tsProperties, "gbOther", "Pozostałe", 232, 110, 220, 100);
  // Box holds the address of a member pointer, so the loop below can both create the check box and
  // store it in the form's field.
  const struct {
    TLigCheckBox** Box;
    const char* Name;
    const char* Caption;
  } others[] = {{&ocbPre, "ocbPre", "Kontrola prerekwizytów"},
                {&ocbRepFee, "ocbRepFee", "Natychmiastowa opłata po niezaliczeniu"},
                {&ocbRepCrs, "ocbRepCrs", "Zakaz powtarzania kursu"}};
  int top = 18;
  for (const auto& o : others) {
    *o.Box = PlaceControl<TLigCheckBox>(this, gbOther, o.Name, 8, top, 205, 18);
    (*o.Box)->SetCaption(QString::fromUtf8(o.Caption));
    (*o.Box)->OnClick = [this](TObject*) { SetModified(true); };
    top += 24;
  }
  auto* gbSem = box(tsProperties, "gbSem", "Semestr studiów", 6, 216, 300, 100);
  oeSemNoLo = edit(gbSem, "oeSemNoLo", "Standardowo od :", 8, 18, false, 2);
  oeSemNoHi = edit(gbSem, "oeSemNoHi", "Standardowo do :", 8, 44, false, 2);
  oeSemNoLast = edit(gbSem, "oeSemNoLast", "Standardowo najpóźniej w :", 8, 70, false, 2);
  for (TLigEdit* e : {oeSemNoLo, oeSemNoHi, oeSemNoLast}) {
    e->SetWidth(e->Width() + 60);
    e->SetRequired(true);
  }
  BuildCommissions();

  // VectorChange hands the first five of these wrappers to the cascade, so they must be in place
  // before ReloadConfig calls it. They wrap combos that already exist on the form.
  FUnv = std::make_unique<TLigVectorCombo>(ocbUnv);
  FFac = std::make_unique<TLigVectorCombo>(ocbFac);
  FMjr = std::make_unique<TLigVectorCombo>(ocbMjr);
  FSpc = std::make_unique<TLigVectorCombo>(ocbSpc);
  FSpz = std::make_unique<TLigVectorCombo>(ocbSpz);
  FBranch = std::make_unique<TLigVectorCombo>(ocbBranch);
  FSTyp = std::make_unique<TLigVectorCombo>(ocbSTyp);
  FSSys = std::make_unique<TLigVectorCombo>(ocbSSys);
  // Empty records to start with, so that code which dereferences FDBRec, such as FormShow, finds
  // an object even before ReadFromTable has replaced it.
  FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_FRAMES"), DidFramesFields, wtNone, true, kFramesOblig);
  FDBFrmHead = std::make_unique<TDbRecord>(QStringLiteral("D_FRMHEAD"), QStringLiteral("CODE,DUNV,DFAC,DINS,NAME,ARC"),
                                           wtNone, false, QString());
  ReloadConfig();
  FModified = true;
  pcPages->SetActivePageIndex(1);
  pcPages->SetActivePageIndex(0);
  OnShow = [this](TObject*) { FormShow(); };
}

// Remembers the page and the focused control for FormShow of a later editor. They are read before
// the base class goes on with the destruction. Names containing "bb" or "btn" are left out, so the
// focus does not come back to a button such as bbZapisz or btnNext.
void TfrmDidFramesAE::BeforeDestruction() {
  LastPage = pcPages ? std::max(0, pcPages->ActivePageIndex()) : 0;
  if (TControl* c = ActiveControl()) {
    const QString name = c->Name();
    if (!name.contains(QLatin1String("bb")) && !name.contains(QLatin1String("btn"))) LastControl = name;
  }
  TLigForm::BeforeDestruction();
}

// Refills all lists with FPainting set, so that the handlers this may trigger don't mark the
// record as modified. FKeys is reset before the cascade, which then starts without keys kept from
// the former lists.
void TfrmDidFramesAE::ReloadConfig() {
  FPainting = true;
  FillUniversityCombo(ocbUnv);
  FKeys = TVectorKeys{};
  VectorChange();
  FillZeroDictionaryCombo(ocbBranch, QStringLiteral("DIC_BRANCH"));
  FillZeroDictionaryCombo(ocbSTyp, QStringLiteral("DIC_STYP"));
  FillZeroDictionaryCombo(ocbSSys, QStringLiteral("DIC_SSYS"));
  FillDidUnitLevelCombos(ocbDUnv, ocbDFac, ocbDIns);
  // The list opens with as many rows as it has items, kept between 1 and 12: no items give 1, 7
  // give 7, and 40 give 12 with the rest to scroll.
  for (TLigComboBox* c : {ocbUnv, ocbFac, ocbMjr, ocbSpc, ocbSpz, ocbBranch, ocbSTyp, ocbSSys, ocbDUnv, ocbDFac, ocbDIns})
    c->SetDropDownCount(std::min(12, std::max(1, c->Items().Count())));
  FillCommissionLists();
  FPainting = false;
  TLigForm::ReloadConfig();
}

// The combos are passed from the widest level to the narrowest. FKeys lives in the form and
// carries the cascade's keys from one call to the next, which is why both bulk fills reset it
// first.
void TfrmDidFramesAE::VectorChange() {
  VectorCascade(FPainting, FUnv.get(), FFac.get(), FMjr.get(), FSpc.get(), FSpz.get(), FKeys);
}

// FPainting is a plain flag and not a counter: a nested method that ends by clearing it also ends
// the muting of its caller. Code that may run inside another fill has to save and restore the
// flag, as CommRowToControls does, or the caller must set it again.
void TfrmDidFramesAE::SetModified(bool AValue) {
  if (FPainting) return;
  FModified = AValue;
  bbZapisz->SetEnabled(FModified);
}

// A new record object each time, so a failed read can't leave the previous header's values behind.
// An empty code skips the query, and even a successful read counts as a header just when CODE has
// a value.
void TfrmDidFramesAE::ReadHeader(const QString& ACode) {
  FDBFrmHead = std::make_unique<TDbRecord>(QStringLiteral("D_FRMHEAD"), QStringLiteral("CODE,DUNV,DFAC,DINS,NAME,ARC"),
                                           wtNone, false, QString());
  FHeadPresent = !ACode.trimmed().isEmpty() &&
                 FDBFrmHead->ReadFromTable(QStringLiteral("CODE=%1").arg(DidQuoted(ACode.trimmed())), QString()) &&
                 !FDBFrmHead->GetValue(QStringLiteral("CODE")).trimmed().isEmpty();
}

// Loads the row with the given ID, or prepares a new one when the key is empty, not a number, zero
// or negative, or when no row is found. AFrmCD matters just for a new record; an existing one
// brings its own FRM_CD. The record starts with write type wtNone, and FormShow or StepTo sets the
// real one afterwards.
void TfrmDidFramesAE::ReadFromTable(const QString& AKey, const QString& AFrmCD) {
  FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_FRAMES"), DidFramesFields, wtNone, true, kFramesOblig);
  FRecPresent = AKey.trimmed().toInt() > 0 &&
                FDBRec->ReadFromTable(QStringLiteral("ID=%1").arg(AKey.trimmed().toInt()), QString()) &&
                !FDBRec->GetValue(QStringLiteral("ID")).trimmed().isEmpty();
  if (FRecPresent) {
    ReadHeader(FDBRec->GetValue(QStringLiteral("FRM_CD")));
  } else {
    // In these defaults "-1" means not set and shows as an empty field. CPX is 1 and CPSUM stays
    // unset, so a new record already meets the rule in CheckControls that one of the two, and not
    // both, is filled.
    const struct {
      const char* Field;
      const char* Value;
    } defaults[] = {{"UNV", "0"},     {"HRVALUE", "-1"}, {"NVALUE", "1"},    {"CPVALUE", "-1"},
                    {"HRCOST", "-1"}, {"NCOST", "-1"},   {"CPCOST", "-1"},   {"CPX", "1"},
                    {"SEMNO_LO", "1"}, {"SEMNO_HI", "10"}, {"SEMNO_LAST", "10"}};
    for (const auto& d : defaults) FDBRec->SetValue(QString::fromLatin1(d.Field), QString::fromLatin1(d.Value));
    FDBRec->SetValue(QStringLiteral("FRM_CD"), AFrmCD);
    ReadHeader(AFrmCD);
  }
  RecordToControls();
  ReadCommissions();
  // Set after RecordToControls, because the SubsClick call in there runs unmuted and marks the
  // form as modified. A record read from the table starts unchanged; a new one counts as modified
  // at once, so it can be saved with its defaults.
  FModified = !FRecPresent;
  bbZapisz->SetEnabled(FModified);
}

void TfrmDidFramesAE::RecordToControls() {
  FPainting = true;
  const TDbRecord& r = *FDBRec;
  const auto v = [&r](const char* AName) { return r.GetValue(QString::fromLatin1(AName)).trimmed(); };
  FKeys = TVectorKeys{};
  const struct {
    TLigComboBox* Combo;
    const char* Field;
  } vector[] = {{ocbUnv, "UNV"}, {ocbFac, "FAC"}, {ocbMjr, "MJR"}, {ocbSpc, "SPC"}, {ocbSpz, "SPZ"}};
  // The keys go in from university down to specialization, with the cascade run after each. A
  // lower combo thus gets its key after the cascade has seen the level above it. An empty column
  // is taken as "0".
  for (const auto& c : vector) {
    c.Combo->SetSelectedKey(v(c.Field).isEmpty() ? QStringLiteral("0") : v(c.Field));
    VectorChange();
  }
  ocbBranch->SetSelectedKey(v("BRANCH").isEmpty() ? QStringLiteral("0") : v("BRANCH"));
  ocbSTyp->SetSelectedKey(v("STYP").isEmpty() ? QStringLiteral("0") : v("STYP"));
  ocbSSys->SetSelectedKey(v("SSYS").isEmpty() ? QStringLiteral("0") : v("SSYS"));
  // The radio button set below follows from BLK_CD alone: a block code selects the block, and
  // without one the record is shown as a course, even if OFR_CD is empty too.
  opfUpBlkCD->SetText(v("UPBLK_CD"));
  opfBlkCD->SetText(v("BLK_CD"));
  opfOfrCD->SetText(v("OFR_CD"));
  opfFrmCD->SetText(v("FRM_CD"));
  (v("BLK_CD").isEmpty() ? rbOfr : rbBlk)->SetChecked(true);
  const struct {
    TLigEdit* Edit;
    const char* Field;
  } counts[] = {{oeHrValue, "HRVALUE"}, {oeNValue, "NVALUE"}, {oeCpValue, "CPVALUE"}, {oeHrCost, "HRCOST"},
                {oeNCost, "NCOST"},     {oeCpCost, "CPCOST"}, {oeCpX, "CPX"},         {oeCpSum, "CPSUM"}};
  for (const auto& c : counts) c.Edit->SetText(ShownCount(v(c.Field)));
  oeSemNoLo->SetText(v("SEMNO_LO"));
  oeSemNoHi->SetText(v("SEMNO_HI"));
  oeSemNoLast->SetText(v("SEMNO_LAST"));
  for (int i = 0; i < 8; ++i) ocbMean[i]->SetChecked(r.GetAsBoolean(QStringLiteral("MEAN%1").arg(i + 1)));
  ocbPre->SetChecked(r.GetAsBoolean(QStringLiteral("PRE")));
  ocbRepFee->SetChecked(r.GetAsBoolean(QStringLiteral("REPFEE")));
  ocbRepCrs->SetChecked(r.GetAsBoolean(QStringLiteral("REPCRS")));
  ocbSubs->SetChecked(r.GetAsBoolean(QStringLiteral("SUBS")));
  FPainting = false;
  // Called with the muting off, so it leaves FModified true; the callers set the flag to its
  // proper value afterwards. CheckCode may blank the title when a stored code is no longer in its
  // table, and ShowHeader then writes the title anew.
  SubsClick();
  CheckCode(rbOfr->Checked() ? opfOfrCD : opfBlkCD);
  ShowHeader();
  // ShowHeader has cleared the flag at its end. It is set again so that RadioRule can empty the
  // unused code field without marking the record as modified.
  FPainting = true;
  RadioRule();
  FPainting = false;
}

// Shows what ReadHeader found. Without a header the unit combos get no selection at all, which
// differs from their empty item "0", and CheckControls refuses to save. The code field is filled
// from the header just when it is still empty.
void TfrmDidFramesAE::ShowHeader() {
  FPainting = true;
  if (FHeadPresent) {
    const TDbRecord& h = *FDBFrmHead;
    olFrmName->SetCaption(h.GetValue(QStringLiteral("NAME")));
    olFrmName->Font().SetStyle(0);
    lCodeTitle->SetCaption(h.GetValue(QStringLiteral("CODE")).trimmed() + QStringLiteral(" / ") +
                           h.GetValue(QStringLiteral("NAME")));
    ocbDUnv->SetSelectedKey(h.GetValue(QStringLiteral("DUNV")).trimmed());
    ocbDFac->SetSelectedKey(h.GetValue(QStringLiteral("DFAC")).trimmed());
    ocbDIns->SetSelectedKey(h.GetValue(QStringLiteral("DINS")).trimmed());
    ocbArc->SetChecked(h.GetAsBoolean(QStringLiteral("ARC")));
    if (opfFrmCD->Text().trimmed().isEmpty()) opfFrmCD->SetText(h.GetValue(QStringLiteral("CODE")).trimmed());
  } else {
    olFrmName->SetCaption(QStringLiteral("brak nagłówka dla podanego kodu"));
    olFrmName->Font().SetStyle(fsItalic);
    lCodeTitle->SetCaption(QStringLiteral("- - -"));
    for (TLigComboBox* c : {ocbDUnv, ocbDFac, ocbDIns}) c->SetItemIndex(-1);
    ocbArc->SetChecked(false);
  }
  FPainting = false;
}

// Keeps course and block exclusive. The code of the side not chosen is emptied at once, so
// switching back does not restore it. A link to an upper block can be edited for a block that is
// not marked in ocbSubs; for a course it is disabled here, and ControlsToRecord stores it empty.
void TfrmDidFramesAE::RadioRule() {
  const bool course = rbOfr->Checked();
  // An already empty field is left alone, so calling the rule again does not mark the record as
  // modified.
  const auto empty = [this](TLigEdit* AEdit) {
    if (AEdit->Text().isEmpty()) return;
    AEdit->SetText(QString());
    SetModified(true);
  };
  opfOfrCD->SetEnabled(course);
  opfBlkCD->SetEnabled(!course);
  if (course) {
    empty(opfBlkCD);
    ocbSubs->SetChecked(false);
    ocbSubs->SetEnabled(false);
    opfUpBlkCD->SetEnabled(false);
  } else {
    empty(opfOfrCD);
    ocbSubs->SetEnabled(true);
    opfUpBlkCD->SetEnabled(!ocbSubs->Checked());
  }
}

// A block marked in ocbSubs can't be linked to an upper block: ticking the box disables the link
// field and erases its text. Unticking enables the field again if a block is selected, but the
// erased code does not return.
void TfrmDidFramesAE::SubsClick() {
  SetModified(true);
  const bool up = !ocbSubs->Checked();
  opfUpBlkCD->SetEnabled(up && rbBlk->Checked());
  if (!up && !opfUpBlkCD->Text().isEmpty()) opfUpBlkCD->SetText(QString());
}

// The field itself tells the table: opfOfrCD is looked up in D_OFFER, the two block fields in
// D_BLOCKS. An empty field is not judged. An unknown code brings a warning and a blank title,
// while the text stays in the field.
void TfrmDidFramesAE::CheckCode(TLigPickFilter* AField) {
  const QString code = AField->Text().trimmed();
  if (code.isEmpty()) return;
  const bool course = AField == opfOfrCD;
  if (SQL::Count(QStringLiteral("*"), course ? QStringLiteral("D_OFFER") : QStringLiteral("D_BLOCKS"),
                 QStringLiteral("CODE=%1").arg(DidQuoted(code))) > 0)
    return;
  MsgWarning(course ? QStringLiteral("Wprowadzony kod kursu jest nieprawidłowy!")
                    : QStringLiteral("Wprowadzony kod bloku kursów jest nieprawidłowy!"));
  lCodeTitle->SetCaption(QString());
}

// Depends on WinType and on a record that is already loaded. WinType becomes the record's write
// type and so decides whether saving inserts or updates. Stepping through the list is offered for
// editing alone, and the commission page is hidden while adding.
void TfrmDidFramesAE::FormShow() {
  FDBRec->SetSQLWriteType(WinType);
  pSmallNavig->SetVisible(WinType == wtEdit);
  if (WinType == wtAdd) {
    SetCaption(QStringLiteral("Dydaktyka: dodawanie nowej definicji ramówki programowej"));
    tsZlecenia->SetTabVisible(false);
    RecordToControls();
    // Applied after RecordToControls, which sets all eight boxes from the record and would undo
    // it. A setting of 3 ticks ocbMean[2]; a missing setting gives -1, and like anything else
    // outside 1 to 8 it ticks nothing.
    const int mean = TSettings::IntDef(QStringLiteral("FRAME_MEAN_DEFAULT"), -1);
    if (mean >= 1 && mean <= 8) ocbMean[mean - 1]->SetChecked(true);
    pcPages->SetActivePage(tsBasic);
    FModified = true;
    bbZapisz->SetEnabled(true);
    return;
  }
  SetCaption(QStringLiteral("Dydaktyka: edycja definicji ramówki programowej"));
  tsZlecenia->SetTabVisible(true);
  // The remembered page may be out of range or hidden, and then the first page is used. The page
  // is opened before the focus is set, because a control on a page that isn't showing can't take
  // it.
  TTabSheet* page = LastPage >= 0 && LastPage < pcPages->PageCount() ? pcPages->Pages(LastPage) : tsBasic;
  pcPages->SetActivePage(page && page->TabVisible() ? page : tsBasic);
  if (auto* c = dynamic_cast<TControl*>(FindComponent(LastControl)); c && c->CanFocus()) c->SetFocus();
}

// Stops at the first broken rule, opens the page concerned, warns, and moves the focus if the
// field can take it. ControlsToRecord relies on a true result, for instance to store the semester
// fields without a substitute for empty text.
bool TfrmDidFramesAE::CheckControls() {
  const auto fail = [this](TTabSheet* APage, TLigCustomFocusable* AFocus, const QString& AWarning) {
    pcPages->SetActivePage(APage);
    MsgWarning(AWarning);
    if (AFocus && AFocus->CanFocus()) AFocus->SetFocus();
    return false;
  };
  // ValidateAllControls gets the first say on an empty semester field. The message below follows
  // when it lets the page pass, so an empty field ends in false either way.
  for (TLigEdit* e : {oeSemNoLo, oeSemNoHi, oeSemNoLast})
    if (e->Text().trimmed().isEmpty()) {
      pcPages->SetActivePage(tsProperties);
      if (!ValidateAllControls(tsProperties)) return false;
      return fail(tsProperties, e, QStringLiteral("Pole <B>Semestr studiów</B> nie może być puste!"));
    }
  if (!FHeadPresent) return fail(tsBasic, opfFrmCD, QStringLiteral("Podany kod nagłówka ramówki jest nieprawidłowy!"));
  if (rbOfr->Checked() && opfOfrCD->Text().trimmed().isEmpty())
    return fail(tsBasic, opfOfrCD, QStringLiteral("<B>Uwaga:</B> Pole <BB>Kurs</BB> nie może być puste!"));
  if (rbBlk->Checked() && opfBlkCD->Text().trimmed().isEmpty())
    return fail(tsBasic, opfBlkCD, QStringLiteral("<B>Uwaga:</B> Pole <BB>Blok kursów</BB> nie może być puste!"));
  // Exactly one of multiplier and sum has to be non-zero. A multiplier of 1 with an empty sum
  // passes, and so does 0 with a sum of 30; 1 with 30 is refused, and so are two fields that are
  // empty or 0.
  const double x = NumberOf(oeCpX), sum = NumberOf(oeCpSum);
  if (x == 0 && sum == 0)
    return fail(tsProperties, oeCpX,
                QStringLiteral("Wprowadź mnożnik dla punktów kredytowych kursu lub sumę wszystkich punktów do uzyskania "
                               "w bloku!"));
  if (x != 0 && sum != 0)
    return fail(tsProperties, oeCpX,
                QStringLiteral("Nie można kontrolować równocześnie i mnożnika i sumy punktów!||Skasuj jedną z "
                               "wprowadzonych wartości!"));
  return true;
}

void TfrmDidFramesAE::ControlsToRecord() {
  TDbRecord& r = *FDBRec;
  const struct {
    const char* Field;
    TLigComboBox* Combo;
  } keys[] = {{"UNV", ocbUnv},       {"FAC", ocbFac},       {"MJR", ocbMjr},       {"SPC", ocbSpc},
              {"SPZ", ocbSpz},       {"BRANCH", ocbBranch}, {"STYP", ocbSTyp},     {"SSYS", ocbSSys}};
  for (const auto& k : keys) {
    const QString key = k.Combo->SelectedKey().trimmed();
    r.SetValue(QString::fromLatin1(k.Field), key.isEmpty() ? QStringLiteral("0") : key);
  }
  // The header code is padded to 12 characters, the length its field allows, whereas the course
  // and block codes are stored trimmed.
  r.SetValue(QStringLiteral("FRM_CD"), PadRightTo(opfFrmCD->Text(), 12));
  const QString course = opfOfrCD->Text().trimmed();
  r.SetValue(QStringLiteral("OFR_CD"), course);
  // The course code decides here and not the radio button; RadioRule keeps the two in step by
  // emptying the other field. A course clears the block, the upper block and SUBS, so no remains
  // of an earlier block definition stay in the row.
  if (!course.isEmpty()) {
    r.SetValue(QStringLiteral("BLK_CD"), QString());
    r.SetValue(QStringLiteral("UPBLK_CD"), QString());
    r.SetValue(QStringLiteral("SUBS"), Bool2Char(false));
  } else {
    r.SetValue(QStringLiteral("BLK_CD"), opfBlkCD->Text().trimmed());
    r.SetValue(QStringLiteral("UPBLK_CD"), opfUpBlkCD->Text().trimmed());
    r.SetValue(QStringLiteral("SUBS"), ocbSubs->IBBool());
  }
  r.SetValue(QStringLiteral("HRVALUE"), StoredCount(oeHrValue, false));
  r.SetValue(QStringLiteral("NVALUE"), StoredCount(oeNValue, false));
  r.SetValue(QStringLiteral("HRCOST"), StoredCount(oeHrCost, false));
  r.SetValue(QStringLiteral("NCOST"), StoredCount(oeNCost, false));
  r.SetValue(QStringLiteral("CPVALUE"), StoredCount(oeCpValue, true));
  r.SetValue(QStringLiteral("CPCOST"), StoredCount(oeCpCost, true));
  r.SetValue(QStringLiteral("CPX"), StoredCount(oeCpX, true));
  r.SetValue(QStringLiteral("CPSUM"), StoredCount(oeCpSum, true));
  // The semester fields go in as typed, without the "-1" for empty, because CheckControls has
  // already refused empty ones.
  r.SetValue(QStringLiteral("SEMNO_LO"), oeSemNoLo->Text().trimmed());
  r.SetValue(QStringLiteral("SEMNO_HI"), oeSemNoHi->Text().trimmed());
  r.SetValue(QStringLiteral("SEMNO_LAST"), oeSemNoLast->Text().trimmed());
  for (int i = 0; i < 8; ++i) r.SetValue(QStringLiteral("MEAN%1").arg(i + 1), ocbMean[i]->IBBool());
  r.SetValue(QStringLiteral("PRE"), ocbPre->IBBool());
  r.SetValue(QStringLiteral("REPFEE"), ocbRepFee->IBBool());
  r.SetValue(QStringLiteral("REPCRS"), ocbRepCrs->IBBool());
}

// Does nothing without changes. A failed check or a failed write leaves FModified set and the
// controls as they are, so the user can correct the input and save again.
void TfrmDidFramesAE::aSaveExecute() {
  if (!FModified || !CheckControls()) return;
  ControlsToRecord();
  TDbRecord& r = *FDBRec;
  // A new row takes its ID from the database, so the column is removed from the record. All
  // remaining fields are marked, so the insert is not limited to those the user has changed.
  if (r.SQLWriteType() == wtAdd) {
    r.RemoveField(QStringLiteral("ID"));
    r.MarkAllFields();
  }
  const int id = r.InsertUpdateRecord_GetID(false, QStringLiteral("ID"), true);
  if (id < 0) return;
  // The saved row is read back into a fresh record of type wtEdit. After an insert this makes the
  // next save update the same row instead of adding a second one.
  FDBRec = std::make_unique<TDbRecord>(QStringLiteral("D_FRAMES"), DidFramesFields, wtEdit, true, kFramesOblig);
  FRecPresent = FDBRec->ReadFromTable(QStringLiteral("ID=%1").arg(id), QString());
  FDBRec->SetSQLWriteType(wtEdit);
  if (LigGrid) LigGrid->Refresh();
  FModified = false;
  bbZapisz->SetEnabled(false);
  BringToFront();
}

// The callers have checked that the grid exists and that ARow lies among its cached rows. The
// write type is set after the read, since ReadFromTable builds a record of type wtNone. The list's
// selection follows the editor and keeps its column.
void TfrmDidFramesAE::StepTo(int ARow) {
  TLigGrid* g = LigGrid;
  const QString id = g->GetCell(QStringLiteral("ID"), ARow).trimmed();
  ReadFromTable(id, QString());
  FDBRec->SetSQLWriteType(wtEdit);
  g->SelectCell(g->CurrentCol(), ARow);
}

// Works in edit mode with a list whose grid has a sort scheme. Unsaved changes are dropped if the
// user agrees, and otherwise the form stays on its record. Row 0 is the first cached row, so from
// there a warning is shown instead of a step.
void TfrmDidFramesAE::btnPrevClick() {
  TLigGrid* g = LigGrid;
  if (WinType != wtEdit || !g || g->SortSchemeList()->Count() == 0) return;
  if (FModified && !MsgQuestion(QStringLiteral("Dane były zmieniane. Anulować zmiany?"))) return;
  const int row = g->CurrentRow();
  if (row > 0) {
    StepTo(row - 1);
    return;
  }
  MsgWarning(QStringLiteral("Dalej już nie można przewinąć (początek zbioru rekordów przechowywanych w pamięci).||Można "
                            "wyjść z okna wcisnąć PgUp i ponownie wejść do edycji"));
}

void TfrmDidFramesAE::btnNextClick() {
  TLigGrid* g = LigGrid;
  if (WinType != wtEdit || !g || g->SortSchemeList()->Count() == 0) return;
  if (FModified && !MsgQuestion(QStringLiteral("Dane były zmieniane. Anulować zmiany?"))) return;
  const int row = g->CurrentRow();
  // The step stays within the rows the grid holds in memory. With 50 cached rows, row 48 moves on
  // to 49, while 49 + 1 reaches 50 and brings the warning.
  if (g->CachedRowsCurrent() <= 0 || row + 1 >= g->CachedRowsCurrent()) {
    MsgWarning(QStringLiteral("Dalej już nie można przewinąć (koniec zbioru rekordów przechowywanych w pamięci).||Można "
                              "wyjść z okna wcisnąć PgDown i ponownie wejść do edycji"));
    return;
  }
  StepTo(row + 1);
}

// ---------------------------------------------------------------- commissions

namespace {

// The spelling is that of the database table, and the grid's SQL_Table repeats it. kCommVars names
// the group of print variables that CommPrint fills and removes again.
const QString kCommTable = QStringLiteral("D_COMMISIONS");
const QString kCommVars = QStringLiteral("VARGRP_COMMISIONS");

// A whole number of the edit; 0 when empty.
int WholeOf(const TLigEdit* AEdit) { return AEdit->Text().trimmed().toInt(); }

}  // namespace

// Builds the third page: the grid, its navigator and the detail fields below. The grid shows and
// selects rows, while the values are typed into the detail fields, which the event handlers
// attached at the end fill and write.
void TfrmDidFramesAE::BuildCommissions() {
  // The grid before the bar: the bar goes first when the page is freed.
  pZlMain = PlaceControl<TLigPanel>(this, tsZlecenia, "pZlMain", 0, 0, 712, 250);
  pZlMain->SetAlign(alClient);
  gCommisions = PlaceControl<TLigGrid>(this, pZlMain, "gCommisions", 0, 0, 712, 250);
  gCommisions->SetAlign(alClient);
  pZlBottom = PlaceControl<TLigPanel>(this, tsZlecenia, "pZlBottom", 0, 250, 712, 206);
  pZlBottom->SetAlign(alBottom);
  navCommisions = PlaceControl<TLigNav>(this, pZlBottom, "navCommisions", 4, 2, 440, 30);
  gbCommControls = PlaceControl<TLigGroupBox>(this, pZlBottom, "gbCommControls", 4, 34, 700, 168);
  gbCommControls->SetCaption(QStringLiteral("Dane szczegółowe"));
  const auto changed = [this](TObject*) { SetModified(true); };
  pfCommMjrSetId = DidCaptioned<TLigPickFilter>(this, gbCommControls, "pfCommMjrSetId", "Zbiór kierunków:", 8, 18, 160, 22, 110);
  pfCommMjrSetId->SetCharCase(ecUpperCase);
  pfCommMjrSetId->SetMaxLength(10);
  pfCommMjrSetId->AutoClear = false;
  pfCommMjrSetId->SetRequired(true);
  pfCommMjrSetId->OnHandlePickList = [](TObject*, QString& AText, QString& AKeys) {
    auto* pick = Make<TfrmPickListMjrSet>(nullptr);
    auto free = qScopeGuard([pick] { pick->Free(); });
    pick->ShowModal(false);
    if (!pick->Choosen || IsNULL(pick->SimpleCode)) return;
    AText = pick->SimpleCode.trimmed();
    AKeys = AText;
  };
  cmbCommSemestr = DidCaptioned<TLigComboBox>(this, gbCommControls, "cmbCommSemestr", "Semestr :", 8, 44, 160, 22, 110);
  cmbCommOfrFrm = DidCaptioned<TLigComboBox>(this, gbCommControls, "cmbCommOfrFrm", "Forma :", 8, 70, 160, 22, 110);
  for (TLigComboBox* c : {cmbCommSemestr, cmbCommOfrFrm}) c->SetRequired(true);
  eCommHours = DidCaptioned<TLigEdit>(this, gbCommControls, "eCommHours", "Godziny :", 8, 96, 70, 22, 110);
  eCommHours->SetDataType(edtFloatPositive);
  eCommHours->SetRequired(true);
  eCommGr = DidCaptioned<TLigEdit>(this, gbCommControls, "eCommGr", "Grupy :", 8, 122, 70, 22, 110);
  eCommGr->SetDataType(edtCardinal);
  eCommRem = DidCaptioned<TLigEdit>(this, gbCommControls, "eCommRem", "Uwagi :", 200, 96, 180, 22, 60);
  eCommRem->SetMaxLength(200);
  eCommStuds = DidCaptioned<TLigEdit>(this, gbCommControls, "eCommStuds", "Liczba studen. :", 200, 122, 70, 22, 110);
  eCommStuds->SetDataType(edtCardinal);
  gbCommFor = PlaceControl<TLigGroupBox>(this, gbCommControls, "gbCommFor", 450, 12, 244, 100);
  gbCommFor->SetCaption(QStringLiteral("Zlecenie dla"));
  cmbCommUnv = DidCaptioned<TLigComboBox>(this, gbCommFor, "cmbCommUnv", "Uczelnia :", 6, 16, 150, 22, 80);
  cmbCommFac = DidCaptioned<TLigComboBox>(this, gbCommFor, "cmbCommFac", "Wydział :", 6, 42, 150, 22, 80);
  cmbCommIns = DidCaptioned<TLigComboBox>(this, gbCommFor, "cmbCommIns", "Jednostka :", 6, 68, 150, 22, 80);
  for (TLigComboBox* c : {cmbCommUnv, cmbCommFac, cmbCommIns}) {
    c->NotNull = true;
    c->OnChange = changed;
  }

  TLigGrid* g = gCommisions;
  // The six titles belong to the first list of columns. Those of the second list are fetched as
  // well, because CommRowToControls shows them in the detail fields and the update and delete find
  // their row by ID.
  g->SetGridColumns(QStringLiteral("MJRSET_ID,SEMCD,OFRFRM_ID,HR,GR,REM"), QStringLiteral("ID,STUD,DUNV,DFAC,DINS"),
                    QStringLiteral("Zbiór kierunków,Semestr,Forma,Liczba godzin,Liczba grup,Uwagi"));
  g->DefineSQL_Fields(
      QStringLiteral("CM.ID,CM.MJRSET_ID,CM.OFRFRM_ID,CM.SEMCD,CM.HR,CM.GR,CM.REM,CM.DUNV,CM.DFAC,CM.DINS,CM.STUD"),
      QStringLiteral("ID,MJRSET_ID,OFRFRM_ID,SEMCD,HR,GR,REM,DUNV,DFAC,DINS,STUD"));
  // A commission knows its course just through its form, OFRFRM_ID. The join brings in OFM.OFR_CD,
  // on which ReadCommissions filters, so the alias OFM must stay the same in both places.
  g->SQL_Table = QStringLiteral("D_COMMISIONS CM LEFT JOIN D_OFRFRM OFM ON CM.OFRFRM_ID = OFM.ID");
  g->DefineKeyColumns(QStringLiteral("ID"));
  for (const char* c : {"MJRSET_ID", "SEMCD", "OFRFRM_ID", "HR", "GR", "REM"}) g->SetColWidth(QString::fromLatin1(c), 120);
  g->SetColumnDataType(QStringLiteral("HR"), cdtFloat, 10, 2);
  g->SortSchemeList()->Clear();
  g->SortSchemeList()->AddScheme(QStringLiteral("ID, Kod formy"), {"ID", "OFRFRM_ID"}, {"CM.ID", "CM.OFRFRM_ID"}, {"-1", "-1"},
                                 {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->ConfirmDelete = true;
  // A condition that no row meets keeps the grid empty until ReadCommissions knows the course.
  g->SetSQL_Filter(QStringLiteral("1=0"));
  g->SetLigNavigator(navCommisions);
  navCommisions->SetLigGrid(g);
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbJumpUp, onbPrior, onbNext, onbJumpDown, onbLast, onbInsert, onbDelete, onbEdit, onbPost,
                       onbAbort, onbRefresh, onbPrint})
    shown |= NavBit(b);
  navCommisions->SetVisibleButtons(shown);
  navCommisions->DefaultActionInsert = navCommisions->DefaultActionEdit = navCommisions->DefaultActionPost =
      navCommisions->DefaultActionAbort = navCommisions->DefaultActionDelete = true;
  // Printing is handled here; insert, edit, post, abort and delete run the navigator's default
  // actions, which are switched on above.
  navCommisions->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbPrint) CommPrint();
  };
  // The detail fields follow the current row while browsing. During an insert or edit they hold
  // what the user is typing, and a row change must not overwrite that.
  g->OnCurrentRowChange = [this](TObject*) {
    if (gCommisions->GridState() == gsBrowsing) CommRowToControls();
  };
  g->OnGridStateChange = [this](TObject*, TGridState) { CommStateChange(); };
  g->OnDataValidation = [this](TObject*, bool& AAllowed) { AAllowed = CommValidation(); };
  g->OnSQLInsert = [this](TObject*, QString&) { CommWrite(true); };
  g->OnSQLUpdate = [this](TObject*, const QString&) { CommWrite(false); };
  g->OnSQLDelete = [this](TObject*, const QString&) { CommDelete(); };
  // Counts over the same join and filter as the grid's query, because the filter refers to the
  // joined table and would fail on D_COMMISIONS alone.
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("CM.ID"), gCommisions->SQL_Table, gCommisions->SQL_Filter);
  };
  EnableLigControls(gbCommControls, false);
}

void TfrmDidFramesAE::FillCommissionLists() {
  FillDidUnitLevelCombos(cmbCommUnv, cmbCommFac, cmbCommIns);
  cmbCommSemestr->Clear();
  if (const auto sem = TPseudoDicLibrary::Instance().SemesterDictionary()) {
    // Keys and names come as two separate lists matched by position, so both calls must ask for
    // the same entries. The loop ends with the shorter list and does not read past either.
    const QStringList ids = DictionaryText::Lines(sem->IDs(WithZero, AllEntries));
    const QStringList names = DictionaryText::Lines(sem->Names(WithZero, AllEntries, false));
    for (int i = 0; i < ids.size() && i < names.size(); ++i) cmbCommSemestr->AddItem(names[i], ids[i].trimmed());
  }
  SetDictionaryColumn(gCommisions, QStringLiteral("SEMCD"), QString(), true);
  for (TLigComboBox* c : {cmbCommUnv, cmbCommFac, cmbCommIns, cmbCommSemestr}) {
    c->SetDropDownCount(std::min(12, std::max(1, c->Items().Count())));
    c->SetItemIndex(-1);
  }
  if (TASettings()) cmbCommSemestr->SetSelectedKey(TASettings()->CurSem.trimmed());
}

// Ties the commission page to the course of the loaded record: first the list of forms, then the
// grid's filter, then the refresh. A new record or one for a block leaves FCommOffer empty, which
// gives an empty grid with inserting blocked.
void TfrmDidFramesAE::ReadCommissions() {
  TLigGrid* g = gCommisions;
  FCommOffer = FRecPresent ? FDBRec->GetValue(QStringLiteral("OFR_CD")).trimmed() : QString();
  // A NULL column can come back as its literal text, which would otherwise be taken for a course
  // code.
  if (TDbRecord::IsNullLiteral(FCommOffer)) FCommOffer.clear();
  cmbCommOfrFrm->Clear();
  QStringList ids, names;
  // The query stores its result in slot 4 and the loop reads that same slot, so the two numbers
  // must agree. The keys and names collected here serve both the combo and the grid column, which
  // then shows the form's name instead of its ID.
  if (!FCommOffer.isEmpty() &&
      SELECTToSlot(QStringLiteral("ID00350060"), 4, QStringLiteral("D_OFRFRM O LEFT JOIN DIC_CRSFRM F on O.CODE = F.CD"),
                   QStringLiteral("O.ID | F.NME"), QStringLiteral("O.OFR_CD = %1").arg(DidQuoted(FCommOffer)), QStringLiteral("O.ID")))
    if (TDbTable* t = DbTableSlot(4))
      for (int r = 0; r < t->Count(); ++r) {
        ids << DidTableCell(*t, r, 0);
        names << DidTableCell(*t, r, 1);
        cmbCommOfrFrm->AddItem(names.last(), ids.last());
      }
  cmbCommOfrFrm->SetDropDownCount(std::min(12, std::max(1, cmbCommOfrFrm->Items().Count())));
  cmbCommOfrFrm->SetItemIndex(-1);
  g->SetColumnDataTypeKeysAndValues(QStringLiteral("OFRFRM_ID"), ids.join(u'\n'), names.join(u'\n'));
  // A block definition names no offer: no commissions and none added.
  g->SetSQL_Filter(FCommOffer.isEmpty() ? QStringLiteral("1=0")
                                        : QStringLiteral("OFM.OFR_CD = %1").arg(DidQuoted(FCommOffer)));
  navCommisions->SetBlockedButtons(FCommOffer.isEmpty() ? NavBit(onbInsert) : TLigButtonSet(0));
  g->Refresh();
}

// Copies the current row into the detail fields. The unit combos report changes to SetModified, so
// the fill is muted; the previous state of FPainting is put back at the end because a caller may
// be filling controls too.
void TfrmDidFramesAE::CommRowToControls() {
  const bool painting = FPainting;
  FPainting = true;
  TLigGrid* g = gCommisions;
  const bool row = g->CachedRowsCurrent() > 0 && g->CurrentRow() >= 0;
  // Gives an empty text when there is no current row or the cell is NULL, so an empty grid clears
  // the fields instead of leaving the last row's values.
  const auto cell = [g, row](const char* AName) {
    const QString v = row ? g->GetCurrentRowCell(QString::fromLatin1(AName)).trimmed() : QString();
    return IsNULL(v) ? QString() : v;
  };
  pfCommMjrSetId->SetText(cell("MJRSET_ID"));
  cmbCommSemestr->SelectItemByKey(cell("SEMCD"));
  cmbCommOfrFrm->SelectItemByKey(cell("OFRFRM_ID"));
  eCommHours->SetText(cell("HR"));
  eCommGr->SetText(cell("GR"));
  eCommRem->SetText(cell("REM"));
  cmbCommUnv->SelectItemByKey(cell("DUNV"));
  cmbCommFac->SelectItemByKey(cell("DFAC"));
  cmbCommIns->SelectItemByKey(cell("DINS"));
  eCommStuds->SetText(cell("STUD"));
  FPainting = painting;
}

// Opens the detail fields for an insert or edit and locks them otherwise. An insert starts with
// empty fields and the current semester if settings are available. Any other state shows the
// grid's row again, so after an abort the typed values give way to the stored ones.
void TfrmDidFramesAE::CommStateChange() {
  const TGridState state = gCommisions->GridState();
  EnableLigControls(gbCommControls, state == gsInserting || state == gsEditing);
  if (state == gsInserting) {
    const bool painting = FPainting;
    FPainting = true;
    // The cast gives the braced list a single element type; without it the compiler could not
    // deduce one from a pick filter and plain edits.
    for (TLigEdit* e : {static_cast<TLigEdit*>(pfCommMjrSetId), eCommHours, eCommGr, eCommRem, eCommStuds})
      e->SetText(QString());
    for (TLigComboBox* c : {cmbCommOfrFrm, cmbCommUnv, cmbCommFac, cmbCommIns}) c->SetItemIndex(-1);
    cmbCommSemestr->SetItemIndex(-1);
    if (TASettings()) cmbCommSemestr->SetSelectedKey(TASettings()->CurSem.trimmed());
    FPainting = painting;
  } else {
    CommRowToControls();
  }
}

// The grid takes this answer as leave to post. A commission without a course is refused outright;
// otherwise the fields set as required in BuildCommissions are checked.
bool TfrmDidFramesAE::CommValidation() {
  if (FCommOffer.isEmpty()) return false;
  return ValidateAllControls(gbCommControls);
}

// Writes the detail fields as an insert or as an update of the grid's current row. A combo without
// a selection has an empty key, which toInt turns into 0, the same value as the empty item of the
// unit combos. Hours accept a comma, so "7,5" is stored as 7.5.
bool TfrmDidFramesAE::CommWrite(bool AInsert) {
  TUpdateInsertSQL uis;
  uis.Put(QStringLiteral("MJRSET_ID"), pfCommMjrSetId->Text().trimmed());
  uis.Put(QStringLiteral("SEMCD"), cmbCommSemestr->SelectedKey().trimmed().toInt());
  uis.Put(QStringLiteral("OFRFRM_ID"), cmbCommOfrFrm->SelectedKey().trimmed().toInt());
  uis.Put(QStringLiteral("HR"), QString(eCommHours->Text().trimmed()).replace(u',', u'.').toDouble());
  uis.Put(QStringLiteral("GR"), WholeOf(eCommGr));
  uis.Put(QStringLiteral("REM"), eCommRem->Text());
  uis.Put(QStringLiteral("STUD"), WholeOf(eCommStuds));
  uis.Put(QStringLiteral("DUNV"), cmbCommUnv->SelectedKey().trimmed().toInt());
  uis.Put(QStringLiteral("DFAC"), cmbCommFac->SelectedKey().trimmed().toInt());
  uis.Put(QStringLiteral("DINS"), cmbCommIns->SelectedKey().trimmed().toInt());
  if (AInsert) return uis.Insert(kCommTable, tfWithFooter);
  // The row is found through the grid's current cell, so the grid must still stand on the row
  // whose values are in the fields.
  const int id = gCommisions->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt();
  return uis.Update(kCommTable, QStringLiteral("ID=%1").arg(id), tfWithFooter);
}

void TfrmDidFramesAE::CommDelete() {
  const int id = gCommisions->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt();
  SQL::DeleteMsg(kCommTable, QStringLiteral("ID=%1").arg(id),
                 QStringLiteral("Niepowodzenie podczas usuwania wybranego rekordu!"));
}

// Hands the grid's rows to the print template as variables. The guard is set before the group is
// filled, so the variables are removed after printing and also when filling them fails. With no
// cached rows nothing happens.
void TfrmDidFramesAE::CommPrint() {
  if (gCommisions->CachedRowsCurrent() <= 0) return;
  TVariableCUBE& store = TVariableCUBE::Instance();
  auto cleanUp = qScopeGuard([&store] { store.RemoveVariablesInGroup(kCommVars); });
  if (!TOOL_AddGridDataToVariables(gCommisions, QString(), QString(), QString(), kCommVars)) return;
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("4"), QStringLiteral("22"), 0);
}
