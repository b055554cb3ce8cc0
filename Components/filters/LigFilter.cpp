/*
 * Turns a check list of entries into an SQL condition, a short caption and a layout entry, and
 * holds the SQL text helpers this needs. FIList has all entries; FIListVis has those on show and
 * runs row for row with the list box, where the checks themselves live. FillListBox rebuilds both
 * from FIList and puts the checks back by ID. Changes of the choice go through RebuildText for the
 * caption, while UpdateModified compares the checks and the negation with a stored baseline. The
 * list box outlives the drop-down window, which borrows it from PrepareListBox until
 * DropDownClose.
 */
#include "Components/filters/LigFilter.h"

#include <QRegularExpression>
#include <algorithm>

#include "Components/colour/LibColors.h"
#include "Components/controls/LibGeneral.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigMarkup.h"
#include "Components/controls/LigMessages.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Timers.h"

// ---------------------------------------------------------------- protocol

bool IsSqlInteger(const QString& AValue) {
  // The whole text must match: "-12" does, "+5", "1.5" and an empty text do not.
  static const QRegularExpression re(QStringLiteral("^-?[0-9]+$"));
  return re.match(AValue).hasMatch();
}

bool IsSqlLiteral(const QString& AValue) {
  // An apostrophe inside must be doubled: 'it''s' passes, 'it's' does not.
  static const QRegularExpression re(QStringLiteral("^'(?:[^']|'')*'$"));
  return re.match(AValue).hasMatch();
}

// Numbers and finished literals pass unchanged, so a value is not quoted twice: 12 stays 12, AB
// becomes 'AB'.
QString SqlKeyValue(const QString& AValue) {
  if (IsSqlInteger(AValue) || IsSqlLiteral(AValue)) return AValue;
  return QuotedStr(AValue);
}

// Unlike SqlKeyValue it quotes numbers as well: 12 becomes '12'.
QString SqlQuotedKey(const QString& AValue) {
  if (IsSqlLiteral(AValue)) return AValue;
  return QuotedStr(AValue);
}

namespace {
// Cuts a list at the commas outside apostrophes; items trimmed.
QStringList SplitOutsideLiterals(const QString& AList) {
  QStringList out;
  QString cur;
  bool inLit = false;
  for (QChar ch : AList) {
    // A doubled apostrophe flips the flag twice and so leaves it as it was. The list 'a,b',3 gives
    // the two items 'a,b' and 3.
    if (ch == u'\'') inLit = !inLit;
    if (ch == u',' && !inLit) {
      out << cur.trimmed();
      cur.clear();
    } else {
      cur += ch;
    }
  }
  // The last item has no comma after it; an empty list therefore still gives one empty item, which
  // callers must deal with.
  out << cur.trimmed();
  return out;
}
}  // namespace

// All or nothing: one item that is neither a whole number nor a literal empties AItems and returns
// false. "1,,2" fails on its empty middle item.
bool ParseSqlValueList(const QString& AList, QStringList& AItems) {
  AItems.clear();
  if (AList.trimmed().isEmpty()) return false;
  const QStringList parts = SplitOutsideLiterals(AList);
  for (const QString& p : parts) {
    if (!IsSqlInteger(p) && !IsSqlLiteral(p)) {
      AItems.clear();
      return false;
    }
    AItems << p;
  }
  return true;
}

// More lenient than ParseSqlValueList: empty items are dropped and plain words quoted, so "1,
// AB,,2" becomes "1,'AB',2".
QString SqlValueList(const QString& AList) {
  QStringList out;
  for (const QString& p : SplitOutsideLiterals(AList))
    if (!p.isEmpty()) out << SqlKeyValue(p);
  return out.join(u',');
}

// Takes a leading joining word off, in any letter case, if it has a blank on both sides: " and
// A=1" becomes "A=1". Text without the leading blank is left alone.
void StripFilterJoin(QString& AFilter) {
  if (UpperCasePL(AFilter).startsWith(QLatin1String(" AND "))) AFilter.remove(0, 5);
  if (UpperCasePL(AFilter).startsWith(QLatin1String(" OR "))) AFilter.remove(0, 4);
}

// The join is added in every case and stripped again if nothing stood before it: an empty filter
// becomes "B=2", "A=1" becomes "A=1 and B=2".
void AppendFilterCondition(QString& AFilter, const QString& ACondition) {
  StripFilterJoin(AFilter);
  AFilter += QStringLiteral(" and ") + ACondition;
  StripFilterJoin(AFilter);
}

// Exact comparison; the first of equal IDs wins, and -1 means not found.
int TFilterItemList::IndexOfID(const QString& AID) const {
  for (size_t i = 0; i < size(); ++i)
    if ((*this)[i].ID == AID) return int(i);
  return -1;
}

