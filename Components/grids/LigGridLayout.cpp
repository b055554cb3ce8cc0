// The grid's entry in the user's layout string: seven hexadecimal digits
// per column descriptor (position, setup order with the anchoring
// position, width) and the current sort scheme; the grid's named layouts
// in memory; its section in a settings list.
//
// The entry is stored data every later version reads, and it comes from a
// string anybody may have edited: a reading checks what it got and keeps
// the form's arrangement where the entry makes no arrangement at all.

#include <QRegularExpression>
#include <algorithm>
#include <numeric>

#include "Components/controls/LigMarkup.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "platform/core/Classes.h"

namespace {

constexpr int HiddenShift = 127;
constexpr int MaxShownPosition = 100;
constexpr int MaxSetupOrder = 31;
constexpr int MaxAnchor = 7;
constexpr int MaxWidth = 1900;
constexpr int FallbackWidth = 80;
constexpr int CharsPerColumn = 7;

const QString OrderError = QStringLiteral("Błąd odczytu ustawień siatki (grida). Zła kolejność kolumn. [%1]");

QString Hex(int AValue, int ADigits) {
  return QStringLiteral("%1").arg(AValue, ADigits, 16, QLatin1Char('0')).toUpper();
}

// Hexadecimal digits of either case; -1 when the text is no such number.
int ReadHex(const QString& AText) {
  bool ok = false;
  const int v = AText.toInt(&ok, 16);
  return ok && !AText.startsWith(QLatin1Char('-')) && !AText.startsWith(QLatin1Char('+')) ? v : -1;
}

// What one column of an entry says.
struct TStoredColumn {
  int Order = 0;
  bool Visible = true;
  int SetupOrder = 0;
  int FixedPos = 0;
  int Width = 0;
};

// Whether the positions make a permutation of AFirst .. AFirst + n - 1.
bool IsArrangement(const std::vector<TStoredColumn>& AColumns, int AFirst) {
  const int n = int(AColumns.size());
  std::vector<bool> seen(size_t(n), false);
  for (const TStoredColumn& c : AColumns) {
    const int at = c.Order - AFirst;
    if (at < 0 || at >= n || seen[size_t(at)]) return false;
    seen[size_t(at)] = true;
  }
  return true;
}

// Setup orders 0 .. n - 1 in the order the values give (ties by descriptor).
void RenumberSetupOrders(std::vector<TStoredColumn>& AColumns) {
  std::vector<size_t> order(AColumns.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return AColumns[a].SetupOrder < AColumns[b].SetupOrder; });
  for (size_t rank = 0; rank < order.size(); ++rank) AColumns[order[rank]].SetupOrder = int(rank);
}

// Anchoring positions 1 .. k in the order the values give, k at most
// AMax (as many as anchoring by hand allows); the others are let go.
void DropSurplusAnchors(std::vector<TStoredColumn>& AColumns, int AMax) {
  std::vector<size_t> anchored;
  for (size_t i = 0; i < AColumns.size(); ++i)
    if (AColumns[i].FixedPos > 0) anchored.push_back(i);
  std::stable_sort(anchored.begin(), anchored.end(),
                   [&](size_t a, size_t b) { return AColumns[a].FixedPos < AColumns[b].FixedPos; });
  for (size_t rank = 0; rank < anchored.size(); ++rank)
    AColumns[anchored[rank]].FixedPos = int(rank) < AMax ? int(rank) + 1 : 0;
}

QString NormalisedLayoutName(const QString& AName) {
  static const QRegularExpression other(QStringLiteral("[^0-9A-Z]"));
  return AName.trimmed().toUpper().remove(other);
}

}  // namespace

void TLigGrid::SaveLayout(QString& ALayout) {
  if (FOptions & goDontStoreLayout) return;
  try {
    QString value;
    bool tooMany = false;
    for (int i = 0; i < FAColCount && i < DescCount(); ++i) {
      const TColumnDesc* d = Desc(i);
      const int order = d->Visible() ? d->OrderOnGrid : d->OrderOnGrid + HiddenShift;
      int fixed = d->FixedPos;
      if (fixed > MaxAnchor) {
        tooMany = true;
        fixed = MaxAnchor;
      }
      const int setup = std::clamp(d->SetupOrder, 0, MaxSetupOrder);
      value += Hex(std::clamp(order, 0, 255), 2) + Hex(setup + 32 * std::max(0, fixed), 2) +
               Hex(std::clamp(d->Width, 0, 0xFFF), 3);
    }
    if (tooMany)
      MsgError(QStringLiteral("(TLigGrid.SaveLayout) Grid nie przystosowany do zapisu więcej niż 7 zakotwiczonych "
                              "kolumn!"));
    if (SortSchemesEnabled && FSortSchemeList && FSortSchemeList->Count() > 0) {
      const TSortScheme* s = CurrentSortScheme();
      if (s) value += s->FreeSorting() ? QStringLiteral("00") : Hex(std::clamp(FCurrentSortSchemeIndex, 0, 255), 2);
    }
    WriteLayoutEntry(this, LayoutOwnerText(this), value, ALayout);
  } catch (const std::exception&) {
    MsgError(Place("SaveLayout") + QStringLiteral("General error!"));
  }
}

