/*
 * Runs the room list: one frame with grid, filters, searches, details and printing, embedded both
 * by a standalone window and by a modal pick list. The filter controls and the planning term turn
 * into SQL conditions, the term's going into the base filter, and ApplyFilter then puts them to
 * the grid. A caller that wants free rooms fills the term fields first, then shows the planner
 * panel, then opens the pick list, which rebuilds the base filter itself. A single choice comes
 * back as a building/room key, a multiple one is read from the grid's selection before the window
 * is freed. The check box state and the last row outlive the windows in static members.
 */
#include "timetable/places/taDidPlacesList.h"

#include <QStringList>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/windows/DialogDictPickData.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/units/taDidText.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MakeAction.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taDBAccess.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"
#include "timetable/places/taDidPlacesAE.h"
#include "timetable/planner/taGPI_GridEdit.h"

namespace {

// Print() clears this variable group before filling it and again after printing, so values of an
// earlier printout don't mix with the new ones.
const QString kPlaceGroup = QStringLiteral("VARGRP_PLCLIST");
const QString kPlaces = QStringLiteral("D_PLACES");

QString Lit(const QString& S) { return DidQuoted(S); }

// "OBJ_CD='b' and CODE='r'" of a building and a room.
QString PlaceWhere(const QString& AObj, const QString& APlc, const QString& AAlias = QString()) {
  // With the alias "P." both columns get the prefix: P.OBJ_CD=... and P.CODE=.... The three values
  // go in through one arg() call, so a % sign inside a code isn't taken for a placeholder.
  return QStringLiteral("%1OBJ_CD=%2 and %1CODE=%3").arg(AAlias, Lit(AObj), Lit(APlc));
}

}  // namespace

// ---------------------------------------------------------------- the frame

bool TFramePlacesList::FreePlacesRemembered = false;

// The check box is created in DoCreate, so a frame destroyed before that leaves the remembered
// state as it was.
TFramePlacesList::~TFramePlacesList() {
  if (chbFreePlaces) FreePlacesRemembered = chbFreePlaces->Checked();
}

// The shape is built once and handed out by reference, so every frame of this class shares it. Its
// values are matched by position to the fields of TDidListShape; a new field in the middle would
// shift the rest.
const TDidListShape& TFramePlacesList::Shape() const {
  static const TDidListShape shape{900, 520, 300, 712, "Zastosowanie aktualnego filtra", "Ctrl+6",
                                   "Zastosowanie aktualnego filtra", 30, 0, "eSeats", "Liczba miejsc :", 4, 160,
                                   "acSearchSeats", "navPlaces", "ogDidPlaces", "Z&amknij", 780, 64, 300, 40};
  return shape;
}

// A change in either filter just marks the filter as modified; the rows stay until it is applied.
void TFramePlacesList::AddFilters() {
  ofKind = PlaceControl<TLigFilter>(this, pFilters, "ofKind", 310, 6, 200, 22);
  ofKind->SetCaption(QStringLiteral("Kategoria:"));
  ofKind->OnChange = [this](TObject*) { SetFilterModified(true); };
  ofArc = PlaceControl<TLigComboBox>(this, pFilters, "ofArc", 520, 6, 180, 22);
  ofArc->SetCaption(QStringLiteral("Archiwum:"));
  for (const char* item : {"Wszystkie", "TAK", "NIE"}) ofArc->AddItem(QString::fromUtf8(item), QString::fromUtf8(item));
  // Chosen before OnChange is attached, so the starting value doesn't mark the filter as modified.
  // The item texts double as keys: PrepareFilter tests for TAK and NIE, and "Wszystkie" adds no
  // condition.
  ofArc->SetItemIndex(0);
  ofArc->OnChange = [this](TObject*) { SetFilterModified(true); };
}