// ---------------------------------------------------------------- list filter

namespace {
constexpr int MaxFilterItems = 1000;

QStringList SplitBar(const QString& S) { return S.split(u'|'); }

void FillList(TStrings& AList, const QStringList& AItems) {
  AList.Clear();
  for (const QString& s : AItems) AList.Add(s);
}
}  // namespace

TLigFilter::TLigFilter(TComponent* AOwner) : TLigEdit(AOwner) {
  FItems = std::make_unique<TStringListEx>();
  FItems->SetAutoTrim(false);
  FItems->SetAutoCutNull(false);
  FItemsShort = std::make_unique<TStringListEx>();
  FItemsShort->SetAutoTrim(false);
  FItemsShort->SetAutoCutNull(false);
}

TLigFilter::~TLigFilter() = default;

void TLigFilter::DoCreate() {
  TLigEdit::DoCreate();
  SetUpFilterEdit(*this);
  SetCtWidth(130);
  SetBounds(Left(), Top(), Width(), 24);
  // One character per entry, '1' for bold. 999 is the largest count SetItems lets through, since
  // it refuses MaxFilterItems and more.
  FstrBold = QString(999, u'0');
  // Made for the filter and not for the window, so the checks can be read and set while nothing is
  // dropped down.
  FListBox = Make<TLigListBox>(this);
  FListBox->SetName(QString());
  FListBox->SetCheckBoxes(true);
  FListBox->VerScrollMode = vsmFirstVisible;
  FListBox->ItemFollowMouse = true;
  FListBox->WheelLaunchesClick = false;
  FListBox->OnCheckChange = [this](TObject*) { RebuildText(); };
  // Archival entries grey on light grey.
  FListBox->OnItemFontAndColor = [this](int AIndex, TFont& AFont, TColor& AColorBG) {
    // AIndex is a row of the box, hence FIListVis and not FIList. The bound matters while the rows
    // are being refilled.
    if (!FHandleArchival || AIndex < 0 || AIndex >= int(FIListVis.size())) return;
    const bool arc = FIListVis[AIndex].ARC;
    AFont.SetColor(arc ? GreyTextColor : TColor(clBlack));
    if (AColorBG != TColor(clHighlight)) AColorBG = arc ? RGB(247, 247, 247) : TColor(clWhite);
  };
  // Escape closes just as Enter does and takes nothing back: each check has already counted when
  // it was made.
  FListBox->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
    if (Key == VK_RETURN || Key == VK_ESCAPE) RollUp(true);
  };
  RebuildText();
}

void TLigFilter::DoDestroy() {
  if (FDropDownForm) {
    // The list box belongs to the filter, so it is taken out of the window before the window is
    // released.
    FListBox->SetParent(nullptr);
    ReleaseDropDownWindow(FDropDownForm);
  }
  TLigEdit::DoDestroy();
}

// Lists are parted by "|". An empty text still splits into one empty item, so empty lists give one
// blank entry and not none.
void TLigFilter::InitItems(const QString& AIDs, const QString& ANames, const QString& AShortcuts,
                           const QString& AArchivals) {
  TStringList ids, names, shorts, arcs;
  FillList(ids, SplitBar(AIDs));
  FillList(names, SplitBar(ANames));
  FillList(shorts, SplitBar(AShortcuts));
  const bool hasArc = !AArchivals.trimmed().isEmpty();
  if (hasArc) FillList(arcs, SplitBar(AArchivals));
  InitItems(ids, names, shorts, hasArc ? &arcs : nullptr);
}

// The lists run in parallel, so their lengths are checked before anything is cleared: on a
// mismatch the old entries stay.
void TLigFilter::InitItems(const TStrings& AIDs, const TStrings& ANames, const TStrings& AShortcuts,
                           const TStrings* AArchivals) {
  if (AIDs.Count() != ANames.Count()) {
    MsgError(QStringLiteral("Ilość ID różna od ilość NME||TLigFilter.InitItems"));
    return;
  }
  if (AIDs.Count() != AShortcuts.Count()) {
    MsgError(QStringLiteral("Ilość ID różna od ilość SHT||TLigFilter.InitItems"));
    return;
  }
  if (AArchivals && AIDs.Count() != AArchivals->Count()) {
    MsgError(QStringLiteral("Ilość ID różna od ilość ARC||TLigFilter.InitItems"));
    return;
  }
  // Archival handling is switched on if at least one entry is marked "T"; a list without such a
  // mark behaves as if none had been given.
  FHandleArchival = AArchivals && AArchivals->IndexOf(QStringLiteral("T")) >= 0;
  FIList.clear();
  // Clearing the visible entries before FillListBox leaves it no checked IDs to keep, so a new
  // list starts with nothing checked.
  FIListVis.clear();
  FItems->Clear();
  FItemsShort->Clear();
  for (int i = 0; i < AIDs.Count(); ++i) {
    TFilterItem it;
    it.ID = AIDs.Get(i);
    it.Name = ANames.Get(i);
    it.Short = AShortcuts.Get(i);
    it.ARC = AArchivals && AArchivals->Get(i) == QLatin1String("T");
    FIList.push_back(it);
    FItems->Add(it.Name);
    FItemsShort->Add(it.Short);
  }
  FstrBold = QString(std::max<int>(FIList.size(), 1), u'0');
  FillListBox();
}