void TLigGrid::LoadLayout(const QString& ALayout) {
  if (FOptions & goDontStoreLayout) return;
  try {
    LoadColorSetup(ALayout, -1);
    const QString entry = ReadLayoutEntry(this, LayoutOwnerText(this), ALayout);
    if (entry.size() < CharsPerColumn) return;
    CheckColumnDescriptors();
    const int n = std::min(FAColCount, DescCount());
    // What the form has now; the entry overwrites it column by column.
    std::vector<TStoredColumn> cols(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const TColumnDesc* d = Desc(i);
      cols[size_t(i)] = {d->OrderOnGrid, d->Visible(), d->SetupOrder, d->FixedPos, d->Width};
    }
    const std::vector<TStoredColumn> form = cols;
    const int upper = FColCount + FmInd - 1;
    int at = 0;
    for (int i = 0; i < n && entry.size() - at >= CharsPerColumn; ++i, at += CharsPerColumn) {
      TStoredColumn& c = cols[size_t(i)];
      int p = ReadHex(entry.mid(at, 2));
      c.Visible = p >= 0 && p <= MaxShownPosition;
      if (!c.Visible && p >= 0) p -= HiddenShift;
      if (p < FmInd || p >= upper) {
        MsgError(OrderError.arg(1));
        p = std::max(FmInd, FColCount + FmInd - 2);
      }
      c.Order = p;
      const int s = std::max(0, ReadHex(entry.mid(at + 2, 2)));
      c.SetupOrder = s & MaxSetupOrder;
      if (c.SetupOrder > upper) {
        MsgError(OrderError.arg(2));
        c.SetupOrder = upper;
      }
      c.FixedPos = s >> 5;
      int w = ReadHex(entry.mid(at + 4, 3));
      if (w < 0 || w > MaxWidth) {
        MsgError(QStringLiteral("Błąd odczytu ustawień siatki (grida). Zła szerokość kolumny."));
        w = FallbackWidth;
      }
      c.Width = w;
    }
    if (!IsArrangement(cols, FmInd))
      for (int i = 0; i < n; ++i) {
        cols[size_t(i)].Order = form[size_t(i)].Order;
        cols[size_t(i)].FixedPos = form[size_t(i)].FixedPos;
      }
    RenumberSetupOrders(cols);
    DropSurplusAnchors(cols, std::max(0, n - 1 - FmInd));
    int anchored = 0;
    for (int i = 0; i < n; ++i) {
      TColumnDesc* d = Desc(i);
      const TStoredColumn& c = cols[size_t(i)];
      d->OrderOnGrid = c.Order;
      d->SetupOrder = c.SetupOrder;
      d->FixedPos = c.FixedPos;
      d->SetVisible(c.Visible);
      d->Width = c.Width;
      if (c.FixedPos > 0) ++anchored;
    }
    for (int i = 0; i < n; ++i) {
      const TColumnDesc* d = Desc(i);
      if (d->OrderOnGrid < FColCount) PutPosWidth(d->OrderOnGrid, d->Visible() ? d->Width : 0);
    }
    FFixedCols = FmInd + anchored;
    RecomputeMaxFixedPos();
    RecalcColumnWidths();
    // Of what follows the columns only the last two characters count.
    const QString rest = entry.mid(at);
    if (rest.size() >= 2 && FSortSchemeList) {
      const QString pair = rest.right(2);
      const int index = pair.startsWith(QLatin1Char('-')) ? StrAsIntDef(pair, 0) : std::max(0, ReadHex(pair));
      SetCurrentSortSchemeIndex(index);
    }
    Invalidate();
  } catch (const std::exception&) {
    MsgError(Place("LoadLayout") + QStringLiteral("General error!"));
  }
}

void TLigGrid::StoreLayout(const QString& AName) {
  const QString name = NormalisedLayoutName(AName);
  QString entry;
  SaveLayout(entry);
  if (!FLayoutBuffer) FLayoutBuffer = std::make_unique<TStringList>();
  for (int i = FLayoutBuffer->Count() - 1; i >= 0; --i)
    if (FLayoutBuffer->Names(i) == name) FLayoutBuffer->Delete(i);
  FLayoutBuffer->Add(name + QLatin1Char('=') + entry);
}

void TLigGrid::RestoreLayout(const QString& AName) {
  const QString name = NormalisedLayoutName(AName);
  if (FLayoutBuffer)
    for (int i = 0; i < FLayoutBuffer->Count(); ++i)
      if (FLayoutBuffer->Names(i) == name) {
        LoadLayout(FLayoutBuffer->ValueFromIndex(i));
        return;
      }
  MsgError(QStringLiteral("Nie znaleziono układu wyglądu o nazwie: ") + name);
  LoadLayout(QString());
}

void TLigGrid::InsertSettingsToList(const TStrings& slSettings, TStrings& slDestList) {
  const QString header = QLatin1Char('[') + AbbreviateFormName(LayoutOwnerText(this)) + QLatin1Char('.') +
                         GridName() + QLatin1Char(']');
  QString text = slDestList.Text();
  const int from = text.indexOf(header);
  if (from >= 0) {
    const int next = text.indexOf(QLatin1Char('['), from + header.size());
    text.remove(from, next < 0 ? text.size() - from : next - from);
  }
  slDestList.SetText(text);
  for (int i = 0; i < slSettings.Count(); ++i) slDestList.Add(slSettings[i]);
}

void TLigGrid::Loaded() {
  TCustomLigScrollBox::Loaded();
  UpdateAfterRowCountChange();
}
