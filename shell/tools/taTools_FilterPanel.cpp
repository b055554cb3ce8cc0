// Laying out the filter panels of list windows, and database texts in labels.
#include "shell/tools/taTools.h"

#include "Components/controls/LigControls.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigMemo.h"
#include "platform/ui/Controls.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// Bounds noted when the panel was listed, so they stay the old ones while controls are moved.
// Columns count from 1; Column 0 marks an item not yet given one.
struct TItem {
  TControl* Control;
  int Left, Top, Width;
  int Row = 0, Column = 0;
};

bool IsCaptioned(TControl* AControl) {
  auto* c = dynamic_cast<TLigCaptionable*>(AControl);
  return c && c->EnableCaption();
}

// Any windowed control without an enabled caption counts, not just panels.
bool IsSubPanel(TControl* AControl) { return dynamic_cast<TWinControl*>(AControl) && !IsCaptioned(AControl); }

// The visible captioned controls and non-aligned sub-panels of the panel;
// AReserved gets the widths of the right-aligned "Close" panels.
std::vector<TItem> Items(TWinControl* APanel, bool AOuterBounds, int* AReserved = nullptr) {
  std::vector<TItem> out;
  for (int i = 0; i < APanel->ControlCount(); ++i) {
    TControl* c = APanel->Controls(i);
    if (!c->Visible()) continue;
    if (IsSubPanel(c) && c->Align() == alRight && c->Name().contains(QLatin1String("Close"))) {
      // Added to the caller's value, which must therefore start at 0. These panels never become
      // items, so they are not moved.
      if (AReserved) *AReserved += c->Width();
      continue;
    }
    if (!IsCaptioned(c) && !(IsSubPanel(c) && c->Align() == alNone)) continue;
    TItem item{c, c->Left(), c->Top(), c->Width()};
    if (!AOuterBounds)
      if (auto* lc = dynamic_cast<TLigControl*>(c)) {
        item.Left += lc->CtLeft();
        item.Top += lc->CtTop();
        // Both edges belong to the width: 60 to 159 gives 100.
        item.Width = lc->CtRight() - lc->CtLeft() + 1;
      }
    out.push_back(item);
  }
  return out;
}

// Needs at least one item, since it divides by their number.
int MeanTop(const std::vector<const TItem*>& AItems) {
  double sum = 0;
  for (const TItem* i : AItems) sum += i->Top;
  return int(std::nearbyint(sum / double(AItems.size())));
}

}  // namespace

// Spreads the unused width on the right over the columns of a panel that already has its rows. The
// rows are recognised from the tops, the columns from the left edges, and each control is then
// widened and shifted.
void TOOL_ArrangeFilterPanel(TWinControl* APanel, bool AOuterBounds) {
  if (!APanel || APanel->Left() + APanel->Width() <= 599) return;
  int reserved = 0;
  std::vector<TItem> items = Items(APanel, AOuterBounds, &reserved);
  int right = 0;
  std::vector<const TItem*> first, second;
  for (const TItem& i : items) {
    right = std::max(right, i.Left + i.Width);
    if (i.Top <= 15) first.push_back(&i);
    else if (i.Top <= 40) second.push_back(&i);
  }
  // Without both a first and a second row there is no row distance to measure, so single-row
  // panels stay as they are.
  if (right <= 24 || first.empty() || second.empty()) return;
  const int h = std::max(1, MeanTop(second) - MeanTop(first));

  std::map<int, int> columns;  // row -> its number of columns
  // With mean tops 4 and 28 the distance is 24, and tops 4, 28 and 52 fall into rows 1, 2 and 3.
  for (TItem& i : items) i.Row = i.Top / h + 1;
  std::vector<int> rows;
  for (const TItem& i : items)
    if (std::find(rows.begin(), rows.end(), i.Row) == rows.end()) rows.push_back(i.Row);
  std::sort(rows.begin(), rows.end());
  for (int row : rows) {
    int column = 1;
    // Columns are bands of 80 pixels: lefts 5, 60 and 170 give columns 1, 1 and 2, as the empty
    // band from 80 to 159 uses up no number.
    for (int limit = 80; limit <= 1600; limit += 80) {
      bool any = false;
      for (TItem& i : items)
        if (i.Row == row && i.Column == 0 && i.Left < limit) {
          i.Column = column;
          any = true;
        }
      if (any) ++column;
    }
    // Items from 1600 on lie beyond the last band and get a column each.
    for (TItem& i : items)
      if (i.Row == row && i.Column == 0) i.Column = column++;
    columns[row] = column - 1;
  }

  const int free = APanel->Width() - right - reserved - 6;
  for (const TItem& i : items) {
    int count = columns[i.Row];
    const auto at = std::find(rows.begin(), rows.end(), i.Row);
    // A shorter last row takes the count of the row above, so its controls grow by the same share
    // and stay in line: with 200 free and rows of 4 and 2 columns, both use 50.
    if (rows.size() >= 2 && at + 1 == rows.end() && count < columns[*(at - 1)]) count = columns[*(at - 1)];
    const int share = free / std::max(1, count);
    TControl* c = i.Control;
    // Starts from the control's real bounds, as the item may hold inner ones. With a share of 50,
    // column 3 moves by 100, the growth of the two columns before it, and widens by 50.
    c->SetBounds(c->Left() + share * (i.Column - 1), c->Top(), c->Width() + share, c->Height());
  }
}