// Builds caption and value pairs from a table; each value label is written through the pointer to
// its member, which ShowDetails later fills.
void TFramePlacesList::AddDetails() {
  const struct {
    const char *Caption, *Name;
    int Top;
    TLigLabel** Value;
  } rows[] = {{"Miejsce zajęć:", "lDetailsPlace", 20, &lDetailsPlace},
              {"Kategoria:", "lDetailsKind", 36, &lDetailsKind},
              {"Adres:", "lDetailsAddress", 20, &lDetailsAddress}};
  int i = 0;
  for (const auto& r : rows) {
    // The third pair opens a second column level with the first: rows 0 and 1 have captions at 6
    // and values at 110, row 2 has them at 420 and 524.
    const int left = i == 2 ? 420 : 6;
    auto* caption = PlaceControl<TLigLabel>(this, pDetails, "", left, r.Top, 100, 16);
    caption->SetName(QStringLiteral("lDetailsCaption%1").arg(i++));
    caption->SetCaption(QString::fromUtf8(r.Caption));
    *r.Value = PlaceControl<TLigLabel>(this, pDetails, r.Name, left + 104, r.Top, 300, 16);
  }
}

// Sets up the grid, the searches and the planner panel in code, and calls FinishCreate last, when
// columns, sort schemes and handlers are in place.
void TFramePlacesList::DoCreate() {
  TLigGrid* g = ogDidPlaces;
  // Columns and captions are parallel lists of ten, matched by position; ID is given apart from
  // them and has no caption. The field list below adds ID in front, so a new column has to go into
  // all of these lists at the same place.
  g->SetGridColumns(QStringLiteral("OBJ_CD,CODE,DUNV,DFAC,DINS,NAME,KIND,NMAX,REM,ARC"), QStringLiteral("ID"),
                    QStringLiteral("Kod obiektu,Kod miejsca,Uczelnia,Wydział,Jednostka,Nazwa,Rodzaj,Miejsca,Uwagi,Arch."));
  g->DefineSQL_Fields(QStringLiteral("P.ID,P.OBJ_CD,P.CODE,P.DUNV,P.DFAC,P.DINS,P.NAME,P.KIND,P.NMAX,P.REM,P.ARC"),
                      QStringLiteral("ID,OBJ_CD,CODE,DUNV,DFAC,DINS,NAME,KIND,NMAX,REM,ARC"));
  g->SQL_Table = QStringLiteral("D_PLACES P");
  // These key columns give the "building,room" form that ReturnToLastChoice passes to
  // FindRowWithKeyValues.
  g->DefineKeyColumns(QStringLiteral("OBJ_CD,CODE"));
  const struct {
    const char* Column;
    int Width;
  } widths[] = {{"OBJ_CD", 70}, {"CODE", 70}, {"DUNV", 60}, {"DFAC", 60}, {"DINS", 60}, {"NAME", 170},
                {"KIND", 60},   {"NMAX", 60}, {"REM", 80},  {"ARC", 35}};
  for (const auto& w : widths) g->SetColWidth(QString::fromLatin1(w.Column), w.Width);
  SetDidUnitColumn(g, QStringLiteral("DUNV"), 0);
  SetDidUnitColumn(g, QStringLiteral("DFAC"), 1);
  SetDidUnitColumn(g, QStringLiteral("DINS"), 2);
  {
    const TDictTexts kinds = LibraryDictionaryTexts(QStringLiteral("DIC_PLCKIND"));
    // Turns CR LF lines into a list with another separator. The empty piece after the final line
    // break is dropped, so "1", "2" with a closing break becomes two items and not three. Empty
    // lines in between stay, which keeps codes, shortcuts and names in step.
    const auto lines = [](const QString& A, QChar ASeparator) {
      QStringList l = A.split(QStringLiteral("\r\n"));
      if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
      return l.join(ASeparator);
    };
    g->SetColumnDataTypeDictionary(QStringLiteral("KIND"), lines(kinds.Codes, u'\n'), lines(kinds.Shortcuts, u'\n'),
                                   lines(kinds.Names, u'\n'), dcdShowPickListItems);
    ofKind->InitItems(lines(kinds.Codes, u'|'), lines(kinds.Names, u'|'), lines(kinds.Shortcuts, u'|'), QString());
  }
  g->SetColumnDataTypeBool(QStringLiteral("ARC"), bdGlyphs, etEdit, DBCharTrue(), DBCharFalse());
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // ID as the last key gives rows with equal codes a fixed order. This is scheme 0, the one
  // SearchPlace relies on, so it has to stay first.
  schemes->AddScheme(QStringLiteral("Kod"), {"OBJ_CD", "CODE", "ID"}, {"P.OBJ_CD", "P.CODE", "P.ID"}, {" ", " ", "-1"},
                     {dtString, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Liczba miejsc"), {"NMAX", "ID"}, {"P.NMAX", "P.ID"}, {"-1", "-1"},
                     {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // Counts with the same alias P as the grid's table, because the filter's conditions name columns
  // such as P.ARC. The filter is read at the time of the call, so the count follows the current
  // one.
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("P.CODE"), QStringLiteral("D_PLACES P"), ogDidPlaces->SQL_Filter);
  };
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbJumpUp, onbPrior, onbNext, onbJumpDown, onbLast, onbInsert, onbDelete, onbEdit, onbRefresh,
                       onbPrint, onbSearch, onbFilters, onbDetails, onbCount})
    shown |= NavBit(b);
  Nav->SetVisibleButtons(shown);

  // The searches: building (or building/room) and seats.
  eObject->SetCaption(QStringLiteral("Obiekt :"));
  eObject->SetHint(QStringLiteral("Klawisz CTRL+1 - wyszukiwanie po obiekcie np. P-2/C"));
  eObject->SetMaxLength(41);
  // Character 13 is the Enter key; other keys just edit the text.
  eObject->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) SearchPlace(eObject->Text());
  };
  eSeats->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(13)) SearchSeats();
  };

  // The planner's panel: the term and the free-room check box.
  pGPI = PlaceControl<TLigPanel>(this, this, "pGPI", 0, 64, Shape().Width, 28);
  pGPI->SetAlign(alTop);
  chbFreePlaces = PlaceControl<TLigCheckBox>(this, pGPI, "chbFreePlaces", 6, 5, 220, 18);
  chbFreePlaces->SetCaption(QStringLiteral("Pokaż wolne sale w terminie:"));
  // Ticked before OnClick exists, so restoring the remembered state doesn't start a read here.
  chbFreePlaces->SetChecked(FreePlacesRemembered);
  chbFreePlaces->OnClick = [this](TObject*) {
    // Lets code tick the box without a read: ShowFreePlacesPickList raises FbCreating around its
    // SetChecked. For a user's click the base filter is rebuilt first, as ApplyFilter works from
    // it.
    if (FbCreating) return;
    PrepareFreePlacesFilter();
    ApplyFilter();
  };
  lTerm = PlaceControl<TLigLabel>(this, pGPI, "lTerm", 232, 6, 600, 16);
  // The panel stays hidden in the plain list; SetPanelGPI shows it for a planning context.
  pGPI->SetVisible(false);
  FinishCreate();
}