// Checks are carried over by ID because rows move: with entries 1, 2 (archival) and 3, ID 3 is in
// row 1 while archival ones are hidden and in row 2 when they show. A checked entry that becomes
// hidden loses its check.
void TLigFilter::FillListBox() {
  const QString kept = IDsForSelectedItems();
  FIListVis.clear();
  FListBox->Items().Clear();
  for (const TFilterItem& it : FIList) {
    if (it.ARC && FHandleArchival && !FLastShowARC) continue;
    FIListVis.push_back(it);
    FListBox->Items().Add(it.Name);
  }
  FListBox->CheckAll(QStringLiteral("N"));
  ChooseKeys(kept);
}

void TLigFilter::SetShowArchival(bool AValue) {
  FLastShowARC = AValue;
  FillListBox();
}

// Names are set by position and the IDs already there stay, so the checks survive the refill. Null
// empties the list.
void TLigFilter::SetItems(const TStrings* AItems) {
  if (!AItems) {
    FItems->Clear();
    FIList.clear();
    FillListBox();
    return;
  }
  if (AItems->Count() >= MaxFilterItems) {
    MsgWarning(QStringLiteral("(TLigFilter.SetItems [%1]) Przekroczono maks. ilość elementów w filtrze!").arg(Name()));
    return;
  }
  FItems->Clear();
  for (int i = 0; i < AItems->Count(); ++i) FItems->Add(AItems->Get(i));
  while (int(FIList.size()) < FItems->Count()) FIList.push_back(TFilterItem());
  for (int i = 0; i < FItems->Count(); ++i) FIList[i].Name = FItems->Get(i);
  FstrBold = QString(FItems->Count(), u'0');
  FillListBox();
}

void TLigFilter::SetItemsShort(const TStrings* AItems) {
  if (!AItems) {
    MsgError(QStringLiteral("(TLigFilter.SetItemsShort) Assigning NIL to ItemsShort !"));
    return;
  }
  if (AItems->Count() >= MaxFilterItems) {
    MsgWarning(
        QStringLiteral("(TLigFilter.SetItemsShort [%1]) Przekroczono maks. ilość elementów w filtrze!").arg(Name()));
    return;
  }
  FItemsShort->Clear();
  for (int i = 0; i < AItems->Count(); ++i) FItemsShort->Add(AItems->Get(i));
  while (int(FIList.size()) < FItemsShort->Count()) FIList.push_back(TFilterItem());
  for (int i = 0; i < FItemsShort->Count(); ++i) FIList[i].Short = FItemsShort->Get(i);
  FillListBox();
}

void TLigFilter::SetItemsIDs(const QString& AValues, const QString& ASeparator) {
  if (AValues.isEmpty()) return;
  QString v = AValues;
  // One separator at each end is taken off, so "|1|2|3|" gives three IDs. An empty separator makes
  // the whole text a single ID.
  if (!ASeparator.isEmpty() && v.startsWith(ASeparator)) v.remove(0, ASeparator.size());
  if (!ASeparator.isEmpty() && v.endsWith(ASeparator)) v.chop(ASeparator.size());
  const QStringList parts = ASeparator.isEmpty() ? QStringList{v} : v.split(ASeparator);
  if (parts.size() >= MaxFilterItems) {
    MsgWarning(QStringLiteral("(TLigFilter.SetItemsIDsFromString [%1]) Przekroczono dozwoloną ilość elementów w filtrze!")
                   .arg(Name()));
    return;
  }
  // The IDs are matched to the names by position, so SetItems has to run first with the same
  // number of entries.
  if (parts.size() != FItems->Count()) {
    MsgWarning(QStringLiteral("(TLigFilter.SetItemsIDsFromString [%1]) Ilość wartości w AValues jest różna od długości "
                              "tablicy ItemsIDs !")
                   .arg(Name()));
    return;
  }
  while (int(FIList.size()) < parts.size()) FIList.push_back(TFilterItem());
  for (int i = 0; i < parts.size(); ++i) FIList[i].ID = parts[i];
  FillListBox();
}

