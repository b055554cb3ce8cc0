/*
 * Keeps the register of secondary schools in E_SSCHOOLS: an edit dialog, a list frame with search
 * and details, and two windows that host that frame, one for browsing and one for picking. The
 * frame creates the editor through MakeEditor. The editor loads a row with ReadFromTable,
 * remembers its key in FEditedID and writes it back in acSaveExecute. Sort schemes are addressed
 * by their position, so DoCreate, SearchKeyPress and KeyScheme have to agree. Deleting a school
 * opens the pick list, which hosts the same frame, to choose a replacement.
 */
#include "students/lists/taEwdSSchools.h"

#include <QScopeGuard>

#include "Components/controls/FormBaseAE.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/windows/DictionaryAE.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "platform/ui/MakeAction.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"

// Both records of the editor, the one that loads and the one that saves, are built from this list,
// so a column handled there has to appear here. TFrameSSchoolsList::DoCreate spells out the same
// 15 columns in its display order; a new column goes into both lists.
const char* const SSchoolColumns =
    "ID,NAME,ADDRESS,PLACE,ZIP,POST_BOX,SS_TYPE,PROFILE,PHONE,TELEX,FAX,EKD,PROVINCE,POWIAT,COMMUNE";

// Surrounding blanks are ignored and ARegon is 0 on each failure, so callers may use it without
// testing the result. " 012 " gives 12 and true; "", "12a", "-5" and "2147483648" (one above the
// int range) give 0 and false. "0" is read successfully, so a caller that refuses zero must test
// for it, as eRegonValidate does.
bool ReadRegon(const QString& AText, int& ARegon) {
  bool ok = false;
  ARegon = AText.trimmed().toInt(&ok);
  if (ok && ARegon >= 0) return true;
  ARegon = 0;
  return false;
}

namespace {

void FillDictionaryCombo(TLigComboBox* ACombo, const char* ADicName, bool AWithoutZero) {
  TOOL_FillComboFromDictionary(ACombo, QString::fromLatin1(ADicName), false, AWithoutZero, false, QString(),
                               QString(), -1);
}

}  // namespace

// ---------------------------------------------------------------- edit dialog

TfrmSSchoolsAE::TfrmSSchoolsAE(TComponent* AOwner) : TfrmRegisterAE(AOwner) {}

