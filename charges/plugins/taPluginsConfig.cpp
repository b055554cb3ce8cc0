/*
 * Shows the charge plugins in a left grid and lets the user edit the configuration table of the
 * selected one on the right. Selecting a plugin row rebuilds the right half: the definition lists
 * in that row become field records, the first three get editors, and the second grid is pointed at
 * the plugin's own table. Selecting a configuration row fills the editors and, where the plugin
 * has destinations, the filters; posting turns them back into SQL values through one builder that
 * serves validation, insert and update. Two flags steer the events: one marks values set by code,
 * the other marks teardown. The controls must exist before the grids are wired, and a plugin to
 * preselect may have to wait until its row is read.
 */
#include "charges/plugins/taPluginsConfig.h"

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "charges/plugins/DataModel.C.Plugin.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "platform/sql/DB.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"

#include <QDate>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// The plugin grid gets this set: its rows can be walked through and refreshed here, while
// inserting, editing and deleting are left to the configuration grid with the wider set below.
constexpr TLigButtonSet BrowseButtons =
    NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) | NavBit(onbRefresh);
constexpr TLigButtonSet EditButtons = BrowseButtons | NavBit(onbInsert) | NavBit(onbDelete) | NavBit(onbEdit) |
                                      NavBit(onbPost) | NavBit(onbAbort);

// Our captions' font is wider than the placements were made for: the
// input parts move right by this much.
constexpr int KCaptionRoom = 20;

// One list serves as the query's fields and, less NAME, as the hidden columns of the plugin grid.
// The frame reads the current row's cells by these names, so a column dropped here is no longer
// there for TableName, HasDestination or BuildFieldEditors.
const char* const KPluginColumns =
    "ID,FUNCTNO,NAME,TABLE_NAME,TABLE_FIELDS,PLUG_INTEREST,MONIT_TITLE,MONIT_DESCR,MONIT_VALUES,TABLE_FIELDS_TITLE,"
    "TABLE_FIELDS_DESCR,TABLE_FIELDS_DIC,TABLE_FIELDS_DATA_TYPE,HAS_DESTINATION";

// Prepares dictionary text for a pick list: with the carriage returns gone, the closing line
// breaks can be cut, so that they don't count as further, empty entries. "a\r\nb\r\n" becomes
// "a\nb".
QString Lines(QString AText) {
  AText.remove(u'\r');
  while (AText.endsWith(u'\n')) AText.chop(1);
  return AText;
}

// Reads a day from the formats tried in turn, or gives nothing when none fits. The year stands
// first in one format and last in the others, and the separators differ, so the order of the
// attempts doesn't change the result.
std::optional<QDate> DayOf(const QString& AText) {
  const QString t = AText.trimmed();
  for (const char* format : {"yyyy-MM-dd", "dd.MM.yyyy", "dd-MM-yyyy"}) {
    // Ten characters hold the whole date in each format, so a time behind it is ignored:
    // "2024-03-01 00:00:00" is read as 2024-03-01.
    const QDate d = QDate::fromString(t.left(10), QLatin1String(format));
    if (d.isValid()) return d;
  }
  return std::nullopt;
}

}  // namespace

// The slots for field editors: name, left, top, width, and two parts that add up to the width (123
// + 51 = 174 in the first). The number of slots is also the limit by which the grid decides which
// columns are read-only and whether its cells can be edited, so adding a slot moves all of these
// together.
const TComponentPlacement& PluginEditorPlacement() {
  static const TComponentPlacement placement = {
      {"cmp1", 6, 19, 174, 123, 51}, {"cmp2", 6, 225, 155, 113, 42}, {"cmp3", 96, 198, 182, 93, 89}};
  return placement;
}

// Splits a definition list at ";" or "|" and trims the items. Empty items stay, because the lists
// of a plugin are matched by position: "A||B" gives three items with an empty one in the middle.
// Blank text gives no items at all, not a single empty one.
QStringList PluginDefinitionList(const QString& AText) {
  QString t = AText;
  t.replace(u'|', u';');
  if (t.trimmed().isEmpty()) return {};
  QStringList items = t.split(u';');
  for (QString& i : items) i = i.trimmed();
  return items;
}

// Joins the parallel lists into one record per column name, by position. Titles, descriptions and
// types may be shorter than the names; what is missing reads as empty text, and an empty type is
// later treated as plain text.
std::vector<TPluginField> PluginFields(const QString& AFields, const QString& ATitles, const QString& ADescrs,
                                       const QString& ATypes, const QString& ADics) {
  const QStringList names = PluginDefinitionList(AFields), titles = PluginDefinitionList(ATitles),
                    descrs = PluginDefinitionList(ADescrs), types = PluginDefinitionList(ATypes),
                    dics = PluginDefinitionList(ADics);
  std::vector<TPluginField> out;
  for (int i = 0; i < names.size(); ++i) {
    // A skipped name still uses up its position, so the titles and types of the names after it
    // stay matched.
    if (names.at(i).isEmpty()) continue;
    TPluginField f;
    f.Name = names.at(i).toUpper();
    f.Title = titles.value(i);
    // A column without a title shows its name, which also keeps the grid's list of titles as long
    // as its list of columns.
    if (f.Title.isEmpty()) f.Title = f.Name;
    f.Description = descrs.value(i);
    // Upper case here lets all later comparisons with "DATE", "FLOAT", "FLOAT+" and "DIC" be
    // exact.
    f.DataType = types.value(i).toUpper();
    // The dictionaries are taken only when there is an entry for every name, empty ones included.
    // For "KWOTA;SSYS" the list ";DIC_SSYS" has two entries and is used; "DIC_SSYS" alone has one,
    // so its column can't be told and no field gets a dictionary.
    if (dics.size() == names.size()) f.DicName = dics.value(i);
    out.push_back(f);
  }
  return out;
}