// AIndex counts all entries, hidden archival ones too, and not the rows of the box. An empty short
// text keeps the old one.
void TLigFilter::ChangeItemName(int AIndex, const QString& ANewName, const QString& ANewShort) {
  if (AIndex < 0 || AIndex >= int(FIList.size())) return;
  FIList[AIndex].Name = ANewName;
  if (!ANewShort.isEmpty()) FIList[AIndex].Short = ANewShort;
  FillListBox();
}

void TLigFilter::ChangeItemShort(int AIndex, const QString& ANewShort) {
  if (AIndex < 0 || AIndex >= int(FIList.size())) return;
  FIList[AIndex].Short = ANewShort;
  FillListBox();
}

namespace {
// Lets callers pass keys as SQL literals or as CommaText items: '12' and "12" both find the ID 12.
QString Unquote(QString S) {
  S = S.trimmed();
  S.remove(u'\'');
  S.remove(u'"');
  return S;
}
}  // namespace

// Replaces the choice. IDs that are not on show are passed over without a message.
void TLigFilter::ChooseKeys(const QString& AKey) {
  for (int i = 0; i < int(FIListVis.size()); ++i) FListBox->SetItemChecked(i, false);
  if (!AKey.isEmpty()) {
    for (const QString& raw : AKey.split(u',')) {
      const QString id = Unquote(raw);
      // An empty item ends the reading: "1,,2" checks 1 alone.
      if (id.isEmpty()) break;
      const int i = FIListVis.IndexOfID(id);
      if (i >= 0) FListBox->SetItemChecked(i, true);
    }
  }
  RebuildText();
}

// An unknown key leaves nothing checked, since the old choice is cleared before SelectKey looks
// for it.
void TLigFilter::ChooseOne(const QString& AKey) {
  for (int i = 0; i < int(FIListVis.size()); ++i) FListBox->SetItemChecked(i, false);
  SelectKey(AKey);
}

void TLigFilter::SelectKey(const QString& AKey) {
  const int i = FIListVis.IndexOfID(Unquote(AKey));
  if (i >= 0) FListBox->SetItemChecked(i, true);
  RebuildText();
}

void TLigFilter::DeselectKey(const QString& AKey) {
  const int i = FIListVis.IndexOfID(Unquote(AKey));
  if (i >= 0) FListBox->SetItemChecked(i, false);
  RebuildText();
}

void TLigFilter::SelectItemsByKeys(const TStrings& AItems) { ChooseKeys(AItems.CommaText()); }

// Adds to the marks already set; InitItems and SetItems are what clear them. Positions are those
// of the visible entries.
void TLigFilter::SetBoldItems(const QString& AIDs) {
  for (const QString& raw : AIDs.split(u',')) {
    const int i = FIListVis.IndexOfID(raw.trimmed());
    if (i < 0) continue;
    if (i >= FstrBold.size()) {
      MsgError(QStringLiteral("(TLigFilter.SetBold) Index too large (%1 / %2)").arg(i).arg(FstrBold.size()));
      continue;
    }
    FstrBold[i] = u'1';
    RebuildText();
  }
}

// Compared with all entries, not the visible ones: with five entries and one archival hidden, four
// checks are not "all", and BuildFilter then lists the four. An empty list is never "all".
bool TLigFilter::AllChecked() const { return ChoosenCount() == int(FIList.size()) && !FIList.empty(); }
bool TLigFilter::NoneChecked() const { return ChoosenCount() == 0; }
int TLigFilter::ChoosenCount() const { return FListBox ? FListBox->CheckedCount() : 0; }

QString TLigFilter::FirstChoosenID() const {
  for (int i = 0; i < int(FIListVis.size()); ++i)
    if (FListBox->IsItemChecked(i)) return FIListVis[i].ID;
  return QString();
}

bool TLigFilter::IsItemChecked(int AIndex) const { return FListBox && FListBox->IsItemChecked(AIndex); }
void TLigFilter::SetItemChecked(int AIndex, bool AValue) {
  if (FListBox) FListBox->SetItemChecked(AIndex, AValue);
}

// Counts over FIList, whereas IsItemChecked takes a row of the box; the two differ once archival
// entries are hidden. 0 stands for a bad index and for an ID that is no number.
int TLigFilter::GetItemIntID(int AIndex) const {
  if (AIndex < 0 || AIndex >= int(FIList.size())) return 0;
  bool ok = false;
  const int v = FIList[AIndex].ID.trimmed().toInt(&ok);
  return ok ? v : 0;
}