// Controls are placed top to bottom, 28 pixels a row. ReloadConfig comes last because it fills
// combos that must exist by then.
void TfrmSSchoolsAE::AfterConstruction() {
  TfrmRegisterAE::AfterConstruction();
  SetName(QStringLiteral("frmSSchoolsAE"));
  SetCaption(QStringLiteral("Szkoły - Edycja danych"));
  BuildEditor(620, 470, 120);
  eRegon = AddEdit("eRegon", "REGON :", 12, 10, 330, 24);
  eRegon->SetDataType(edtCardinal);
  eRegon->SetRequired(true);
  // eRegonValidate shows its own warning, so the message handed back is emptied and the answer
  // travels in ACorrect alone.
  eRegon->OnValidate = [this](TObject*, bool& ACorrect, QString& AMessage) {
    eRegonValidate(ACorrect);
    AMessage.clear();
  };
  btnGetUniqeREGON = PlaceControl<TLigBitBtn>(this, pMain, "btnGetUniqeREGON", 350, 8, 70, 26);
  btnGetUniqeREGON->SetCaption(QStringLiteral("Nowy"));
  btnGetUniqeREGON->OnClick = [this](TObject*) { btnGetUniqeREGONClick(); };
  eNazwa = AddEdit("eNazwa", "Nazwa :", 12, 38, 596, 90);
  eNazwa->SetRequired(true);
  eUlica = AddEdit("eUlica", "Ulica :", 12, 66, 330, 24);
  eUlica->SetCharCase(ecUpperCase);
  eMiejscowosc = AddEdit("eMiejscowosc", "Miejscowość :", 12, 94, 330, 20);
  eMiejscowosc->SetCharCase(ecUpperCase);
  eMiejscowosc->SetRequired(true);
  eKodPoczt = AddEdit("eKodPoczt", "Kod pocztowy :", 12, 122, 200, 6);
  eKodPoczt->SetDataType(edtZIP);
  eSkrPoczt = AddEdit("eSkrPoczt", "Poczta :", 350, 122, 258, 5);
  eSkrPoczt->SetCtX(70);
  ocbSSType = AddCombo("ocbSSType", "Typ szkoły :", 12, 150, 420);
  eProfile = AddEdit("eProfile", "Profil :", 12, 178, 330, 20);
  eProfile->SetCharCase(ecUpperCase);
  eTelefon = AddEdit("eTelefon", "Telefon :", 12, 206, 330, 25);
  eTelex = AddEdit("eTelex", "Teleks :", 12, 234, 330, 25);
  eFax = AddEdit("eFax", "Fax :", 12, 262, 330, 25);
  eEkd = AddEdit("eEkd", "EKD :", 12, 290, 200, 6);
  eEkd->SetDataType(edtInteger);
  ocbWojewodztwo = AddCombo("ocbWojewodztwo", "Województwo :", 12, 318, 420);
  ocbPowiat = AddCombo("ocbPowiat", "Powiat :", 12, 346, 420);
  btnEditDicPowiat = PlaceControl<TLigBitBtn>(this, pMain, "btnEditDicPowiat", 436, 344, 26, 26);
  btnEditDicPowiat->SetCaption(QStringLiteral("..."));
  btnEditDicPowiat->OnClick = [this](TObject*) { btnEditDicPowiatClick(); };
  eCommune = AddEdit("eCommune", "Gmina :", 12, 374, 330, 20);
  eCommune->SetCharCase(ecUpperCase);
  ReloadConfig();
}

void TfrmSSchoolsAE::ReloadConfig() {
  TfrmRegisterAE::ReloadConfig();
  // A call that comes before the controls are built has nothing to fill. ocbPowiat is the last of
  // the three combos to be created, so once it is set the other two are as well.
  if (!ocbPowiat) return;
  // FFilling stays raised while the code, not the user, changes the controls; ReadFromTable and
  // btnEditDicPowiatClick do the same.
  FFilling = true;
  FillDictionaryCombo(ocbWojewodztwo, "DIC_PROVINCE", true);
  FillDictionaryCombo(ocbPowiat, "DIC_POWIAT", false);
  FillDictionaryCombo(ocbSSType, "DIC_SSTYPE", false);
  FFilling = false;
}

// Normalises the typed number through ReadRegon: "0012" becomes "12", and unreadable text becomes
// "0". acSaveExecute uses the result both as the stored ID and as the key it reports to Written.
QString TfrmSSchoolsAE::Regon() const {
  int regon = 0;
  ReadRegon(eRegon->Text(), regon);
  return QString::number(regon);
}

// Loads one school into the controls. An AID that is not a valid number is looked up as 0. The
// controls, FEditedID and the modified flag are set even when no row is found, so the caller has
// to look at the result.
bool TfrmSSchoolsAE::ReadFromTable(const QString& AID) {
  int id = 0;
  ReadRegon(AID, id);
  TDbRecord rec(QStringLiteral("E_SSCHOOLS"), QString::fromLatin1(SSchoolColumns), wtEdit, true, QString());
  const bool found = rec.ReadFromTable(QStringLiteral("ID=%1").arg(id), QString());
  const auto v = [&rec](const char* AName) { return rec.GetValue(QString::fromLatin1(AName)).trimmed(); };
  FFilling = true;
  // Twelve edits are paired with their columns here; the remaining three of the 15 columns hold
  // dictionary keys and are selected in the combos below.
  const std::pair<TLigEdit*, const char*> edits[] = {
      {eRegon, "ID"},        {eNazwa, "NAME"},       {eUlica, "ADDRESS"}, {eMiejscowosc, "PLACE"},
      {eKodPoczt, "ZIP"},    {eSkrPoczt, "POST_BOX"}, {eProfile, "PROFILE"}, {eTelefon, "PHONE"},
      {eTelex, "TELEX"},     {eFax, "FAX"},           {eEkd, "EKD"},       {eCommune, "COMMUNE"}};
  for (const auto& [e, col] : edits) e->SetText(v(col));
  ocbSSType->SelectItemByKey(v("SS_TYPE"));
  ocbWojewodztwo->SelectItemByKey(v("PROVINCE"));
  ocbPowiat->SelectItemByKey(v("POWIAT"));
  FFilling = false;
  // Stored as a plain number without leading zeros or blanks, because eRegonValidate compares it
  // with a number formatted the same way.
  FEditedID = QString::number(id);
  // Comes after the controls are filled, so that a freshly loaded school counts as unchanged.
  SetModified(false);
  return found;
}