// Table and column names are placed in SQL text as they are, without quoting. A name has to start
// with a letter and go on with at most 62 letters, digits or underscores, so "C_PLUG_CZESNE"
// passes and "KWOTA DATA" does not.
bool PluginIdentifier(const QString& AName) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,62}$"));
  return plain.match(AName).hasMatch();
}

// Turns the text of an editor or grid cell into an SQL literal by the field's type. Nothing is
// returned for text that doesn't fit the type, with the message for the user in AError; the caller
// shows it. Empty input is no error: it becomes NULL for dates and dictionary codes, 0 for numbers
// and '' for text.
std::optional<QString> PluginFieldSQL(const TPluginField& AField, const QString& AText, QString& AError) {
  const QString t = AText.trimmed();
  AError.clear();
  if (AField.DataType == QLatin1String("DATE")) {
    if (t.isEmpty()) return QStringLiteral("NULL");
    if (const auto d = DayOf(t)) return QStringLiteral("'%1'").arg(d->toString(QStringLiteral("yyyy-MM-dd")));
    AError = QStringLiteral("Niepoprawna data w kolumnie \"%1\": %2").arg(AField.Title, t);
    return std::nullopt;
  }
  if (AField.DataType == QLatin1String("FLOAT") || AField.DataType == QLatin1String("FLOAT+")) {
    if (t.isEmpty()) return QStringLiteral("0");
    const auto n = TChargeAmount::Parse(t);
    if (!n) {
      AError = QStringLiteral("Niepoprawna liczba w kolumnie \"%1\": %2").arg(AField.Title, t);
      return std::nullopt;
    }
    // Zero is accepted here, and an empty field has already become 0 above; only a value below
    // zero is refused.
    if (AField.DataType == QLatin1String("FLOAT+") && *n < TChargeAmount()) {
      AError = QStringLiteral("Kolumna \"%1\" przyjmuje tylko liczby dodatnie.").arg(AField.Title);
      return std::nullopt;
    }
    return n->SQL4();
  }
  if (AField.DataType == QLatin1String("DIC")) {
    if (t.isEmpty()) return QStringLiteral("NULL");
    bool ok = false;
    // The code is written back from the parsed number, not from the typed text, so "007" is stored
    // as 7.
    const qint64 code = t.toLongLong(&ok);
    if (ok) return QString::number(code);
    AError = QStringLiteral("Niepoprawny kod w kolumnie \"%1\": %2").arg(AField.Title, t);
    return std::nullopt;
  }
  // Plain text keeps its outer spaces, so AText is used and not the trimmed copy. Each apostrophe
  // is doubled to stay inside the literal: O'K becomes 'O''K'.
  QString quoted = AText;
  quoted.replace(u'\'', QLatin1String("''"));
  return u'\'' + quoted + u'\'';
}

// The reverse way, from the stored text to what the editor shows. A date or number that can't be
// read is shown as stored, so the user sees the value instead of a blank.
QString PluginFieldShown(const TPluginField& AField, const QString& AStored) {
  const QString t = AStored.trimmed();
  if (AField.DataType == QLatin1String("DATE")) {
    const auto d = DayOf(t);
    return d ? d->toString(QStringLiteral("yyyy-MM-dd")) : t;
  }
  if (AField.DataType == QLatin1String("FLOAT") || AField.DataType == QLatin1String("FLOAT+")) {
    if (t.isEmpty()) return QStringLiteral("0");
    const auto n = TChargeAmount::Parse(t);
    // The decimal comma is turned into a point for the editor.
    return n ? PluginNumberText(*n).replace(u',', u'.') : t;
  }
  return AStored;
}

// Builds the destination texts of a configuration row. Mind the order of the arguments: semesters,
// then degrees, then systems; all three are string lists, so the compiler won't notice a swap.
TPluginDestinations PluginDestinations(const std::vector<TStudyVector>& AMajors, const QStringList& ASemnos,
                                       const QStringList& AStyps, const QStringList& ASsyss,
                                       const QString& ACommuting) {
  // Nothing chosen means no restriction and is written as "all"; LoadDestinations reads "all" back
  // as nothing ticked.
  const auto list = [](const QStringList& AItems) {
    return AItems.isEmpty() ? QStringLiteral("all") : AItems.join(u';');
  };
  QStringList facs, mjrs, spcs, spzs;
  // The four lists are filled together, so one position in all of them describes one major. The
  // majors 1/2/0/0 and 1/3/5/0 give "1;1", "2;3", "0;5" and "0;0"; sorting a list or removing its
  // duplicates would break the pairing.
  for (const TStudyVector& v : AMajors) {
    facs << QString::number(v.FFaculty);
    mjrs << QString::number(v.FMajor);
    spcs << QString::number(v.FSpeciality);
    spzs << QString::number(v.FSpecialization);
  }
  TPluginDestinations d;
  d.Facs = list(facs);
  d.Mjrs = list(mjrs);
  d.Spcs = list(spcs);
  d.Spzs = list(spzs);
  d.Semnos = list(ASemnos);
  d.Styps = list(AStyps);
  d.Ssyss = list(ASsyss);
  d.Commuting = ACommuting.trimmed().isEmpty() ? QStringLiteral("A") : ACommuting.trimmed();
  return d;
}

// ------------------------------------------------------------ the frame

TChargePluginConfigFrame::TChargePluginConfigFrame(TComponent* AOwner) : TLigFrame(AOwner) {}

TChargePluginConfigFrame::~TChargePluginConfigFrame() = default;