// The key is compared as given, without Unquote. A hidden archival entry counts as missing and
// brings the warning too.
bool TLigFilter::GetChoosenKey(const QString& AKey) const {
  const int i = FIListVis.IndexOfID(AKey);
  if (i < 0) {
    MsgWarning(QStringLiteral("Brak klucza: ") + AKey + QStringLiteral("||TLigFilter.GetChoosenKey: ") + Name());
    return false;
  }
  return FListBox->IsItemChecked(i);
}

namespace {
// AList must run row for row with the box, which is why the callers hand over FIListVis.
template <class F>
QString JoinChecked(const TFilterItemList& AList, const TLigListBox* ABox, F AText) {
  QStringList out;
  for (int i = 0; i < int(AList.size()); ++i)
    if (ABox->IsItemChecked(i)) out << AText(AList[i]);
  return out.join(u',');
}
}  // namespace

// Plain IDs, for layouts and for ChooseKeys to read back; KeysForSelectedItems gives the quoted
// form.
QString TLigFilter::IDsForSelectedItems() const {
  return JoinChecked(FIListVis, FListBox, [](const TFilterItem& it) { return it.ID; });
}
QString TLigFilter::KeysForSelectedItems() const {
  return JoinChecked(FIListVis, FListBox, [](const TFilterItem& it) { return SqlQuotedKey(it.ID); });
}
QString TLigFilter::ShortForSelectedItems() const {
  return JoinChecked(FIListVis, FListBox, [](const TFilterItem& it) { return it.Short.trimmed(); });
}
QString TLigFilter::ChoosenItems() const {
  return JoinChecked(FIListVis, FListBox, [](const TFilterItem& it) { return it.Name.trimmed(); });
}

// When All() holds, every visible ID is returned, whatever is checked. The caller owns the list.
std::unique_ptr<TStringList> TLigFilter::SelectedItemsKeys() const {
  auto list = std::make_unique<TStringList>();
  const bool all = All();
  for (int i = 0; i < int(FIListVis.size()); ++i)
    if (all || FListBox->IsItemChecked(i)) list->Add(FIListVis[i].ID);
  return list;
}

void TLigFilter::SetNegationEnabled(bool AValue) {
  FHandleNegation = AValue;
  RebuildText();
}

void TLigFilter::SetFilterNegative(bool AValue) {
  FLastShowNot = AValue;
  RebuildText();
  // The negation is part of the baseline comparison, so switching it can change Modified without
  // any check having moved.
  UpdateModified();
}

void TLigFilter::SetShortcutLimit(int AValue) {
  FShortcutLimit = AValue;
  RebuildText();
}
void TLigFilter::SetCaptionAll(const QString& AValue) {
  FCaptionAll = AValue;
  RebuildText();
}
void TLigFilter::SetCaptionNone(const QString& AValue) {
  FCaptionNone = AValue;
  RebuildText();
}
void TLigFilter::SetItemSeparator(const QString& AValue) {
  FItemSeparator = AValue;
  RebuildText();
}

void TLigFilter::RebuildText() {
  // Setters may run before DoCreate has made the list box; DoCreate rebuilds the text at its end.
  if (!FListBox) return;
  QString caption;
  if (AllChecked()) {
    caption = FCaptionAll;
  } else if (NoneChecked()) {
    caption = FCaptionNone;
  } else {
    const int n = ChoosenCount();
    int named = 0;
    for (int k = 0; k < int(FIListVis.size()); ++k) {
      if (!FListBox->IsItemChecked(k)) continue;
      const TFilterItem& it = FIListVis[k];
      const QString s = it.Short.trimmed();
      // An entry without a short text is shown by the first three letters of its name.
      caption += s.isEmpty() ? it.Name.left(3) : s;
      // Keeps the caption from being empty when the first entry has neither text, as an empty one
      // is replaced by the "all" caption below.
      if (caption.isEmpty()) caption = QStringLiteral(" ");
      ++named;
      // With limit 2, separator "," and A, B, C checked: A gets its comma, B reaches the limit and
      // gets none, and since 2 < 3 the dots follow: "A,B...".
      if (named <= FShortcutLimit - 1 && named < n) caption += FItemSeparator;
      if (named == FShortcutLimit && FShortcutLimit < n) {
        caption += QStringLiteral("...");
        break;
      }
    }
  }
  if (caption.isEmpty()) caption = FCaptionAll;
  // Kept in a field because PaintText paints the negated caption in red.
  FCaptionNegative = FilterNegative() && Restricts();
  if (FCaptionNegative) caption = QStringLiteral("nie ") + caption;
  // The caption is no typed text: stored as it is, Modified follows the choice.
  TLigEditable::SetText(caption);
  Invalidate();
}