// Accepts a number from 1 up that no other school uses. ACorrect is written only on refusal, so
// the caller's value stands when the number is accepted.
void TfrmSSchoolsAE::eRegonValidate(bool& ACorrect) {
  int regon = 0;
  // ReadRegon lets 0 through, hence the separate test. Row 0 is also kept out of the list by the
  // grid's filter ID > 0.
  if (!ReadRegon(eRegon->Text(), regon) || regon == 0) {
    MsgWarning(QStringLiteral("Wpisany <bb>REGON</bb> musi być liczbą od 1 do 2147483647."));
    ACorrect = false;
    return;
  }
  // In edit mode the school's own row is already in the table and would be counted as a duplicate.
  // With FEditedID "12", typing "012" passes here, while 13 goes on to the count.
  if (WindowType == wtEdit && QString::number(regon) == FEditedID) return;
  if (SQL::Count(QStringLiteral("ID"), QStringLiteral("E_SSCHOOLS"), QStringLiteral("ID = %1").arg(regon)) > 0) {
    MsgWarning(QStringLiteral("Wpisany <bb>REGON</bb> jest już zajęty."));
    ACorrect = false;
  }
}

// Proposes the highest ID plus one: 41 gives 42. The max with 0 makes the numbering start at 1
// when the table yields nothing positive. Only the edit changes here; the row is written by
// acSaveExecute.
void TfrmSSchoolsAE::btnGetUniqeREGONClick() {
  eRegon->SetText(QString::number(std::max(0, SQL::Max(QStringLiteral("ID"), QStringLiteral("E_SSCHOOLS"))) + 1));
}

void TfrmSSchoolsAE::btnEditDicPowiatClick() {
  EditTableDictionary(QStringLiteral("DIC_POWIAT"), QStringLiteral("Powiaty"), QStringLiteral("Kod"),
                      QStringLiteral("Nazwa"), QStringLiteral("Nazwa ang."), QStringLiteral("Skrót"),
                      QStringLiteral("Archiw."), QStringLiteral("Kolejność"));
  // The dictionary has just been edited, so its library entry is dropped before the refill;
  // otherwise the combo could be filled from the entry held before the edit.
  TDicLibrary::Instance().Remove(QStringLiteral("DIC_POWIAT"));
  FFilling = true;
  FillDictionaryCombo(ocbPowiat, "DIC_POWIAT", false);
  // No powiat stays chosen after the refill, so the user picks one again from the new list.
  ocbPowiat->SetText(QString());
  FFilling = false;
}

// WindowType decides the caption, which replaces the general one set in AfterConstruction.
void TfrmSSchoolsAE::FormShow() {
  SetCaption(WindowType == wtAdd ? QStringLiteral("Dodanie nowej szkoły średniej")
                                 : QStringLiteral("Szkoła średnia - edycja danych"));
  if (eRegon->CanFocus()) eRegon->SetFocus();
}