// The term text is made at the moment of the call, so the planning fields must be set before it.
// Calling it again with the same value refreshes the label, as TfrmPickListPlace::ShowModal does.
void TFramePlacesList::SetPanelGPI(bool AValue) {
  FPanelGPI = AValue;
  pGPI->SetVisible(AValue);
  lTerm->SetCaption(AValue ? TermText() : QString());
}

// Builds the day, the times and, for parities other than 1 and 5, the period's name in brackets.
// DOW 3, PARITY 2, 08:00 to 09:30 gives the DIC_DOW name of 3, then " 08:00 - 09:30", then the
// DIC_UTSPERIOD name of 2.
QString TFramePlacesList::TermText() const {
  bool ok = false;
  int p = PARITY.trimmed().toInt(&ok);
  // A parity that isn't a number counts as 1, which adds no period name.
  if (!ok) p = 1;
  const QString date = UDATE.trimmed();
  // The date replaces the weekday when there is one (not empty, not the word NULL) and either the
  // parity is 5 or no weekday is given; a weekday of "0" counts as none. With DOW 3 and parity 2
  // the weekday wins even if a date is filled in.
  const bool dated = !date.isEmpty() && date.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0 &&
                     (p == 5 || DOW.trimmed().isEmpty() || DOW.trimmed() == QLatin1String("0"));
  QString t = dated ? date.left(10) : DidDicName(QStringLiteral("DIC_DOW"), DOW.trimmed().toInt());
  t += QStringLiteral(" %1 - %2").arg(TMFROM.trimmed(), TMTO.trimmed());
  if (p != 1 && p != 5) t += QStringLiteral(" (%1)").arg(DidDicName(QStringLiteral("DIC_UTSPERIOD"), p));
  return t;
}