// Creates the controls only. The grids get their columns, tables and handlers in DoCreate, which
// therefore has to run after this.
void TChargePluginConfigFrame::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 731, 520);
  pLeft = PlaceControl<TLigPanel>(this, this, "pLeft", 0, 0, 250, 520);
  pLeft->SetAlign(alLeft);
  lPlugins = PlaceControl<TLigLabel>(this, pLeft, "lPlugins", 6, 4, 240, 16);
  lPlugins->SetCaption(QStringLiteral("Funkcje obliczające wysokości opłat :"));
  ogPlugins = PlaceControl<TLigGrid>(this, pLeft, "ogPlugins", 4, 22, 242, 300);
  ogPlugins->SetAnchors(akTop | akLeft | akRight | akBottom);
  LigNavPlugins = PlaceControl<TLigNav>(this, pLeft, "LigNavPlugins", 4, 324, 242, 30);
  LigNavPlugins->SetAnchors(akLeft | akBottom);
  auto* gbParams = PlaceControl<TLigGroupBox>(this, pLeft, "gbParams", 4, 358, 242, 158);
  gbParams->SetCaption(QStringLiteral("Dane szczegółowe"));
  gbParams->SetAnchors(akLeft | akRight | akBottom);
  lParams = PlaceControl<TLigLabel>(this, gbParams, "lParams", 6, 16, 230, 30);
  lParams->SetAutoSize(false);
  lParams->SetWordWrap(true);
  // The bounds are given again, now 48 high, once autosizing is off and wrapping is on. The label
  // then ends at 16 + 48 = 64, just above the memo at 66.
  lParams->SetBounds(6, 16, 230, 48);
  lParams->SetCaption(QStringLiteral("Dodatkowe parametry wpisywane przez użytkownika w momencie uruchomienia funkcji:"));
  mParams = PlaceControl<TLigMemo>(this, gbParams, "mParams", 6, 66, 230, 86);
  mParams->SetReadOnly(true);
  mParams->SetWordWrap(true);

  pRight = PlaceControl<TLigPanel>(this, this, "pRight", 250, 0, 481, 520);
  pRight->SetAlign(alClient);
  lConfig = PlaceControl<TLigLabel>(this, pRight, "lConfig", 6, 4, 300, 16);
  lConfig->SetCaption(QStringLiteral("Konfiguracja wybranej funkcji :"));
  ogConfig = PlaceControl<TLigGrid>(this, pRight, "ogConfig", 4, 22, 473, 170);
  ogConfig->SetAnchors(akTop | akLeft | akRight | akBottom);
  LigNavConfig = PlaceControl<TLigNav>(this, pRight, "LigNavConfig", 4, 194, 400, 30);
  LigNavConfig->SetAnchors(akLeft | akBottom);
  pControl = PlaceControl<TLigPanel>(this, pRight, "pControl", 4, 226, 473, 190);
  pControl->SetAnchors(akLeft | akRight | akBottom);
  // The filter pointer is taken by reference, so the call sets the frame's own field. All the
  // filters share one change handler.
  const auto filter = [this](TLigFilter*& AFilter, const char* AName, const char* ACaption, int ALeft, int ATop) {
    AFilter = PlaceControl<TLigFilter>(this, pControl, AName, ALeft, ATop, 180, 22);
    AFilter->SetCaption(QString::fromUtf8(ACaption));
    AFilter->SetCtX(70);
    AFilter->OnChange = [this](TObject*) { ofMajorsModifiedChanged(); };
  };
  filter(ofMajors, "ofMajors", "Kierunek:", 6, 36);
  filter(ofSemester, "ofSemester", "Semestr:", 6, 62);
  filter(ofSystem, "ofSystem", "System:", 6, 88);
  filter(ofDegree, "ofDegree", "Dyplom:", 6, 114);
  ocbCommuting = PlaceControl<TLigComboBox>(this, pControl, "ocbCommuting", 6, 140, 180, 22);
  ocbCommuting->SetCaption(QStringLiteral("Studenci :"));
  ocbCommuting->SetCtX(70);
  // The second text is the key, and it is the key that is stored in COMMUTING. "A" also stands in
  // for an empty value, both when loading and when writing.
  ocbCommuting->AddItem(QStringLiteral("Wszyscy"), QStringLiteral("A"));
  ocbCommuting->AddItem(QStringLiteral("Miejscowi"), QStringLiteral("N"));
  ocbCommuting->AddItem(QStringLiteral("Zamiejscowi"), QStringLiteral("T"));
  ocbCommuting->SetItemIndex(0);
  ocbCommuting->OnChange = [this](TObject*) { ofMajorsModifiedChanged(); };
  auto* gbDescr = PlaceControl<TLigGroupBox>(this, pRight, "gbDescr", 4, 418, 473, 98);
  gbDescr->SetCaption(QStringLiteral("Dane szczegółowe"));
  gbDescr->SetAnchors(akLeft | akRight | akBottom);
  lFieldsDescr = PlaceControl<TLigLabel>(this, gbDescr, "lFieldsDescr", 6, 16, 400, 16);
  lFieldsDescr->SetCaption(QStringLiteral("Opis kolumn tabelki konfiguracyjnej :"));
  mFieldsDescr = PlaceControl<TLigMemo>(this, gbDescr, "mFieldsDescr", 6, 34, 460, 58);
  mFieldsDescr->SetReadOnly(true);
}