// Validates, builds the record, writes it and reports the key through Written. Returns false as
// soon as a step fails, so Written is reached only after a successful write.
bool TfrmSSchoolsAE::acSaveExecute(bool AFromButton) {
  if (!ValidateAllControls(pMain)) return false;
  // Placed after the validation, so a form that is refused there keeps its modified state.
  auto clear = qScopeGuard([this] { SetModified(false); });
  TDbRecord rec(QStringLiteral("E_SSCHOOLS"), QString::fromLatin1(SSchoolColumns), WindowType, true, QString());
  if (WindowType == wtEdit) {
    // The row is looked up by the key it was loaded with, since eRegon may already hold a new
    // number. Changing 12 to 15 reads ID=12 and then sets ID to 15.
    if (!rec.ReadFromTable(QStringLiteral("ID=%1").arg(StrToIntDef(FEditedID, 0)), QString())) return false;
  }
  const QString id = Regon();
  // With no item selected, ItemIndex is below 0 and SelectedKey is not asked; an empty key goes to
  // ZeroWhenEmpty instead.
  const auto key = [](TLigComboBox* ACombo) { return ZeroWhenEmpty(ACombo->ItemIndex() < 0 ? QString() : ACombo->SelectedKey()); };
  rec.SetValue(QStringLiteral("ID"), id);
  rec.SetValue(QStringLiteral("NAME"), BlankWhenEmpty(eNazwa->Text()));
  rec.SetValue(QStringLiteral("ADDRESS"), BlankWhenEmpty(eUlica->Text()));
  rec.SetValue(QStringLiteral("PLACE"), BlankWhenEmpty(eMiejscowosc->Text()));
  // The code is always stored six characters wide: "12345" gets one trailing blank, an empty edit
  // gives six blanks, and anything longer is cut.
  rec.SetValue(QStringLiteral("ZIP"), eKodPoczt->Text().trimmed().leftJustified(6, u' ', true));
  rec.SetValue(QStringLiteral("POST_BOX"), eSkrPoczt->Text());
  rec.SetValue(QStringLiteral("SS_TYPE"), key(ocbSSType));
  rec.SetValue(QStringLiteral("PROFILE"), eProfile->Text());
  rec.SetValue(QStringLiteral("PHONE"), eTelefon->Text());
  rec.SetValue(QStringLiteral("TELEX"), eTelex->Text());
  rec.SetValue(QStringLiteral("FAX"), eFax->Text());
  // Empty or non-numeric text is stored as 0.
  rec.SetValue(QStringLiteral("EKD"), QString::number(StrToIntDef(eEkd->Text().trimmed(), 0)));
  rec.SetValue(QStringLiteral("PROVINCE"), key(ocbWojewodztwo));
  rec.SetValue(QStringLiteral("POWIAT"), key(ocbPowiat));
  rec.SetValue(QStringLiteral("COMMUNE"), eCommune->Text());
  rec.MarkAllFields();
  if (!rec.InsertUpdateRecord()) return false;
  Written(id, &rec, AFromButton);
  return true;
}

TEditSSchoolHook EditSSchoolHook;

// With a hook installed the dialog is not shown, and the hook's number stands in for the modal
// result.
int ShowSSchoolEditor(TfrmSSchoolsAE* AEditor) {
  if (EditSSchoolHook) return EditSSchoolHook(AEditor);
  return AEditor->ShowModal();
}

// ---------------------------------------------------------------- list frame

namespace {

// The details box: caption and grid column of each label.
const std::pair<const char*, const char*> DetailLabels[14] = {
    {"REGON", "ID"},           {"Nazwa", "NAME"},       {"Ulica", "ADDRESS"},        {"Miejscowość", "PLACE"},
    {"Kod", "ZIP"},            {"Poczta", "POST_BOX"},  {"Telefon", "PHONE"},        {"Teleks", "TELEX"},
    {"Fax", "FAX"},            {"Gmina", "COMMUNE"},    {"Profil", "PROFILE"},       {"Województwo", "PROVINCE"},
    {"Powiat", "POWIAT"},      {"Typ szkoły", "SS_TYPE"}};

}  // namespace