// Sets the base filter but doesn't read; the caller follows with ApplyFilter. With the box
// unticked the condition is empty, which removes the one from an earlier search.
void TFramePlacesList::PrepareFreePlacesFilter() {
  QString condition;
  if (chbFreePlaces && chbFreePlaces->Checked()) {
    TFreePlacesRequest term;
    term.Semester = SEM;
    term.Parity = PARITY;
    term.Dow = DOW;
    term.Date = UDATE;
    term.From = TMFROM;
    term.To = TMTO;
    bool warned = false;
    condition = FreePlacesCondition(term, warned);
  }
  SetBaseFilter(condition);
}

// Collects one condition per filter that is in use, joins them with "and" and passes the result
// through JoinFilter. Kinds 1 and 2 ticked with archive NIE give "(KIND in (1,2)) and P.ARC=" with
// the quoted false value.
QString TFramePlacesList::PrepareFilter() const {
  QStringList parts;
  try {
    if (!ofKind->NoneChecked()) parts << QStringLiteral("(KIND in (%1))").arg(ofKind->KeysForSelectedItems());
    const QString arc = ofArc->SelectedKey();
    if (arc == QLatin1String("TAK")) parts << QStringLiteral("P.ARC=%1").arg(Lit(DBCharTrue()));
    else if (arc == QLatin1String("NIE")) parts << QStringLiteral("P.ARC=%1").arg(Lit(DBCharFalse()));
  } catch (const std::exception&) {
    // After an exception the conditions gathered so far are dropped together, so the list isn't
    // narrowed by half of what was set.
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru dla zapytania !"));
    parts.clear();
  }
  return JoinFilter(parts.join(QStringLiteral(" and ")));
}

void TFramePlacesList::SearchPlace(const QString& AText) {
  const QString text = AText.trimmed();
  if (text.isEmpty()) return;
  // The first slash divides the text: "P-2/C" gives building P-2 and room C, "P-2/C/1" gives room
  // C/1. Without a slash the room key is a single blank, the same value the "Kod" scheme lists for
  // CODE.
  const int slash = int(text.indexOf(u'/'));
  const QString obj = slash < 0 ? text : text.left(slash).trimmed();
  const QString plc = slash < 0 ? QStringLiteral(" ") : text.mid(slash + 1).trimmed();
  const TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  // The two search values stand for OBJ_CD and CODE, in that order, so the grid has to be on the
  // "Kod" scheme before Search compares them with its keys.
  ogDidPlaces->QuietChangeSortScheme(0);
  ogDidPlaces->Search(ogDidPlaces->CurrentSortScheme(), {obj, plc});
  Screen->SetCursor(saved);
  eObject->SetText(QString());
  HideSearch();
}

// Passes 13 as if Enter had just been pressed in the seats field. Blank text returns early and
// leaves the search field open.
void TFramePlacesList::SearchSeats() {
  if (eSeats->Text().trimmed().isEmpty()) return;
  TOOL_GridSearchOnEnter(13, 1, eSeats, ogDidPlaces, false, false);
  HideSearch();
}