// ---------------------------------------------------------------- protocol

void TLigFilter::BuildFilter(const QString& AFieldName, QString& AFilter) const {
  // A hidden filter adds nothing and leaves AFilter exactly as it came.
  if (!Visible()) return;
  StripFilterJoin(AFilter);
  QStringList keys;
  for (int i = 0; i < int(FIListVis.size()); ++i)
    if (FListBox->IsItemChecked(i)) keys << SqlKeyValue(FIListVis[i].ID);
  // Every entry checked means all, as no entry checked does: no condition
  // (an IN list of every entry would still drop rows outside the list). The
  // negated choice always writes its list: "none of every entry" is asked
  // for as it stands.
  if (!keys.isEmpty() && (FilterNegative() || !AllChecked())) {
    const QString op = FilterNegative() ? QStringLiteral(" not in (") : QStringLiteral(" in (");
    AFilter += QStringLiteral(" and ") + AFieldName + op + keys.join(u',') + u')';
  }
  // Drops the join if this condition is the first. With "A=1" before and 3 and X checked for the
  // field F, the result is "A=1 and F in (3,'X')".
  StripFilterJoin(AFilter);
}

bool TLigFilter::IsSelected() const { return Restricts() && Enabled(); }

// A negated choice restricts as soon as something is checked, even if that is every entry; this
// agrees with what BuildFilter writes.
bool TLigFilter::Restricts() const { return FilterNegative() ? !NoneChecked() : !All(); }

void TLigFilter::Reset() {
  for (int i = 0; i < int(FIListVis.size()); ++i) FListBox->SetItemChecked(i, false);
  if (FHandleNegation) FLastShowNot = false;
  RebuildText();
  // The baseline is kept, so a reset that really changes the choice shows up as Modified.
  UpdateModified();
}

void TLigFilter::ResetAll(bool ASilent) {
  // Closed first, while the old checks still stand. ASilent holds back the UpdateModified at the
  // end, not the one DropDownClose runs for an open window.
  RollUp(false);
  for (int i = 0; i < int(FIListVis.size()); ++i) FListBox->SetItemChecked(i, false);
  if (FHandleNegation) FLastShowNot = false;
  RebuildText();
  if (!ASilent) UpdateModified();
}

// The leading "N" marks the ID form: IDs 1 and 5 give "N1,5". It does not depend on the order of
// the entries.
QString TLigFilter::GetLayoutNew() const { return QStringLiteral("N") + IDsForSelectedItems(); }

// Two hex digits for each eight rows, the lowest bit for the first row: rows 0, 3 and 8 checked
// give 1 + 8 = 9 and then 1, so "0901".
QString TLigFilter::GetLayoutOld() const {
  QString out;
  const int n = int(FIListVis.size());
  for (int g = 0; g * 8 < n; ++g) {
    int bits = 0;
    for (int k = 0; k < 8 && g * 8 + k < n; ++k)
      if (FListBox->IsItemChecked(g * 8 + k)) bits |= 1 << k;
    out += QStringLiteral("%1").arg(bits, 2, 16, QLatin1Char('0')).toUpper();
  }
  return out.isEmpty() ? QStringLiteral("00") : out;
}

// "N" is no hex digit, so the old form cannot be taken for the new one.
bool TLigFilter::IsNewLayout(const QString& S) { return S.startsWith(u'N'); }

void TLigFilter::LoadLayoutNew(const QString& S) { ChooseKeys(S.mid(1)); }

void TLigFilter::LoadLayoutOld(const QString& S) {
  int pos = 0;
  int bits = 0;
  for (int i = 0; i < int(FIListVis.size()); ++i) {
    if (i % 8 == 0) {
      // A text that is too short ends the loop, and the rows beyond it keep their checks. A pair
      // that is not hex counts as nothing checked.
      if (pos + 2 > S.size()) break;
      bool ok = false;
      bits = S.mid(pos, 2).toInt(&ok, 16);
      if (!ok) bits = 0;
      pos += 2;
    }
    FListBox->SetItemChecked(i, (bits >> (i % 8)) & 1);
  }
  RebuildText();
}

void TLigFilter::SaveLayout(QString& ALayout) {
  if (!SaveFilter) return;
  const QString owner = LayoutOwnerText(this);
  // No entry means no restriction, so a choice that amounts to "all" removes the stored one. Only
  // the ID form is written; the bit form is just read.
  if (All())
    RemoveLayoutEntry(this, owner, ALayout);
  else
    WriteLayoutEntry(this, owner, GetLayoutNew(), ALayout);
}