TFrameSSchoolsList::TFrameSSchoolsList(TComponent* AOwner) : TFrameRegisterList(AOwner) {}

// Builds the grid, three search edits, 14 detail labels and the shortcut actions. The grid gets
// its columns and SQL later, in DoCreate.
void TFrameSSchoolsList::AfterConstruction() {
  TFrameRegisterList::AfterConstruction();
  ogSSchools = BuildList("ogSSchools", 900, 560, 110);
  eRegon = AddSearchEdit("eRegon", "Regon :", 4, 200);
  eMiasto = AddSearchEdit("eMiasto", "Miasto :", 214, 240);
  eNazwa = AddSearchEdit("eNazwa", "Nazwa :", 464, 420);
  for (TLigEdit* e : {eRegon, eMiasto, eNazwa})
    e->OnKeyPress = [this, e](TObject*, QChar& AKey) { SearchKeyPress(e, AKey); };
  // The labels fill three columns row by row: number 4 lands in column 1, row 1, at x = 305 and y
  // = 36. Their order is that of DetailLabels, which RowChange relies on.
  for (int i = 0; i < 14; ++i)
    lDetails[i] = PlaceControl<TLigLabel>(this, gbDetails, QByteArray("lDetail").append(QByteArray::number(i)).constData(),
                                          10 + (i % 3) * 295, 18 + (i / 3) * 18, 290, 17);

  // The action list belongs to the form that owns the frame; when the owner is no form, it belongs
  // to the frame itself.
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  ActionList = Make<TActionList>(form ? static_cast<TComponent*>(form) : this);
  const auto action = [this](const char* AName, const char* AShortCut, std::function<void()> ARun) {
    return MakeAction(ActionList, ActionList, AName, AShortCut, "", std::move(ARun));
  };
  action("acSearchRegon", "Ctrl+1", [this] { ShowSearch(eRegon); });
  action("acSearchPlace", "Ctrl+2", [this] { ShowSearch(eMiasto); });
  action("acDetails", "Ctrl+4", [this] { SetPanelDetails(!PanelDetails()); });
}