// Wires both grids and fills the destination filters. A plugin number of zero or less is kept as
// 0, which ReloadConfig takes as no plugin to preselect.
void TChargePluginConfigFrame::DoCreate(int APluginID) {
  InitialPlugID = APluginID > 0 ? APluginID : 0;
  TLigGrid* p = ogPlugins;
  QStringList hidden = QString::fromLatin1(KPluginColumns).split(u',');
  // Only the name is shown; the other columns stay in the grid as hidden ones, so that the current
  // row's cells can be read without another query.
  hidden.removeAll(QStringLiteral("NAME"));
  p->SetGridColumns(QStringLiteral("NAME"), hidden.join(u','), QStringLiteral("Nazwa proc."));
  p->DefineSQL_Fields(QString::fromLatin1(KPluginColumns), QString::fromLatin1(KPluginColumns));
  p->SQL_Table = QStringLiteral("C_PLUGIN");
  p->DefineKeyColumns(QStringLiteral("ID"));
  p->SetColWidth(QStringLiteral("NAME"), 200);
  p->SetColWidth(QStringLiteral("FUNCTNO"), 260);
  QStringList keys, names;
  for (int f = 1; f <= 21; ++f) {
    keys << QString::number(f);
    names << PluginFunctionName(f);
  }
  p->SetColumnDataTypeDictionary(QStringLiteral("FUNCTNO"), keys.join(u'\n'), names.join(u'\n'), names.join(u'\n'),
                                 dcdShowPickListItems);
  p->SortSchemeList()->Clear();
  p->SortSchemeList()->AddScheme(QStringLiteral("Wg funkcji"), {"FUNCTNO", "ID"}, {"FUNCTNO", "ID"}, {"0", "0"},
                                 {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  p->QuietChangeSortScheme(0);
  p->SetLigNavigator(LigNavPlugins);
  LigNavPlugins->SetLigGrid(p);
  LigNavPlugins->SetVisibleButtons(BrowseButtons);
  LigNavPlugins->SetEnabledButtons(BrowseButtons);
  p->OnCurrentRowChange = [this](TObject*) { ogPluginsCurrentRowChange(); };
  p->OnDataCountRecords = [p](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(p, QStringLiteral("ID")); };
  // The plugin to show first is chosen once its row is read.
  p->OnAfterRequestRows = [this](TObject*) {
    if (FPendingPlugID <= 0 || ogPlugins->CachedRowsCurrent() == 0) return;
    const int id = FPendingPlugID;
    // Cleared before the row is selected, so that a later read of the rows doesn't move the user
    // back to this plugin.
    FPendingPlugID = 0;
    ogPlugins->SelectRowWithKeyValues(QString::number(id));
  };

  TLigGrid* c = ogConfig;
  // A starting layout only: ogPluginsCurrentRowChange replaces columns, fields and table each time
  // a plugin is selected.
  c->SetGridColumns(QStringLiteral("KWOTA,DATA"), QStringLiteral("ID"), QStringLiteral("Kwota,Od dnia"));
  c->DefineSQL_Fields(QStringLiteral("ID,KWOTA,DATA"), QStringLiteral("ID,KWOTA,DATA"));
  c->SQL_Table = QStringLiteral("C_PLUG_CZESNE");
  c->DefineKeyColumns(QStringLiteral("ID"));
  c->SortSchemeList()->Clear();
  c->SortSchemeList()->AddScheme(QStringLiteral("Wg ID"), {"ID"}, {"ID"}, {"0"}, {dtInteger}, {sdAsc}, true);
  c->QuietChangeSortScheme(0);
  c->SortSchemeRequired = false;
  // The grid doesn't ask before deleting because ogConfigSQLDelete puts the question itself;
  // switching this on would ask twice.
  c->ConfirmDelete = false;
  c->SetLigNavigator(LigNavConfig);
  LigNavConfig->SetLigGrid(c);
  LigNavConfig->SetVisibleButtons(EditButtons);
  LigNavConfig->SetEnabledButtons(EditButtons);
  LigNavConfig->DefaultActionInsert = LigNavConfig->DefaultActionDelete = LigNavConfig->DefaultActionEdit =
      LigNavConfig->DefaultActionPost = LigNavConfig->DefaultActionAbort = true;
  c->OnCurrentRowChange = [this](TObject*) { ogConfigCurrentRowChange(); };
  c->OnGridStateChange = [this](TObject*, TGridState) { ogConfigGridStateChange(); };
  // A value that is no number or date keeps the row open with its message.
  c->OnDataValidation = [this](TObject*, bool& APostAllowed) {
    // The values built here are thrown away; what counts is whether they can be built. The insert
    // or update builds them again for the real statement.
    TUpdateInsertSQL probe;
    APostAllowed = BuildWriteSQL(probe);
  };
  c->OnSQLInsert = [this](TObject*, QString& AKeyValues) { AKeyValues = ogConfigSQLInsert(); };
  c->OnSQLUpdate = [this](TObject*, const QString& AWhere) { ogConfigSQLUpdate(AWhere); };
  c->OnSQLDelete = [this](TObject*, const QString&) { ogConfigSQLDelete(); };
  c->OnDataCountRecords = [c](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(c, QStringLiteral("ID")); };

  // The majors below the university, with their study vectors by position.
  FMajorVectors.clear();
  TStringList ids, shorts, arcs;
  if (const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary())
    for (const TMajorsEntry* e : *dic) {
      // Both the filter items and FMajorVectors are filled after this check, so item i of ofMajors
      // belongs to vector i. Loading and saving the destinations rely on that position, so an
      // entry has to be added to both or to neither.
      if (e->ID <= 0 || e->StudyVector.FFaculty == 0) continue;
      ids.Add(QString::number(e->ID));
      shorts.Add(e->Short.trimmed().isEmpty() ? e->Name.trimmed() : e->Short.trimmed());
      arcs.Add(e->Archival ? QStringLiteral("T") : QStringLiteral("N"));
      FMajorVectors.push_back(e->StudyVector);
    }
  ofMajors->InitItems(ids, shorts, shorts, &arcs);
  ofMajors->Reset();
  TOOL_FillFilterFromDictionary(ofSystem, QStringLiteral("DIC_SSYS"), QString(), false, false);
  TOOL_FillFilterFromDictionary(ofDegree, QStringLiteral("DIC_STYP"), QString(), false, false);
  TOOL_FillFilterFromGenericDic(ofSemester, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEMNO")),
                                QString(), false, false);
  // The editors open only while a configuration row is being edited or inserted; see
  // ogConfigGridStateChange.
  for (TControl* ctl : DestinationControls()) ctl->SetEnabled(false);
  pluginFields.clear();
}

// Shows the preselected plugin at once when the plugin rows are already there. Otherwise its
// number is left in FPendingPlugID, and the handler that runs after the rows are read selects it.
void TChargePluginConfigFrame::ReloadConfig() {
  TLigFrame::ReloadConfig();
  if (!ogPlugins || InitialPlugID <= 0) return;
  if (ogPlugins->CachedRowsCurrent() > 0) ShowPlugin(InitialPlugID);
  else FPendingPlugID = InitialPlugID;
}

// Returns false, with the right half left as it was, when no row has this ID. The row handler is
// called directly, so the right half is built even if the selection itself raises no event.
bool TChargePluginConfigFrame::ShowPlugin(int AID) {
  if (ogPlugins->SelectRowWithKeyValues(QString::number(AID)) < 0) return false;
  ogPluginsCurrentRowChange();
  return true;
}

// The flag has to be set first: the grid handlers check it and then leave the editors alone while
// they are being freed.
void TChargePluginConfigFrame::DoDestroy() {
  FDestroying = true;
  FreeEditors();
  TPseudoDicLibrary::Instance().Refresh();
}

std::vector<TControl*> TChargePluginConfigFrame::DestinationControls() const {
  return {ofMajors, ofSemester, ofSystem, ofDegree, ocbCommuting};
}

// Gives 0 when no plugin row is loaded or the cell holds no number.
int TChargePluginConfigFrame::PluginID() {
  return ogPlugins->CachedRowsCurrent() > 0 ? ogPlugins->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt()
                                            : 0;
}

bool TChargePluginConfigFrame::HasDestination() {
  return ogPlugins->CachedRowsCurrent() > 0 &&
         AP::DBToBool(ogPlugins->GetCurrentRowCell(QStringLiteral("HAS_DESTINATION")).trimmed());
}

// Empty text stands for both a missing name and one that isn't a plain identifier. The methods
// that read or write the table check for it and then do nothing.
QString TChargePluginConfigFrame::TableName() {
  const QString t = ogPlugins->GetCurrentRowCell(QStringLiteral("TABLE_NAME")).trimmed();
  return PluginIdentifier(t) ? t : QString();
}

// The list is cleared together with the editors because its records hold the pointers to them.
// Fields past the last slot have no editor, hence the check.
void TChargePluginConfigFrame::FreeEditors() {
  for (TPluginField& f : pluginFields)
    if (f.Component) f.Component->Free();
  pluginFields.clear();
}

void TChargePluginConfigFrame::EnableEditors(bool AOn) {
  for (const TPluginField& f : pluginFields)
    if (f.Component) f.Component->SetEnabled(AOn);
  for (TControl* ctl : DestinationControls()) ctl->SetEnabled(AOn);
}

// Makes the editors for the current plugin row. The old ones go first, even when there is no row,
// so editors of another plugin never stay on the panel.
void TChargePluginConfigFrame::BuildFieldEditors() {
  FreeEditors();
  if (ogPlugins->CachedRowsCurrent() == 0) return;
  const auto cell = [this](const char* AName) { return ogPlugins->GetCurrentRowCell(QLatin1String(AName)); };
  pluginFields = PluginFields(cell("TABLE_FIELDS"), cell("TABLE_FIELDS_TITLE"), cell("TABLE_FIELDS_DESCR"),
                              cell("TABLE_FIELDS_DATA_TYPE"), cell("TABLE_FIELDS_DIC"));
  const TComponentPlacement& place = PluginEditorPlacement();
  // Editors only for the plain column names; past the third the grid's
  // cells edit the columns.
  std::vector<TPluginField> kept;
  for (TPluginField& f : pluginFields)
    if (PluginIdentifier(f.Name)) kept.push_back(f);
  pluginFields = kept;
  // The slots are given out after the unusable names are gone, so the next column moves up into
  // the free place. With five columns the first three get editors, while the other two keep a null
  // Component and are read from the grid's cells.
  for (size_t i = 0; i < pluginFields.size() && i < place.size(); ++i) {
    TPluginField& f = pluginFields[i];
    const TComponentData& at = place[i];
    if (f.DataType == QLatin1String("DIC")) {
      auto* combo = Make<TLigComboBox>(this);
      combo->SetParent(pControl);
      // A combo box keeps room for its arrow beside the longest name.
      const int width = at.CtWidth + 12;
      combo->SetBounds(at.Left, at.Top, at.Ctx + KCaptionRoom + width, 22);
      combo->SetCaption(f.Title);
      combo->SetCtX(at.Ctx + KCaptionRoom);
      combo->SetCtWidth(width);
      combo->SetWidth(at.Ctx + KCaptionRoom + width);
      TOOL_FillComboFromGenericDic(combo, TDicManager::GetInstance().GetByName(f.DicName), true, true, false,
                                   QString(), QString(), -1);
      combo->OnChange = [this](TObject*) { ofMajorsModifiedChanged(); };
      f.Component = combo;
    } else {
      auto* edit = Make<TLigEdit>(this);
      edit->SetParent(pControl);
      edit->SetBounds(at.Left, at.Top, at.Width + KCaptionRoom, 22);
      edit->SetCaption(f.Title);
      edit->SetCtX(at.Ctx + KCaptionRoom);
      edit->SetCtWidth(at.CtWidth);
      // A DATE column gets a plain text edit like any other type; its format is checked only when
      // the row is written, in PluginFieldSQL.
      edit->SetDataType(f.DataType == QLatin1String("FLOAT+")  ? edtFloatPositive
                        : f.DataType == QLatin1String("FLOAT") ? edtFloat
                                                               : edtString);
      f.Component = edit;
    }
    // The names belong to the slots, so the editors of every plugin bear the same ones.
    f.Component->SetName(QString::fromLatin1(at.Name));
    f.Component->SetEnabled(false);
  }
}

void TChargePluginConfigFrame::ShowParamsDescription() {
  const QString values = ogPlugins->CachedRowsCurrent() > 0 ? ogPlugins->GetCurrentRowCell(QStringLiteral("MONIT_VALUES"))
                                                            : QString();
  const QString descr = ogPlugins->CachedRowsCurrent() > 0 ? ogPlugins->GetCurrentRowCell(QStringLiteral("MONIT_DESCR"))
                                                           : QString();
  mParams->SetText(PluginParamsDescription(values, descr));
}

// Rebuilds the right half for the selected plugin. The editors come first because pluginFields,
// filled there, also gives the grid its columns; the refresh comes last, when columns, table and
// filter all fit together.
void TChargePluginConfigFrame::ogPluginsCurrentRowChange() {
  if (FDestroying) return;
  FLoading = true;
  // The guard resets the flag on every way out, also when an exception is thrown.
  const auto done = qScopeGuard([this] { FLoading = false; });
  BuildFieldEditors();
  ShowParamsDescription();
  EnableEditors(false);
  TLigGrid* c = ogConfig;
  const QString table = TableName();
  // Without a usable table the grid still needs a valid query, so it gets an existing table with
  // its ID column and a filter for numbers below -1, which keeps ordinary rows out.
  if (ogPlugins->CachedRowsCurrent() == 0 || table.isEmpty()) {
    c->SetGridColumns(QStringLiteral("ID"), QString(), QStringLiteral("ID"));
    c->DefineSQL_Fields(QStringLiteral("ID"), QStringLiteral("ID"));
    c->SQL_Table = QStringLiteral("C_PLUG_CZESNE");
    c->SetSQL_Filter(QStringLiteral("ID < -1"));
    mFieldsDescr->SetText(QString());
  } else {
    QStringList names, titles, descr;
    for (const TPluginField& f : pluginFields) {
      names << f.Name;
      // The titles are joined with commas below, so a comma inside one would split it in two and
      // shift the titles of the columns after it.
      titles << QString(f.Title).replace(u',', u' ');
      descr << QStringLiteral("%1 - %2").arg(f.Title, f.Description);
    }
    c->SetGridColumns(names.join(u','), QStringLiteral("ID"), titles.join(u','));
    // ID leads the fields though it is hidden: it is the key by which rows are updated, deleted
    // and looked up for their destinations.
    const QString fields = (QStringList{QStringLiteral("ID")} + names).join(u',');
    c->DefineSQL_Fields(fields, fields);
    c->SQL_Table = table;
    for (size_t i = 0; i < pluginFields.size(); ++i) {
      const TPluginField& f = pluginFields[i];
      // The editors edit the first three; the grid's cells the rest.
      c->SetColReadOnly(f.Name, i < PluginEditorPlacement().size());
      if (f.DataType == QLatin1String("DIC")) {
        const auto dic = TDicManager::GetInstance().GetByName(f.DicName);
        // Without the dictionary the column isn't given a pick list and no type is set for it
        // here.
        if (dic)
          c->SetColumnDataTypeDictionary(f.Name, Lines(dic->GetFields(QStringLiteral("cd"), true)),
                                         Lines(dic->GetFields(QStringLiteral("nme"), true)),
                                         Lines(dic->GetFields(QStringLiteral("sht"), true)), dcdShowPickListItems);
      } else if (f.DataType == QLatin1String("DATE")) {
        c->SetColumnDataTypeDateTime(f.Name, QStringLiteral("yyyy-mm-dd"));
      } else if (f.DataType == QLatin1String("FLOAT") || f.DataType == QLatin1String("FLOAT+")) {
        c->SetColumnDataType(f.Name, cdtFloat, -1, 4);
      } else {
        c->SetColumnDataType(f.Name, cdtString);
      }
    }
    // Editing in the cells is needed only when some columns have no editor: with three columns it
    // stays off, with four it is on.
    c->SetInplaceEditing(pluginFields.size() > PluginEditorPlacement().size());
    // Removes the filter that a plugin without a table may have left behind; otherwise the new
    // table would look empty.
    c->SetSQL_Filter(QString());
    mFieldsDescr->SetText(descr.join(QStringLiteral("\r\n")));
  }
  const bool destinations = HasDestination();
  for (TControl* ctl : DestinationControls()) ctl->SetVisible(destinations);
  c->Refresh();
}

// Copies the current configuration row into the editors. It does so only while browsing: during an
// edit or insert the editors hold what the user typed, and a reload would overwrite it.
void TChargePluginConfigFrame::ogConfigCurrentRowChange() {
  if (FDestroying || ogConfig->GridState() != gsBrowsing) return;
  FLoading = true;
  const auto done = qScopeGuard([this] { FLoading = false; });
  const bool row = ogConfig->CachedRowsCurrent() > 0;
  for (const TPluginField& f : pluginFields) {
    if (!f.Component) continue;
    const QString value = row ? ogConfig->GetCurrentRowCell(f.Name) : QString();
    if (auto* combo = dynamic_cast<TLigComboBox*>(f.Component)) combo->SetSelectedKey(value.trimmed());
    else if (auto* edit = dynamic_cast<TLigEdit*>(f.Component)) edit->SetText(row ? PluginFieldShown(f, value) : QString());
  }
  if (HasDestination() && row) LoadDestinations();
}

// Ticks the filters from the stored row. Everything is reset first, so a row that can't be read,
// or one with "all", ends with nothing ticked. The lists come from a query of their own because
// the grid loads just ID and the plugin's columns.
void TChargePluginConfigFrame::LoadDestinations() {
  for (TLigFilter* f : {ofMajors, ofSemester, ofSystem, ofDegree}) f->Reset();
  ocbCommuting->SetSelectedKey(QStringLiteral("A"));
  const int id = ogConfig->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt();
  const QString table = TableName();
  if (id <= 0 || table.isEmpty()) return;
  // The values are picked by position below: 0 to 3 are the parallel lists of majors, 4 the
  // semesters, 5 the systems, 6 the degrees and 7 the commuting key. A change of the column order
  // has to be made there too.
  const auto rows = TOOL_SelectRows(QStringLiteral("ID00270050"),
                                    QStringLiteral("FACS,MJRS,SPCS,SPZS,SEMNOS,SSYSS,STYPS,COMMUTING"), table,
                                    QStringLiteral("ID=%1").arg(id));
  if (!rows || rows->empty()) return;
  const QStringList& r = rows->front();
  const auto items = [](const QString& AList) { return TCPluginDestItem::SplitList(AList.trimmed()); };
  const QStringList facs = items(r.value(0)), mjrs = items(r.value(1)), spcs = items(r.value(2)),
                    spzs = items(r.value(3));
  if (!facs.isEmpty() && facs.front().compare(QLatin1String("all"), Qt::CaseInsensitive) != 0)
    for (int i = 0; i < facs.size(); ++i)
      for (size_t m = 0; m < FMajorVectors.size(); ++m) {
        const TStudyVector& v = FMajorVectors[m];
        // All four parts must agree at the same position i. They are compared as text, and a list
        // that is too short gives empty text, which equals no number, so an incomplete entry ticks
        // nothing.
        if (QString::number(v.FFaculty) == facs.value(i).trimmed() && QString::number(v.FMajor) == mjrs.value(i).trimmed() &&
            QString::number(v.FSpeciality) == spcs.value(i).trimmed() &&
            QString::number(v.FSpecialization) == spzs.value(i).trimmed())
          ofMajors->SetItemChecked(int(m), true);
      }
  const auto tick = [&](TLigFilter* AFilter, const QString& AList) {
    const QStringList codes = items(AList);
    if (codes.isEmpty() || codes.front().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) return;
    for (const QString& code : codes) AFilter->SelectKey(code.trimmed());
  };
  tick(ofSemester, r.value(4));
  tick(ofSystem, r.value(5));
  tick(ofDegree, r.value(6));
  ocbCommuting->SetSelectedKey(r.value(7).trimmed().isEmpty() ? QStringLiteral("A") : r.value(7).trimmed());
}

// Follows the grid's state: the editors are open outside browsing. An insert starts from empty
// editors and no ticks; an edit keeps the values already loaded. The return to browsing loads the
// row again, which also drops what was typed before an abort.
void TChargePluginConfigFrame::ogConfigGridStateChange() {
  const TGridState state = ogConfig->GridState();
  EnableEditors(state != gsBrowsing);
  if (state == gsInserting) {
    // Clearing the controls may raise their change events; the flag makes ofMajorsModifiedChanged
    // ignore them.
    FLoading = true;
    const auto done = qScopeGuard([this] { FLoading = false; });
    for (const TPluginField& f : pluginFields)
      if (auto* edit = dynamic_cast<TLigEdit*>(f.Component)) edit->SetText(QString());
      else if (auto* combo = dynamic_cast<TLigComboBox*>(f.Component)) combo->SetItemIndex(-1);
    for (TLigFilter* f : {ofMajors, ofSemester, ofSystem, ofDegree}) f->Reset();
    ocbCommuting->SetSelectedKey(QStringLiteral("A"));
  } else if (state == gsBrowsing) {
    ogConfigCurrentRowChange();
  }
}

// The shared change handler of the filters, the commuting box and the dictionary combos, not of
// the majors alone. A change while browsing puts the current row into edit; values set by code are
// kept out by FLoading, or merely moving to another row could start an edit.
void TChargePluginConfigFrame::ofMajorsModifiedChanged() {
  if (FLoading || FDestroying) return;
  if (ogConfig->GridState() == gsBrowsing && ogConfig->CachedRowsCurrent() > 0) ogConfig->Edit();
}

// Collects the values of the row for writing and shows the message itself when one is wrong. It
// stops at the first wrong value, so after false AValues may be half filled and must not be
// written.
bool TChargePluginConfigFrame::BuildWriteSQL(TUpdateInsertSQL& AValues) {
  for (size_t i = 0; i < pluginFields.size(); ++i) {
    const TPluginField& f = pluginFields[i];
    QString text;
    // A field without an editor has a null Component; both casts then give null and the value is
    // taken from the grid's cell.
    if (auto* combo = dynamic_cast<TLigComboBox*>(f.Component)) text = combo->SelectedKey();
    else if (auto* edit = dynamic_cast<TLigEdit*>(f.Component)) text = edit->Text();
    else text = ogConfig->GetCurrentRowCell(f.Name);
    QString error;
    const auto sql = PluginFieldSQL(f, text, error);
    if (!sql) {
      MsgWarning(error);
      return false;
    }
    AValues.Put(f.Name, *sql, true);
  }
  // For a plugin without destinations these columns are left out of the statement altogether, so
  // its table need not have them.
  if (HasDestination()) {
    std::vector<TStudyVector> majors;
    for (size_t m = 0; m < FMajorVectors.size(); ++m)
      if (ofMajors->IsItemChecked(int(m))) majors.push_back(FMajorVectors[m]);
    const auto checked = [](TLigFilter* AFilter) {
      QStringList out;
      for (int i = 0; i < AFilter->Items().Count(); ++i)
        if (AFilter->IsItemChecked(i)) out << QString::number(AFilter->GetItemIntID(i));
      return out;
    };
    // The degrees go before the systems here, as PluginDestinations expects, although the filters
    // stand the other way round on the panel.
    const TPluginDestinations d = PluginDestinations(majors, checked(ofSemester), checked(ofDegree),
                                                     checked(ofSystem), ocbCommuting->SelectedKey());
    AValues.Put(QStringLiteral("FACS"), d.Facs);
    AValues.Put(QStringLiteral("MJRS"), d.Mjrs);
    AValues.Put(QStringLiteral("SPCS"), d.Spcs);
    AValues.Put(QStringLiteral("SPZS"), d.Spzs);
    AValues.Put(QStringLiteral("SEMNOS"), d.Semnos);
    AValues.Put(QStringLiteral("STYPS"), d.Styps);
    AValues.Put(QStringLiteral("SSYSS"), d.Ssyss);
    AValues.Put(QStringLiteral("COMMUTING"), d.Commuting);
  }
  return true;
}

// Returns the ID of the new row as the grid's key. The result is empty when there is no table or a
// value was refused, in which case the message has already been shown.
QString TChargePluginConfigFrame::ogConfigSQLInsert() {
  const QString table = TableName();
  if (table.isEmpty()) return QString();
  TUpdateInsertSQL values;
  if (!BuildWriteSQL(values)) return QString();
  const int id = values.InsertGetID(table, tfNoFooter);
  // A refused write keeps the row open, as typed.
  if (id <= 0) throw EDatabaseError(table);
  return QString::number(id);
}

void TChargePluginConfigFrame::ogConfigSQLUpdate(const QString& AWhere) {
  const QString table = TableName();
  if (table.isEmpty()) return;
  TUpdateInsertSQL values;
  // The exception is for a failed update only. Values that can't be built end the method quietly,
  // since BuildWriteSQL has already told the user.
  if (BuildWriteSQL(values) && !values.Update(table, AWhere, tfNoFooter)) throw EDatabaseError(table);
}

// Deletes by the ID of the current row, not by the condition the grid passes to its handler.
// Without a table or a positive ID nothing is asked and nothing is deleted.
void TChargePluginConfigFrame::ogConfigSQLDelete() {
  const QString table = TableName();
  const int id = ogConfig->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt();
  if (table.isEmpty() || id <= 0) return;
  if (!MsgQuestion(GridDeleteConfirmText)) return;
  SQL::Delete(table, QStringLiteral("ID=%1").arg(id));
}

// ------------------------------------------------------------ the window

TfrmPluginsConfig::TfrmPluginsConfig(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

// Builds the window around the frame: the button strip takes the lowest 40 of the 564 units, from
// 524 on, and the frame fills the rest.
void TfrmPluginsConfig::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPluginsConfig"));
  SetCaption(QStringLiteral("Konfiguracja \"wtyczek\" - funkcji obliczających wysokości opłat"));
  SetBounds(0, 0, 731, 564);
  Position = poMainFormCenter;
  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 524, 731, 40);
  pBottom->SetAlign(alBottom);
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 620, 5, 100, 30);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->Cancel = true;
  btnClose->OnClick = [this](TObject*) {
    TPseudoDicLibrary::Instance().Refresh();
    SetModalResult(mrCancel);
  };
  ChargePluginConfigFrame = Make<TChargePluginConfigFrame>(this);
  ChargePluginConfigFrame->SetName(QStringLiteral("ChargePluginConfigFrame"));
  ChargePluginConfigFrame->SetParent(this);
  ChargePluginConfigFrame->SetAlign(alClient);
  // The frame starts without a plugin because InitialPlugID is set only after construction; DoShow
  // hands it over.
  ChargePluginConfigFrame->DoCreate(0);
}