// Shows the current row's place and kind from the grid cells and reads the address from D_OBJECTS.
// Does nothing until the details panel and its labels exist.
void TFramePlacesList::ShowDetails() {
  if (!FPanelDetails || !lDetailsPlace) return;
  const int row = ogDidPlaces->CurrentRow();
  const auto cell = [&](const char* AColumn) {
    return row < 0 ? QString() : ogDidPlaces->GetCell(QString::fromLatin1(AColumn), row).trimmed();
  };
  const QString obj = cell("OBJ_CD"), plc = cell("CODE");
  const auto shown = [](const QString& S) { return S.trimmed().isEmpty() ? QStringLiteral("- - -") : S.trimmed(); };
  lDetailsPlace->SetCaption(row < 0 ? QStringLiteral("- - -") : obj + u'/' + plc);
  lDetailsKind->SetCaption(row < 0 ? QStringLiteral("- - -")
                                   : DidDicName(QStringLiteral("DIC_PLCKIND"), cell("KIND").toInt()));
  if (row < 0) {
    // Forgetting the building makes the next row read its address again, even if it is in the same
    // building as before; otherwise the dashes would stay.
    FDetailsObject.clear();
    lDetailsAddress->SetCaption(QStringLiteral("- - -"));
    return;
  }
  // Moving between rooms of one building needs no new query, because the address belongs to the
  // building. Place and kind are already updated above.
  if (obj == FDetailsObject) return;
  FDetailsObject = obj;
  TDbTable t(QStringLiteral("D_OBJECTS"), QStringLiteral("CITY,ADDRESS"), QStringLiteral("CODE"),
             QStringLiteral("CODE=%1").arg(Lit(obj)), QString());
  t.SetTableMode(tmSimple);
  QString address;
  // A failed read, a missing building and a blank address end the same way, with dashes in the
  // label.
  if (t.SilientReadFromTable() && t.Count() > 0)
    address = (DidTableCell(t, 0, 0) + u' ' + DidTableCell(t, 0, 1)).trimmed();
  lDetailsAddress->SetCaption(shown(address));
}

void TFramePlacesList::OpenEditor(bool AInsert) {
  if (AInsert) {
    // The string gives starting values by the editor's control names, such as eNMax and ocbKind,
    // so renaming a control there means changing it here.
    TFormBaseAE::ShowAdd<TfrmDidPlacesAE>(ogDidPlaces, QStringLiteral("eNMax=50; ocbDUnv=1; ocbKind=1"), this);
    return;
  }
  const int row = ogDidPlaces->CurrentRow();
  if (row < 0) return;
  TFormBaseAE::ShowEdit<TfrmDidPlacesAE>(ogDidPlaces, ogDidPlaces->GetCell(QStringLiteral("ID"), row).trimmed(), this);
}

// Takes the keys from the grid before anything is asked, then goes on only with the right granted
// and the question answered yes.
void TFramePlacesList::DeleteCurrentPlace() {
  const int row = ogDidPlaces->CurrentRow();
  if (row < 0) return;
  const QString obj = ogDidPlaces->GetCell(QStringLiteral("OBJ_CD"), row).trimmed();
  const QString plc = ogDidPlaces->GetCell(QStringLiteral("CODE"), row).trimmed();
  if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, kPlaces, PlaceWhere(obj, plc), true)) return;
  if (!MsgQuestion(QStringLiteral("Czy na pewno usunąć wybrane miejsce zajęć?"))) return;
  QString reply;
  // Room C of building P-2 is passed as "P-2{$}C". A result above zero counts as success and
  // refreshes the grid; zero or less brings the error message.
  if (SQLDeleteCascade(kPlaces, obj + QStringLiteral("{$}") + plc, reply) > 0)
    ogDidPlaces->Refresh();
  else
    MsgError(QStringLiteral("Usuwanie miejsca zajęć nie powiodło się!"));
}