// Defines columns, SQL and sorting before ConnectGrid, so the grid is fully described when it is
// connected. It needs the controls made in AfterConstruction.
void TFrameSSchoolsList::DoCreate() {
  for (TLigEdit* e : {eRegon, eMiasto, eNazwa}) e->SetText(QString());
  TLigGrid* g = ogSSchools;
  const QString columns = QStringLiteral(
      "ID,NAME,SS_TYPE,PROFILE,ADDRESS,PLACE,ZIP,POST_BOX,PHONE,TELEX,FAX,EKD,PROVINCE,POWIAT,COMMUNE");
  // Headings are matched to columns by position, so a column inserted in one list needs its
  // heading at the same place in the other.
  g->SetGridColumns(columns, QString(),
                    QStringLiteral("REGON,Nazwa,Typ szkoły,Profil,Ulica,Miejscowość,Kod,Poczta,Telefon,Teleks,Fax,EKD,"
                                   "Województwo,Powiat,Gmina"));
  g->DefineSQL_Fields(columns, columns);
  g->SQL_Table = QStringLiteral("E_SSCHOOLS");
  // Row 0 stays out of the list; DeleteCurrent has its own warning for that key.
  g->SQL_Filter = QStringLiteral("ID > 0");
  const std::pair<const char*, int> widths[] = {{"ID", 100},       {"NAME", 400},   {"PLACE", 100},
                                                {"PROVINCE", 100}, {"POWIAT", 100}, {"COMMUNE", 100}};
  for (const auto& [col, w] : widths) g->SetColWidth(QLatin1String(col), w);
  auto* schemes = g->SortSchemeList();
  // Emptying the list first keeps the scheme numbers at 0, 1 and 2 if this method runs again.
  schemes->Clear();
  // Numbers follow the order of these calls: 0 by town, 1 by name, 2 by REGON. SearchKeyPress and
  // KeyScheme use them, so a new scheme belongs at the end. Ending on ID gives schools with equal
  // names a fixed order.
  schemes->AddScheme(QStringLiteral("Wg miasta"), {"PLACE", "NAME", "ID"}, {"PLACE", "NAME", "ID"}, {" ", " ", "0"},
                     {dtString, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg nazwy"), {"NAME", "ID"}, {"NAME", "ID"}, {" ", "0"}, {dtString, dtInteger},
                     {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg numeru REGON"), {"ID"}, {"ID"}, {"0"}, {dtInteger}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  ConnectGrid();
}

void TFrameSSchoolsList::ReloadConfig() {
  TFrameRegisterList::ReloadConfig();
  // Does nothing until AfterConstruction has built the grid.
  if (!ogSSchools) return;
  // These three columns hold dictionary keys. Tying them to their dictionaries is what lets
  // RowChange ask the grid for display text.
  SetRegisterDictionaryColumn(ogSSchools, QStringLiteral("PROVINCE"), QStringLiteral("DIC_PROVINCE"));
  SetRegisterDictionaryColumn(ogSSchools, QStringLiteral("POWIAT"), QStringLiteral("DIC_POWIAT"));
  SetRegisterDictionaryColumn(ogSSchools, QStringLiteral("SS_TYPE"), QStringLiteral("DIC_SSTYPE"));
}

TfrmRegisterAE* TFrameSSchoolsList::MakeEditor() { return Make<TfrmSSchoolsAE>(this); }

// Does nothing while the search panel is switched off. Otherwise the panel is made visible first,
// because a control on a hidden panel cannot take the focus.
void TFrameSSchoolsList::ShowSearch(TLigEdit* AEdit) {
  if (!PanelSearching()) return;
  pSearching->SetVisible(true);
  if (AEdit->CanFocus()) AEdit->SetFocus();
}

// Esc hides the panel and returns to the grid; Enter searches with the sort scheme that fits the
// edit; other keys are left alone. The edits' handlers pass themselves in as AEdit.
void TFrameSSchoolsList::SearchKeyPress(TLigEdit* AEdit, QChar AKey) {
  if (AKey == QChar(27)) {
    pSearching->SetVisible(false);
    if (ogSSchools->CanFocus()) ogSSchools->SetFocus();
    return;
  }
  if (AKey != QChar(13)) return;
  // REGON searches scheme 2 and the town scheme 0. A name alone uses scheme 1, but with a town
  // filled in it uses scheme 0, whose first columns are PLACE and NAME: "LUBLIN" and "LO" are
  // handed over in exactly that order.
  if (AEdit == eRegon)
    TOOL_GridSearchOnEnter(13, 2, eRegon, ogSSchools, false, false);
  else if (AEdit == eMiasto)
    TOOL_GridSearchOnEnter(13, 0, eMiasto, ogSSchools, false, false);
  else if (eMiasto->Text().trimmed().isEmpty())
    TOOL_GridSearchOnEnter(13, 1, eNazwa, ogSSchools, false, false);
  else
    TOOL_GridSearchOnEnterMulti(13, 0, eNazwa, ogSSchools, {eMiasto->Text().trimmed(), eNazwa->Text().trimmed()});
}

void TFrameSSchoolsList::RowChange() {
  TLigGrid* g = ogSSchools;
  for (int i = 0; i < 14; ++i) {
    const QString column = QString::fromLatin1(DetailLabels[i].second);
    // Entries 11 to 13 of DetailLabels are the province, powiat and school type, whose cells hold
    // keys, so their display text is taken. An entry added before them shifts this limit.
    const bool dictionary = i >= 11;
    const QString value = dictionary ? g->GetCurrentRowCellDisplayText(column) : g->GetCurrentRowCell(column);
    lDetails[i]->SetCaption(QString::fromUtf8(DetailLabels[i].first) + QStringLiteral(": ") + value.trimmed());
  }
}

// Describes the deletion and leaves the work to DeleteRegisterRow. StudentColumn names the student
// column that refers to a school.
void TFrameSSchoolsList::DeleteCurrent() {
  TRegisterDelete d;
  d.Table = QStringLiteral("E_SSCHOOLS");
  d.StudentColumn = QStringLiteral("SS_REGON");
  d.ZeroWarning = QStringLiteral("Nie można skasować szkoły o zerownym REGONie.");
  d.Question = QStringLiteral("Skasować szkołę z bazy danych ?||(Operacja jest nieodwracalna)");
  d.ReferencesWhat = QStringLiteral(" do usuniętej szkoły");
  d.PickInfo = QStringLiteral("Proszę wybrać szkołę, która ma zastąpić wszystkie wystąpienia usuniętej.");
  // Offers a single choice from the same register. Only the code matters here, so the selection
  // condition is received and dropped.
  d.Pick = [this](QString& ACode) {
    QString where;
    return PickSSchool(this, false, ACode, where);
  };
  int id = 0;
  // An unreadable cell leaves id at 0, the key that ZeroWarning is worded for.
  ReadRegon(ogSSchools->GetCurrentRowCell(QStringLiteral("ID")), id);
  DeleteRegisterRow(d, id, ogSSchools);
}

// ---------------------------------------------------------------- list window

TfrmSSchoolsList::TfrmSSchoolsList(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

void TfrmSSchoolsList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmSSchoolsList"));
  SetCaption(QStringLiteral("Lista szkół średnich"));
  SetBounds(0, 0, 920, 600);
  FrameSSchoolsList = PlaceRegisterList<TFrameSSchoolsList>(this, "FrameSSchoolsList");
  // Runs after the frame is placed, so the configuration is loaded with the window's content in
  // place.
  ReloadConfig();
}

// ---------------------------------------------------------------- pick list

QStringList& SSchoolPickListRememberedKeys() {
  // One list serves each pick window created, through RememberedKeys. It is returned by reference,
  // so changes made by one window are seen by the next.
  static QStringList keys;
  return keys;
}

TPickSSchoolHook PickSSchoolHook;

// An installed hook answers in place of the window and is not given the owner. The result and both
// output strings come from whichever of the two ran.
bool PickSSchool(TComponent* AOwner, bool AMultiChoice, QString& ASimpleCode, QString& ASelectionWhere) {
  if (PickSSchoolHook) return PickSSchoolHook(AMultiChoice, ASimpleCode, ASelectionWhere);
  return ShowRegisterPickList<TfrmPickListSSchool>(AOwner, AMultiChoice, ASimpleCode, ASelectionWhere);
}

TfrmPickListSSchool::TfrmPickListSSchool(TComponent* AOwner) : TfrmRegisterPickList(AOwner) {}

void TfrmPickListSSchool::AfterConstruction() {
  TfrmRegisterPickList::AfterConstruction();
  SetName(QStringLiteral("frmPickListSSchool"));
  SetBounds(0, 0, 920, 600);
  FrameSSchoolsList = PlaceRegisterList<TFrameSSchoolsList>(this, "FrameSSchoolsList");
  // Needs the frame, so it follows its placement.
  BuildPickList(FrameSSchoolsList);
}

QStringList& TfrmPickListSSchool::RememberedKeys() const { return SSchoolPickListRememberedKeys(); }

QString TfrmPickListSSchool::PickCaption(bool AMultiChoice) const {
  return AMultiChoice ? QStringLiteral("Lista wyboru szkół średnich") : QStringLiteral("Lista wyboru szkoły średniej");
}

// Makes the window kind known with a factory that creates an MDI child; the constructor's own
// default style is fsNormal. The factory's integer argument is not used.
void RegisterSSchoolsWindow() {
  RegisterFormKind(SSchoolsFormKind,
                   [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmSSchoolsList>(AOwner, fsMDIChild); });
}