int TOOL_LayoutFilterPanel(TWinControl* APanel, int ALeftMargin, bool AEqualWidths) {
  if (!APanel) return 0;
  std::vector<TItem> items = Items(APanel, true);
  std::stable_sort(items.begin(), items.end(), [](const TItem& A, const TItem& B) {
    // Reading order on a coarse grid, so tops that differ by a few pixels can still count as one
    // row. Top 20, Left 350 gives 12 and follows Top 5, Left 400 with 2; ties keep the panel's
    // order.
    return (A.Top / 18) * 10 + A.Left / 170 < (B.Top / 18) * 10 + B.Left / 170;
  });
  int cell = 90, rowHeight = 0;
  for (const TItem& i : items) {
    cell = std::max(cell, i.Width);
    rowHeight = std::max(rowHeight, i.Control->Height() + 2);
  }
  // With equal widths a control wider than 232 is narrowed to it.
  cell = std::min(cell, 232);
  const int n = int(items.size());
  const int columns = std::max(1, (APanel->Width() - ALeftMargin) / cell);
  // Rounded up: 7 controls in 3 columns need 3 rows.
  const int rows = n / columns + (n % columns ? 1 : 0);
  const int height = std::max(30, rowHeight * rows + 6);
  APanel->SetHeight(height);

  int left = ALeftMargin, top = 0, prevLeft = 0, prevStep = 0;
  for (int k = 0; k < n; ++k) {
    TControl* c = items[std::size_t(k)].Control;
    const int width = AEqualWidths ? cell : c->Width();
    if (k == 0) {
      top = rows == 1 ? (height - c->Height()) / 2 : 2;
      left = ALeftMargin;
    } else if (prevLeft + 2 * cell < APanel->Width()) {
      // Stays in the row while the previous cell and one more full cell fit, even if this control
      // is narrower.
      left = prevLeft + prevStep;
    } else {
      top += rowHeight;
      left = ALeftMargin;
    }
    c->SetBounds(left, top, width, c->Height());
    prevLeft = left;
    prevStep = AEqualWidths ? cell : width;
  }
  return height;
}

// ------------------------------------------------------------ texts in controls

int TOOL_ArrangeFilterRows(TWinControl* APanel, int ALeft, bool AEqualWidths) {
  if (!APanel) return 0;
  std::vector<TControl*> controls;
  for (int i = 0; i < APanel->ControlCount(); ++i) {
    TControl* c = APanel->Controls(i);
    // Takes aligned sub-panels too, which Items leaves out.
    if (c->Visible() && (IsCaptioned(c) || IsSubPanel(c))) controls.push_back(c);
  }
  // The first control's height is needed below; the panel keeps its height here.
  if (controls.empty()) return 0;
  std::stable_sort(controls.begin(), controls.end(), [](TControl* A, TControl* B) {
    return A->Top() != B->Top() ? A->Top() < B->Top() : A->Left() < B->Left();
  });
  int widest = 0;
  for (TControl* c : controls) widest = std::max(widest, c->Width());
  widest = std::clamp(widest, 90, 232);
  const int perRow = std::max(1, (APanel->Width() - ALeft) / widest);
  const int rows = (int(controls.size()) + perRow - 1) / perRow;
  const int h = controls.front()->Height();
  const int height = std::max(30, rows * h + 6);
  APanel->SetHeight(height);
  const int top = rows == 1 ? (height - h) / 2 : 2;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const int row = int(i) / perRow, column = int(i) % perRow;
    int x = ALeft;
    if (AEqualWidths) x += column * widest;
    else
      for (int k = int(i) - column; k < int(i); ++k) x += controls[size_t(k)]->Width();
    // Only the position changes; equal widths here mean equal steps, not resized controls.
    controls[i]->SetLeft(x);
    controls[i]->SetTop(top + row * h);
  }
  return height;
}

void TOOL_ShowTextInControl(TControl* AControl, const QString& AText, bool AShowDashes) {
  QString text = AText;
  if (Trim(text).isEmpty() || Trim(text).compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
    // The control keeps its earlier text in this case.
    if (!AShowDashes) return;
    text = QStringLiteral("- - -");
  } else {
    text.replace(QStringLiteral("{@}"), QStringLiteral("  "));
    // Pairs go first, otherwise each would turn into four blanks instead of two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    text.replace(u'\n', QStringLiteral("  "));
    text.replace(u'\r', QStringLiteral("  "));
    text.remove(QStringLiteral("NULL"));
  }
  while (!text.isEmpty() && text.back() <= u' ') text.chop(1);
  if (auto* label = dynamic_cast<TLigLabel*>(AControl)) label->SetCaption(text);
  else if (auto* memo = dynamic_cast<TLigMemo*>(AControl)) memo->SetText(text);
}

QString TOOL_DescribeFilters(const QList<TWinControl*>& APanels) {
  QStringList parts;
  for (TWinControl* panel : APanels) {
    if (!panel) continue;
    for (int i = 0; i < panel->ControlCount(); ++i) {
      TControl* c = panel->Controls(i);
      if (!c->Visible()) continue;
      if (auto* combo = dynamic_cast<TLigComboBox*>(c)) {
        const int index = combo->ItemIndex();
        // An index outside the items is reported in the text itself, so no selection reads as the
        // error with -1.
        const QString chosen = index >= 0 && index < combo->Items().Count()
                                   ? combo->Items()[index]
                                   : QStringLiteral("Błąd klucza %1").arg(index);
        parts << combo->Caption() + u' ' + chosen;
      } else if (auto* filter = dynamic_cast<TLigFilter*>(c)) {
        const QString chosen = filter->NoneChecked() ? filter->CaptionAll() : filter->ChoosenItems();
        parts << filter->Caption() + u' ' + chosen;
      }
    }
  }
  return parts.join(QStringLiteral(", "));
}