// Prints the selected rows, or with none selected the whole filtered list. Both conditions are
// written for alias P, so the query here keeps that alias.
void TFramePlacesList::Print() {
  QString where = ogDidPlaces->IsAnyRowSelected() ? ogDidPlaces->SQL_SelectionWhere() : ogDidPlaces->SQL_Filter;
  // The left join keeps rooms whose building has no row in D_OBJECTS; they print without building
  // name and address.
  TDbTable t(QStringLiteral("D_PLACES P left join D_OBJECTS O on P.OBJ_CD=O.CODE"),
             QStringLiteral("P.CODE,P.OBJ_CD,P.NAME,O.NAME AS OBJ_NAME,P.REM,P.DUNV,P.DFAC,P.DINS,P.NMAX,P.KIND,"
                            "O.CITY,O.ADDRESS"),
             QStringLiteral("P.OBJ_CD,P.CODE"), where, QStringLiteral("P.OBJ_CD,P.CODE"));
  t.SetTableMode(tmSimple);
  if (!t.ReadFromTable(QStringLiteral("Przygotowywanie danych"))) return;
  if (t.Count() == 0) {
    MsgInfo(QStringLiteral("Brak danych do wydruku."));
    return;
  }
  TVariableCUBE& store = TVariableCUBE::Instance();
  store.RemoveVariablesInGroup(kPlaceGroup);
  // The rows, the condition and the unit names have to be in the store before the template is
  // chosen and printed, since they are handed over through this group.
  AddDBListsFromDBTable(&t, QString(), kPlaceGroup, QStringLiteral("---"), QString());
  store.AddVariableString(QStringLiteral("WHERE"), where, kPlaceGroup);
  TOOL_AddDidUnitNamesVariable(QStringLiteral("DUNV"), QStringLiteral("DFAC"), QStringLiteral("DINS"),
                               QStringLiteral("DDESC"), kPlaceGroup);
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("4"), QString(), 0);
  store.RemoveVariablesInGroup(kPlaceGroup);
}

// ---------------------------------------------------------------- the list window

TfrmDidPlacesList::TfrmDidPlacesList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle), AsReportFilter(AAsReportFilter) {}

void TfrmDidPlacesList::AfterConstruction() {
  TLigForm::AfterConstruction();
  FramePlacesList = BuildDidListWindow<TFramePlacesList>(this, "frmDidPlacesList", "Dydaktyka - lista miejsc zajęć",
                                                         900, 560, "FramePlacesList", AsReportFilter);
  auto* closeKeys = Make<TActionList>(this);
  MakeAction(closeKeys, closeKeys, "acCloseWindow", "Ctrl+F4", "", [this] { Close(); });
}

// ---------------------------------------------------------------- the pick list

QString TfrmPickListPlace::LastKey;

// Remembers the current row however the window was closed, so a cancelled pick moves the starting
// point too. Without a current row the older key stays. The separator is a comma here, unlike the
// slash in PlaceID.
TfrmPickListPlace::~TfrmPickListPlace() {
  if (!FramePlacesList) return;
  TLigGrid* g = FramePlacesList->ogDidPlaces;
  const int row = g->CurrentRow();
  if (row >= 0)
    LastKey = g->GetCell(QStringLiteral("OBJ_CD"), row).trimmed() + u',' + g->GetCell(QStringLiteral("CODE"), row).trimmed();
}

void TfrmPickListPlace::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPickListPlace"));
  SetBounds(0, 0, 860, 540);
  FramePlacesList = EmbedDidListFrame<TFramePlacesList>(this, "FramePlacesList");
  TLigButtonSet shown = 0;
  // Insert, delete, edit and print are left out of this set, as the window is meant for choosing.
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh, onbSearch, onbFilters, onbCount})
    shown |= NavBit(b);
  PreparePick(FramePlacesList, shown, LastKey, 0);
}