// The number has to reach the frame before ReloadConfig, which reads it to choose the row to
// select.
void TfrmPluginsConfig::DoShow() {
  TLigForm::DoShow();
  ChargePluginConfigFrame->InitialPlugID = InitialPlugID > 0 ? InitialPlugID : 0;
  ChargePluginConfigFrame->ReloadConfig();
}

// The frame is wound down before the base class does its part, so its teardown flag is already set
// when the grids go.
void TfrmPluginsConfig::BeforeDestruction() {
  if (ChargePluginConfigFrame) ChargePluginConfigFrame->DoDestroy();
  TLigForm::BeforeDestruction();
}

// Opens the window modally and frees it once it is closed. The plugin number must be set before
// ShowModal because it is read when the window is shown; zero or less opens it without a
// preselected plugin.
void ShowPluginsConfig(int APluginID, TComponent* AOwner) {
  auto* w = Make<TfrmPluginsConfig>(AOwner);
  w->InitialPlugID = APluginID;
  w->ShowModal();
  w->Free();
}

// Makes the window available by its class name. The factory only creates it, so whoever opens it
// this way has to set InitialPlugID before showing it if a plugin is to be preselected.
void RegisterPluginsConfigWindow() {
  RegisterModalWindow(QStringLiteral("TfrmPluginsConfig"),
                      [](TComponent* AOwner) -> TCustomForm* { return Make<TfrmPluginsConfig>(AOwner); });
}