void TLigFilter::LoadLayout(const QString& ALayout) {
  if (!SaveFilter) return;
  FillListBox();
  const QString v = ReadLayoutEntry(this, LayoutOwnerText(this), ALayout);
  if (v.isEmpty()) return;
  if (IsNewLayout(v))
    LoadLayoutNew(v);
  else
    LoadLayoutOld(v);
  // The loaded choice becomes the baseline, so that the next UpdateModified does not take it for a
  // change by the user.
  FstrCheckedPrev = FListBox->GetCheckedStr();
  FNotCheckedPrev = FilterNegative();
  RebuildText();
}

void TLigFilter::SetModified(bool AValue) {
  // Before the early return on purpose: SetModified(false) must renew the baseline even if the
  // flag was false already.
  if (!AValue) {
    FstrCheckedPrev = FListBox->GetCheckedStr();
    FNotCheckedPrev = FilterNegative();
  }
  if (FModified == AValue) return;
  FModified = AValue;
  if (OnModifiedChanged) OnModifiedChanged(this);
}

void TLigFilter::UpdateModified() {
  // The event fires only when the flag flips; going back to the baseline choice clears Modified
  // again.
  const bool differs = FListBox->GetCheckedStr() != FstrCheckedPrev || FilterNegative() != FNotCheckedPrev;
  if (FModified && !differs) {
    FModified = false;
    if (OnModifiedChanged) OnModifiedChanged(this);
  } else if (!FModified && differs) {
    FModified = true;
    if (OnModifiedChanged) OnModifiedChanged(this);
  }
}

// ---------------------------------------------------------------- drop-down

void TLigFilter::PrepareListBox() {
  try {
    FDropDownForm = MakeDropDownWindow<TForm>(this, [this] { DropDownClose(); });
    if (!FDropDownForm) return;
    FPanel = Make<TLigPanel>(FDropDownForm);
    FPanel->BevelOuter = bvNone;
    FPanel->BevelInner = bvNone;
    FPanel->SetFrameStyle(fsThickLine);
    FPanel->SetFrameColor(clBlack);
    FPanel->SetParent(FDropDownForm);
    FCheckBox = Make<TLigCheckBox>(FDropDownForm);
    FCheckBox->SetParent(FPanel);
    FCheckBox->SetCaption(QStringLiteral("Pokaż archiwalne"));
    FCheckBox->SetChecked(FLastShowARC);
    FCheckBox->SetVisible(false);
    FCheckBox->OnClick = [this](TObject*) { SetShowArchival(FCheckBox->Checked()); };
    FNotCheckBox = Make<TLigCheckBox>(FDropDownForm);
    FNotCheckBox->SetParent(FPanel);
    FNotCheckBox->SetCaption(QStringLiteral("Nie zawiera"));
    FNotCheckBox->SetChecked(FLastShowNot);
    FNotCheckBox->SetVisible(FHandleNegation);
    FNotCheckBox->OnClick = [this](TObject*) { SetFilterNegative(FNotCheckBox->Checked()); };
    // The rows must be in place before the size is worked out, as the height comes from their
    // number.
    FillListBox();
    const int shown = int(FIListVis.size());
    // A DropDownCount of 0 or less means all rows. The result is kept within 1 and 15: 40 entries
    // give 15 rows, an empty list still gets one.
    int rows = DropDownCount > 0 ? std::min(DropDownCount, shown) : shown;
    rows = std::min(std::max(rows, 1), 15);
    FListBox->SetParent(FPanel);
    FListBox->SetBevelKind(bkFlat);
    int h = 2 * FListBox->BevelSize() + rows * FListBox->ItemHeight() + 6;
    int w = FListBox->RangeX() + 31;
    int top = 2;
    if (FHandleArchival) {
      h += FCheckBox->Height();
      top += FCheckBox->Height();
    }
    if (FHandleNegation) {
      w = std::max(w, FNotCheckBox->Width() + 6);
      FNotCheckBox->SetBounds(3, top, FNotCheckBox->Width(), FNotCheckBox->Height());
      h += FNotCheckBox->Height();
      top += FNotCheckBox->Height();
    }
    w = std::max(w, CtWidth());
    // At most three times the edit's width: with 130 the window stops at 390 and grows 30 higher
    // instead.
    if (w > 3 * CtWidth()) {
      w = 3 * CtWidth();
      h += 30;
    }
    TPoint pos = ClientToScreen(TPoint{CtLeft(), CtTop()});
    FitDropDownToScreen(this, pos, w, h);
    FDropDownForm->SetBounds(pos.X, pos.Y, w, h);
    FPanel->SetBounds(0, 0, w, h);
    FListBox->SetBounds(2, top, w - 4, h - top - 2);
    FListBox->SetVisible(true);
    // RollDown reads this flag to learn whether the window was really made.
    bDroppedDown = true;
    FDropDownForm->Show();
    // SetFocus takes the focus from the edit and so can run DoExit, which would close the window
    // just opened. The flag holds it off, and the catch block clears it too, or DoExit would stay
    // blocked.
    FFocusingListBox = true;
    FListBox->SetFocus();
    FFocusingListBox = false;
  } catch (const Exception& E) {
    FFocusingListBox = false;
    MsgError(QStringLiteral("[TLigFilter.PrepareListBox] ") + E.Message());
  }
}