// Resets the result first, so a window closed without Choose still reports "-1" and not chosen.
// The term label, the base filter and the rows are then renewed before the window opens, because
// the caller may have set the term after construction.
int TfrmPickListPlace::ShowModal(bool AMultiChoice) {
  Choosen = false;
  PlaceID = QStringLiteral("-1");
  FramePlacesList->SetPanelGPI(FramePlacesList->PanelGPI());
  FramePlacesList->PrepareFreePlacesFilter();
  FramePlacesList->ApplyFilter();
  return ShowPick(AMultiChoice, QStringLiteral("Lista wyboru miejsca zajęć"), QStringLiteral("Lista wyboru miejsc zajęć"));
}

void TfrmPickListPlace::ReturnToLastChoice(const QString& ALastKey, int) {
  const QStringList parts = ALastKey.split(u',');
  // Two steps: "P-2,C" is searched as "P-2/C" to bring the grid to that place, then the exact key
  // is looked up among its rows. If it isn't found, the search's position stands.
  FramePlacesList->SearchPlace(parts.value(0) + u'/' + parts.value(1));
  TLigGrid* g = FramePlacesList->ogDidPlaces;
  const int row = g->FindRowWithKeyValues(ALastKey);
  if (row >= 0) g->SelectCell(1, row);
}

void TfrmPickListPlace::Choose() {
  TLigGrid* g = FramePlacesList->ogDidPlaces;
  const int row = g->CurrentRow();
  // An empty PlaceID tells the caller to read the grid's selection. In multiple mode with nothing
  // selected the current row is taken, as in a single choice.
  if (FMultiChoice && g->IsAnyRowSelected())
    PlaceID.clear();
  else if (row >= 0)
    PlaceID = g->GetCell(QStringLiteral("OBJ_CD"), row).trimmed() + u'/' + g->GetCell(QStringLiteral("CODE"), row).trimmed();
  Choosen = true;
  SetModalResult(mrOk);
}

void TfrmPickListPlace::CancelChoice() {
  Choosen = false;
  PlaceID = QStringLiteral("-1");
  SetModalResult(mrCancel);
}

QStringList PickPlaceKeys(TComponent* AOwner) {
  auto* pick = Make<TfrmPickListPlace>(AOwner);
  pick->ShowModal(true);
  QStringList keys;
  if (pick->Choosen) {
    if (!pick->PlaceID.isEmpty()) {
      keys << pick->PlaceID;
    } else {
      TLigGrid* g = pick->FramePlacesList->ogDidPlaces;
      // The selection is read back from the database by its condition, which yields keys in
      // building and room order. This has to happen before Free, since the grid holds the
      // selection. A failed read returns an empty list.
      TDbTable t(QStringLiteral("D_PLACES P"), QStringLiteral("P.OBJ_CD,P.CODE"), QStringLiteral("P.OBJ_CD,P.CODE"),
                 g->SQL_SelectionWhere(), QStringLiteral("P.OBJ_CD,P.CODE"));
      t.SetTableMode(tmSimple);
      if (t.ReadFromTable(QStringLiteral("Przygotowywanie danych")))
        for (int r = 0; r < t.Count(); ++r) keys << DidTableCell(t, r, 0) + u'/' + DidTableCell(t, r, 1);
    }
  }
  pick->Free();
  return keys;
}

void ShowFreePlacesPickList(TGPIGrid&, const TFreePlacesRequest& ATerm) {
  // Created without an owner, so the Free at the end is what releases it.
  auto* pick = Make<TfrmPickListPlace>(nullptr);
  TFramePlacesList* f = pick->FramePlacesList;
  f->SEM = ATerm.Semester;
  f->PARITY = ATerm.Parity;
  f->DOW = ATerm.Dow;
  f->UDATE = ATerm.Date;
  f->TMFROM = ATerm.From;
  f->TMTO = ATerm.To;
  f->SetPanelGPI(true);
  // The search is what the window was asked for.
  f->FbCreating = true;
  // The term fields are already set here, and ShowModal builds the condition from them and this
  // tick. The choice itself isn't returned.
  f->chbFreePlaces->SetChecked(true);
  f->FbCreating = false;
  pick->ShowModal(false);
  pick->Free();
}