// Runs when the window closes, by whatever way. The list box is taken out first so that it lives
// on with its checks; the other controls go with the window, so their pointers are cleared.
// Modified is settled here, once for all the checks made while it was open.
void TLigFilter::DropDownClose() {
  if (FListBox) {
    FListBox->SetVisible(false);
    FListBox->SetParent(nullptr);
  }
  bDroppedDown = false;
  FDropDownForm = nullptr;
  FPanel = nullptr;
  FCheckBox = FNotCheckBox = nullptr;
  FCloseTC = GetTickCount();
  UpdateModified();
  if (OnCloseUp) OnCloseUp(this);
}

void TLigFilter::RollDown() {
  if (bDroppedDown) return;
  PrepareListBox();
  if (!bDroppedDown) return;
  for (int i = 0; i < int(FIListVis.size()); ++i) {
    if (FListBox->IsItemChecked(i)) {
      // Brings the first checked row into view without scrolling past the end: with 40 rows, 15 of
      // them visible and row 30 checked, the position is min(30, 25) = 25.
      FListBox->SetPosVer(std::min(i, std::max(0, FListBox->Count() - FListBox->VerVisibleItems)));
      break;
    }
  }
}

void TLigFilter::RollUp(bool AFocusSelf) {
  if (!bDroppedDown || !FDropDownForm) return;
  FDropDownForm->Close();
  // After the closing, so that the focus returns to the edit and not to a window on its way out.
  if (AFocusSelf) SetFocus();
}

void TLigFilter::KeyDown(Word& Key, TShiftState Shift) {
  // These keys open and close the list and do not reach TLigEdit.
  if (Key == VK_RETURN || Key == VK_SPACE || Key == VK_DOWN) {
    if (bDroppedDown)
      RollUp(true);
    else
      RollDown();
    return;
  }
  TLigEdit::KeyDown(Key, Shift);
}

void TLigFilter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TLigEditable::MouseDown(Button, Shift, X, Y);
  // Clicks on the caption left of the edit do not open the list.
  if (Button != mbLeft || X < CtLeft()) return;
  if (bDroppedDown)
    RollUp(true);
  else if (GetTickCount() - FCloseTC >= 100)
    RollDown();
}

void TLigFilter::DoEnter() {
  TLigEdit::DoEnter();
  // A pending change keeps its old baseline; a new one would hide the difference from
  // UpdateModified.
  if (!FModified && !bDroppedDown) {
    FstrCheckedPrev = FListBox->GetCheckedStr();
    FNotCheckedPrev = FilterNegative();
  }
}

void TLigFilter::DoExit() {
  TLigEdit::DoExit();
  // Focus moving into the check list is no leaving: the list is being
  // focused, or the window lost the focus as a whole to the drop-down.
  if (FFocusingListBox) return;
  if (TCustomForm* form = GetParentForm(this); form && !form->Active()) return;
  RollUp(false);
}

void TLigFilter::DoPaint() {
  if (Creating()) return;
  TLigEdit::DoPaint();
  DrawEditDropButton(this, EffectiveBevelKind());
}

void TLigFilter::PaintText() {
  TCanvas& c = Canvas();
  // The 21 pixels kept free on the right leave room for the drop button that DoPaint draws
  // afterwards.
  const TRect r = Rect(CtLeft() + 2, CtTop() + 2, CtRight() - 21, CtBottom() - 1);
  if (Focused()) DrawSelectionFrame(c, r, Color());
  c.Font().Assign(Font());
  TColor fc = FCaptionNegative ? TColor(clRed) : TColor(clBlack);
  // The step is applied to the chosen colour, so a disabled negated filter still differs from a
  // plain one.
  if (!Enabled()) fc = AdjustColor(ColorToRGB(fc), SkinSettings().DisabledTextStep);
  c.Font().SetColor(fc);
  // Without a clear brush the text would paint its own background over the selection frame; it is
  // set solid again for later drawing on this canvas.
  c.Brush().SetStyle(bsClear);
  c.TextRect(r, r.Left + 2, GetTextTop(), StoredText());
  c.Brush().SetStyle(bsSolid);
}
