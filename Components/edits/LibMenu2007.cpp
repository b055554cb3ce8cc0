/*
 * Measures and paints menu items in an owner-drawn style, and shows popup menus in windows of its
 * own. Attached items send the platform's measure and draw events to one shared painter, and the
 * popup windows call the same painter directly, so both look alike. TPopupMenu2007::Popup attaches
 * the items and opens a TMenu2007Popup, which lays out its rectangles, lets its view paint them
 * and turns mouse and keys into selection, sub-menus and clicks. Each sub-menu is a further popup
 * owned by the one before it, so the chain is climbed through Owner and descended through
 * SubPopup. The painter, the colours and the table of attached items are shared by all menus.
 */
#include "Components/edits/LibMenu2007.h"

#include <algorithm>
#include <map>
#include <memory>

#include <cmath>

#include "Components/colour/LibColors.h"
#include "Components/controls/LigForm.h"
#include "platform/ui/ExtCtrls.h"

namespace {

// Made on first use by Menu2007(). Whether it exists also matters to ApplyMenu2007Item, which sets
// DrawHints only while there is no painter yet.
std::unique_ptr<TMenu2007> GPainter;

TMenu2007Colors DefaultColors() {
  TMenu2007Colors c;
  c.ImageStart = AdjustColor(RGB(233, 238, 238), -24);
  c.ImageEnd = AdjustColor(RGB(233, 238, 238), 8);
  return c;
}

TMenu2007Colors& Colors() {
  static TMenu2007Colors c = DefaultColors();
  return c;
}

// The map's key is a bare address; the weak reference beside it tells whether the item that was
// attached is still the one living there.
struct TAttached {
  TWeakRef<TMenuItem> Ref;
  TMenu2007Handler Handler = TMenu2007Handler::None;
};
std::map<const TMenuItem*, TAttached>& Attached() {
  static std::map<const TMenuItem*, TAttached> m;
  return m;
}

const TMenuItem* RootOf(const TMenuItem* AItem) {
  while (AItem && AItem->Parent()) AItem = AItem->Parent();
  return AItem;
}

void SetCaptionFont(TCanvas& C) {
  C.Font().SetName(QStringLiteral("Trebuchet MS"));
  C.Font().SetSize(10);
  C.Font().SetStyle(fsBold);
}

void SetHintFont(TCanvas& C, bool ABold) {
  C.Font().SetName(QStringLiteral("Trebuchet MS"));
  C.Font().SetSize(8);
  C.Font().SetStyle(ABold ? TFontStyles(fsBold) : TFontStyles(0));
}

QString ShortCutText(const TMenuItem* AItem) {
  return AItem->ShortCut ? ShortCutToText(AItem->ShortCut) : QString();
}

// When there is a hint this leaves the hint font selected in C, so a caller must choose the
// caption font afterwards.
int HintHeight(const TMenu2007& APainter, const TMenuItem* AItem, TCanvas& C) {
  if (!APainter.DrawHints || AItem->Hint.isEmpty()) return 0;
  SetHintFont(C, false);
  return C.TextHeight(AItem->Hint);
}

// The band of a banded list, drawn with the list's last visible item: the
// list ends at that item's bottom and is AListHeight high.
void DrawSideBand(const TMenuItem* AItem, TCanvas& C, const TRect& AItemRect) {
  const TMenuItem* parent = AItem->Parent();
  if (!parent || !InBandedList(AItem)) return;
  // Only for the last visible item of the list.
  int last = -1;
  // Each item calls this after painting itself, but the band spans the whole list, so it waits for
  // the last item that takes up room.
  for (int i = 0; i < parent->Count(); ++i)
    if (parent->Items(i)->Visible() && !IsBandTitleItem(parent->Items(i))) last = i;
  if (last < 0 || parent->Items(last) != AItem) return;
  int total = 0;
  // Hidden items and band titles measure 0 high, so the sum is the painted height. With heights
  // 25, 5 and 25 and the last item ending at 55, the band runs from 0 to 55. Measure changes the
  // canvas font, hence the full font setup for the title below.
  for (int i = 0; i < parent->Count(); ++i) {
    int w = 0, h = 0;
    Menu2007()->Measure(parent->Items(i), C, w, h);
    total += h;
  }
  const TRect band = Rect(AItemRect.Left, AItemRect.Bottom - total, AItemRect.Left + Menu2007BandWidth,
                          AItemRect.Bottom);
  DrawGradientVertical(C, band, AdjustColor(Colors().SideBand, 40), Colors().SideBand);
  C.Brush().SetColor(Menu2007SideBandFrame);
  C.FrameRect(band);
  if (parent->Count() == 0) return;
  const QString first = Menu2007StripAmp(parent->Items(0)->Caption());
  // The title is what follows the mark in the first item's caption: "CUT,Tools" gives "Tools".
  // Without the mark the band stays blank.
  const int at = first.indexOf(QStringLiteral("CUT,"));
  if (at < 0) return;
  const QString title = first.mid(at + 4);
  C.Font().SetName(QStringLiteral("Tahoma"));
  C.Font().SetSize(14);
  C.Font().SetStyle(fsBold | fsItalic);
  // In tenths of a degree, so the text runs upwards: it starts near the bottom of the band, and
  // its height is what has to be centred across the band's width.
  C.Font().SetOrientation(900);
  C.Brush().SetStyle(bsClear);
  const int h = C.TextHeight(title);
  const int x = band.Left + (Menu2007BandWidth - h) / 2;
  const int y = band.Bottom - 12;
  C.Font().SetColor(RGB(40, 40, 40));
  C.TextOut(x + 1, y + 1, title);
  C.Font().SetColor(clWhite);
  C.TextOut(x, y, title);
  // The canvas is shared with the other items, whose text would come out rotated if this stayed
  // set.
  C.Font().SetOrientation(0);
}

int ImageColumnWidth(const TMenuItem* AItem) {
  const TCustomImageList* images = Menu2007Images(AItem);
  return images ? images->Width() + 13 : 0;
}

}  // namespace

// Builds the region row by row from rectangles one pixel high, each shortened equally at both
// ends. The radius is capped at half the shorter side, so opposite corners cannot overlap; an
// empty rectangle gives an empty region.
TRegion Menu2007RoundRegion(const TRect& R, int ACorner) {
  const int w = R.Width(), h = R.Height();
  if (w <= 0 || h <= 0) return {};
  // The corner ellipse is ACorner pixels across; a pixel of a row inside its
  // height is left out when any part of it lies outside the ellipse (the
  // corner pixels of a 3-pixel corner go, the frame's line stays inside).
  const double r = std::min({std::max(ACorner, 0), w, h}) / 2.0;
  TRegion region;
  for (int y = 0; y < h; ++y) {
    const double dy = r - (std::min(y, h - 1 - y) + 1);
    // For a corner of 3, r is 1.5: row 0 has dy 0.5 and 1.5 - 1.414 = 0.086, rounded up to an
    // inset of 1, while row 1 has a negative dy and no inset. The tiny subtraction stops a
    // rounding error just above a whole number from costing another pixel.
    const int inset = dy > 0 ? int(std::ceil(r - std::sqrt(r * r - dy * dy) - 1e-9)) : 0;
    region += Rect(R.Left + inset, R.Top + y, R.Right - inset, R.Top + y + 1);
  }
  return region;
}

QString Menu2007StripAmp(const QString& ACaption) {
  QString s = ACaption;
  s.remove(QLatin1Char('&'));
  return s;
}

bool IsBandTitleItem(const TMenuItem* AItem) {
  if (!AItem) return false;
  const QString s = Menu2007StripAmp(AItem->Caption());
  // The mark may stand at the very start or after exactly one other character, once the ampersands
  // are gone.
  return s.startsWith(QStringLiteral("CUT,")) || s.mid(1).startsWith(QStringLiteral("CUT,"));
}

// True only for direct children of a root item; items of sub-menus have a grandparent and get no
// band or band offset.
bool InBandedList(const TMenuItem* AItem) {
  return AItem && AItem->Parent() && !AItem->Parent()->Parent();
}

TMenu2007* Menu2007() {
  if (!GPainter) GPainter = std::make_unique<TMenu2007>();
  return GPainter.get();
}

// Colours and attached items outlast the painter; the next Menu2007() call makes a new one, with
// DrawHints back at its initial value.
void FreeMenu2007() { GPainter.reset(); }

// Covers the item and everything below it, and may be repeated: a second call overwrites the entry
// and the two handlers. Items added later are not covered until this runs again.
void AttachMenu2007(TMenuItem* AItem) {
  if (!AItem) return;
  auto& m = Attached();
  // Entries of freed items go first (their addresses may be reused).
  for (auto it = m.begin(); it != m.end();) it = it->second.Ref ? std::next(it) : m.erase(it);
  m[AItem] = {TWeakRef<TMenuItem>(AItem), AItem->IsLine() ? TMenu2007Handler::Separator : TMenu2007Handler::Item};
  // The menus of the platform measure and paint the item through these.
  AItem->OnMeasureItem = [](TObject* ASender, TCanvas& C, int& W, int& H) {
    // The painter is looked up on each call instead of being captured, so the handler keeps
    // working after FreeMenu2007.
    Menu2007()->Measure(dynamic_cast<TMenuItem*>(ASender), C, W, H);
  };
  AItem->OnDrawItem = [](TObject* ASender, TCanvas& C, const TRect& R, bool ASelected) {
    Menu2007()->Draw(dynamic_cast<TMenuItem*>(ASender), C, R, ASelected);
  };
  for (int i = 0; i < AItem->Count(); ++i) AttachMenu2007(AItem->Items(i));
}

TMenu2007Handler Menu2007HandlerOf(const TMenuItem* AItem) {
  auto& m = Attached();
  auto it = m.find(AItem);
  // The second test rejects an entry whose item is gone while a different item now occupies its
  // address.
  if (it == m.end() || it->second.Ref.Get() != AItem) return TMenu2007Handler::None;
  return it->second.Handler;
}

TCustomImageList* Menu2007Images(const TMenuItem* AItem) {
  const TMenuItem* root = RootOf(AItem);
  auto* menu = root ? dynamic_cast<TMenu*>(root->Owner()) : nullptr;
  // The list is taken only from a menu whose own root this is, so items at any depth share the
  // menu's images and a detached item has none.
  return menu && menu->Items() == root ? menu->Images : nullptr;
}

// DrawHints belongs to the shared painter, so the latest call decides it for every menu. A null
// AImages leaves the menu's present list in place. The root itself is not attached, only its
// children.
void ApplyMenu2007(TMenu* AMenu, bool ADrawHints, TCustomImageList* AImages) {
  if (!AMenu) return;
  Menu2007()->DrawHints = ADrawHints;
  AMenu->OwnerDraw = true;
  if (AImages) AMenu->Images = AImages;
  TMenuItem* root = AMenu->Items();
  for (int i = 0; i < root->Count(); ++i) AttachMenu2007(root->Items(i));
}

void ApplyMenu2007Item(TMenuItem* AItem, bool ADrawHints) {
  if (!GPainter) Menu2007()->DrawHints = ADrawHints;
  AttachMenu2007(AItem);
}

void SetMenu2007Colors(TColor AText, TColor AImageStart, TColor AImageEnd, TColor ASelection,
                       TColor ASeparatorBand, TColor ASideBand) {
  auto set = [](TColor& AField, TColor AValue) {
    // 0 means keep the present colour. As 0 is also the value of black, black cannot be chosen
    // this way.
    if (AValue != 0) AField = AValue;
  };
  set(Colors().Text, AText);
  set(Colors().ImageStart, AImageStart);
  set(Colors().ImageEnd, AImageEnd);
  set(Colors().Selection, ASelection);
  set(Colors().SeparatorBand, ASeparatorBand);
  set(Colors().SideBand, ASideBand);
}

const TMenu2007Colors& Menu2007Colors() { return Colors(); }
void ResetMenu2007Colors() { Colors() = DefaultColors(); }

// ------------------------------------------------------------ the painter

void TMenu2007::MeasureMenuItem2007(TMenuItem* AItem, TCanvas& C, int& AWidth, int& AHeight) const {
  // Null, hidden and band title items keep this zero size. The popup relies on it: painting, hit
  // testing and the arrow keys skip rows without height.
  AWidth = 0;
  AHeight = 0;
  if (!AItem || IsBandTitleItem(AItem) || !AItem->Visible()) return;
  SetCaptionFont(C);
  const QString caption = Menu2007StripAmp(AItem->Caption());
  // The wider of two lines counts. A caption of 60 with a shortcut of 40 needs 60 + 40 + 8 = 108;
  // a hint of 120 needs 130, so the line is 130 before the band, margin and image column are
  // added.
  int line = C.TextWidth(caption);
  // An empty caption is measured by a sample with a capital and a descender, so its row is as high
  // as the others.
  const int captionHeight = C.TextHeight(caption.isEmpty() ? QStringLiteral("Wy") : caption);
  const QString sc = ShortCutText(AItem);
  if (!sc.isEmpty()) line += C.TextWidth(sc) + 8;
  int hintHeight = 0;
  if (DrawHints && !AItem->Hint.isEmpty()) {
    SetHintFont(C, false);
    line = std::max(line, C.TextWidth(AItem->Hint) + 10);
    hintHeight = C.TextHeight(AItem->Hint);
  }
  AWidth = (InBandedList(AItem) ? Menu2007BandWidth : 0) + line + 8;
  AHeight = captionHeight + hintHeight + 9;
  if (const TCustomImageList* images = Menu2007Images(AItem)) {
    AWidth += images->Width() + 13;
    // With a caption 16 high and a hint 12 high the row is 16 + 12 + 9 = 37; images 32 high raise
    // it to 32 + 12 = 44.
    AHeight = std::max(AHeight, images->Height() + hintHeight);
  }
}

void TMenu2007::MeasureSeparator2007(TMenuItem* AItem, TCanvas& C, int& AWidth, int& AHeight) const {
  AWidth = 0;
  AHeight = 0;
  if (!AItem || !AItem->Visible()) return;
  // A separator with a hint serves as a heading showing that text in bold; without one it is a
  // bare rule 5 pixels high.
  if (AItem->Hint.isEmpty()) {
    AWidth = 10;
    AHeight = 5;
    return;
  }
  SetHintFont(C, true);
  AWidth = C.TextWidth(AItem->Hint) + 14;
  AHeight = C.TextHeight(AItem->Hint) + 12;
}

void TMenu2007::DrawMenuItem2007(TMenuItem* AItem, TCanvas& C, const TRect& R, bool ASelected) const {
  if (!AItem) return;
  const TMenu2007Colors& col = Colors();
  const int band = InBandedList(AItem) ? Menu2007BandWidth : 0;
  const TCustomImageList* images = Menu2007Images(AItem);
  const int imageCol = images ? images->Width() + 13 : 0;
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Menu2007Background);
  // Starts to the right of the band, because the band is drawn with the last item only and
  // repainting an earlier item would otherwise wipe part of it.
  C.FillRect(Rect(R.Left + band, R.Top, R.Right, R.Bottom));
  if (images) {
    DrawGradientHorizontal(C, Rect(R.Left + band, R.Top, R.Left + band + imageCol, R.Bottom), col.ImageStart,
                           col.ImageEnd);
    C.Pen().SetColor(Menu2007Lines);
    C.MoveTo(R.Left + band + imageCol - 1, R.Top);
    C.LineTo(R.Left + band + imageCol - 1, R.Bottom);
  }
  // Must come before the caption font is set, since it may switch the canvas to the hint font.
  const int hintHeight = HintHeight(*this, AItem, C);
  SetCaptionFont(C);
  const QString caption = Menu2007StripAmp(AItem->Caption());
  const int captionHeight = C.TextHeight(caption.isEmpty() ? QStringLiteral("Wy") : caption);
  const TRect face = Rect(R.Left + band + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  if (ASelected && AItem->Enabled()) {
    const TColor dark = AdjustColorRGB(col.Selection, -0x2B, -0x23, -0x11);
    // The gradient stays inside the rounded region: the corner pixels keep
    // the background.
    C.SaveClip();
    C.IntersectClipRegion(Menu2007RoundRegion(face, 3));
    if (DrawHints && hintHeight > 0) {
      // The highlight changes gradient where the caption line ends: with a caption 16 high that is
      // 22 pixels below the top of the face, or its bottom if the row is shorter.
      const int split = std::min(face.Bottom, face.Top + captionHeight + 6);
      DrawGradientVertical(C, Rect(face.Left, face.Top, face.Right, split), col.Selection, dark);
      DrawGradientVertical(C, Rect(face.Left, split, face.Right, face.Bottom),
                           AdjustColorRGB(col.Selection, -0x0F, -0x09, -0x07), col.Selection);
    } else {
      DrawGradientVertical(C, face, col.Selection, dark);
    }
    // The frame and the texts that follow must not be cut by the rounded clip.
    C.RestoreClip();
    // The grey rounded frame around.
    C.Pen().SetColor(Menu2007Lines);
    C.Brush().SetStyle(bsClear);
    C.RoundRect(face.Left, face.Top, face.Right, face.Bottom, 3, 3);
  }
  const TColor textColor = AItem->Enabled() ? col.Text : Menu2007DisabledText;
  const int textX = R.Left + band + imageCol + 4;
  // The absolute value is needed because a font height is negative when it stands for the
  // character height.
  const int fontHeight = std::abs(C.Font().Height());
  // With hints on, each caption starts 3 pixels down so that the hint line fits under it.
  // Otherwise it is centred: in a row 25 high with a font height of 13, (25 - 16.9) / 2 gives 4.
  const int textY = DrawHints ? R.Top + 3 : R.Top + int((R.Height() - 1.3 * fontHeight) / 2);
  C.Brush().SetStyle(bsClear);
  C.Font().SetColor(textColor);
  C.TextOut(textX, textY, caption);
  const QString sc = ShortCutText(AItem);
  if (!sc.isEmpty()) {
    // Measured while the caption font is still selected, as in MeasureMenuItem2007. A shortcut 40
    // wide gets a box of 46, from 50 to 4 pixels before the right edge, with the text 3 pixels
    // inside.
    const int w = C.TextWidth(sc) + 6;
    // The box ends with the caption line, so in a taller row it stays off the hint.
    const int boxBottom = std::min(R.Bottom - 3, R.Top + captionHeight + 6);
    const TRect box = Rect(R.Right - 4 - w, R.Top + 3, R.Right - 4, boxBottom);
    DrawGradientVertical(C, box, RGB(255, 251, 240), RGB(238, 234, 223));
    C.Pen().SetColor(Menu2007Lines);
    C.Brush().SetStyle(bsClear);
    C.RoundRect(box.Left, box.Top, box.Right, box.Bottom, 3, 3);
    C.Font().SetColor(textColor);
    C.TextOut(box.Right - 3 - C.TextWidth(sc), box.Top + (box.Height() - C.TextHeight(sc)) / 2, sc);
  }
  if (DrawHints && hintHeight > 0) {
    SetHintFont(C, false);
    C.Font().SetColor(textColor);
    C.TextOut(textX, R.Top + 3 + captionHeight, AItem->Hint);
  }
  if (images && AItem->ImageIndex >= 0)
    images->Draw(C, R.Left + band + 6, R.Top + 6, AItem->ImageIndex, AItem->Enabled());
  DrawSideBand(AItem, C, R);
}

void TMenu2007::DrawSeparator2007(TMenuItem* AItem, TCanvas& C, const TRect& R, bool) const {
  if (!AItem) return;
  const TMenu2007Colors& col = Colors();
  const int band = InBandedList(AItem) ? Menu2007BandWidth : 0;
  const int imageCol = ImageColumnWidth(AItem);
  const int left = R.Left + band;
  DrawGradientVertical(C, Rect(left, R.Top, R.Right, R.Bottom), col.SeparatorBand,
                       AdjustColor(col.SeparatorBand, -24));
  auto line = [&C](TColor AColor, int X1, int X2, int Y) {
    C.Pen().SetColor(AColor);
    C.MoveTo(X1, Y);
    C.LineTo(X2, Y);
  };
  line(RGB(200, 200, 200), left, R.Right, R.Top);
  line(Menu2007Lines, left, R.Right, R.Bottom - 3);
  line(Menu2007Background, left + imageCol, R.Right, R.Bottom - 1);
  // The bottom two rows of the image column are painted in the column's own gradient, so it runs
  // on into the item below.
  if (imageCol > 0)
    DrawGradientHorizontal(C, Rect(left, R.Bottom - 2, left + imageCol, R.Bottom), col.ImageStart, col.ImageEnd);
  if (!AItem->Hint.isEmpty()) {
    SetHintFont(C, true);
    C.Brush().SetStyle(bsClear);
    C.Font().SetColor(col.Text);
    C.TextOut(left + (imageCol > 0 ? 10 : 4), R.Top + (R.Height() - C.TextHeight(AItem->Hint)) / 2, AItem->Hint);
  }
  DrawSideBand(AItem, C, R);
}

void TMenu2007::Measure(TMenuItem* AItem, TCanvas& C, int& AWidth, int& AHeight) const {
  // The kind stored at attaching is not enough: an item that was never attached, or became a line
  // later, is recognised by IsLine. Draw uses the same condition, so an item is painted by the
  // counterpart of what measured it.
  if (Menu2007HandlerOf(AItem) == TMenu2007Handler::Separator || (AItem && AItem->IsLine()))
    MeasureSeparator2007(AItem, C, AWidth, AHeight);
  else
    MeasureMenuItem2007(AItem, C, AWidth, AHeight);
}

void TMenu2007::Draw(TMenuItem* AItem, TCanvas& C, const TRect& R, bool ASelected) const {
  if (Menu2007HandlerOf(AItem) == TMenu2007Handler::Separator || (AItem && AItem->IsLine()))
    DrawSeparator2007(AItem, C, R, ASelected);
  else
    DrawMenuItem2007(AItem, C, R, ASelected);
}

// ------------------------------------------------------------ the popup window

class TMenu2007View : public TGraphicControl {
public:
  TMenu2007View(TComponent* AOwner, TMenu2007Popup* APopup) : TGraphicControl(AOwner), FPopup(APopup) {
    SetTabStop(true);
  }
  QString ClassName() const override { return QStringLiteral("TMenu2007View"); }
  void Paint() override {
    TMenuItem* root = FPopup->Root();
    const auto& rects = FPopup->ItemRects();
    // The second bound covers items added to the menu since the last Layout, which have no
    // rectangle yet.
    for (int i = 0; i < root->Count() && i < int(rects.size()); ++i) {
      if (rects[i].Height() <= 0) continue;
      Menu2007()->Draw(root->Items(i), Canvas(), rects[i], i == FPopup->Selected());
    }
  }
  void MouseMove(TShiftState Shift, int X, int Y) override {
    TGraphicControl::MouseMove(Shift, X, Y);
    const int at = FPopup->ItemAt(X, Y);
    // Moving about within one item must not go on to HoverItem, which would start the wait again
    // with every move.
    if (at == FPopup->Selected()) return;
    // Selected before HoverItem, because HoverElapsed acts only if the hovered item is still the
    // selected one.
    FPopup->SetSelected(at);
    FPopup->HoverItem(at);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft) FPopup->ClickItem(FPopup->ItemAt(X, Y));
  }
  void MouseLeave() override {
    TGraphicControl::MouseLeave();
    // With a sub-menu open the mouse may be on its way into it, so the item it belongs to stays
    // marked.
    if (!FPopup->SubPopup()) FPopup->SetSelected(-1);
  }

private:
  TMenu2007Popup* FPopup;
};

TMenu2007Popup::TMenu2007Popup(TComponent* AOwner, TMenuItem* ARoot) : TForm(AOwner), FRoot(ARoot) {
  BorderStyle = bsNone;
}

void TMenu2007Popup::AfterConstruction() {
  TForm::AfterConstruction();
  auto* view = Make<TMenu2007View>(this, this);
  view->SetParent(this);
  view->SetAlign(alClient);
  FView = view;
  FHoverTimer = Make<TTimer>(this);
  FHoverTimer->SetEnabled(false);
  FHoverTimer->SetInterval(SubMenuDelay);
  FHoverTimer->OnTimer = [this](TObject*) { HoverElapsed(); };
}

// Switching the timer off first makes the wait start over for each new item. Index -1 starts no
// wait, so leaving the items does not close an open sub-menu.
void TMenu2007Popup::HoverItem(int AIndex) {
  FHoverTimer->SetEnabled(false);
  FHoverIndex = AIndex;
  // Nothing to open and nothing open to close: no wait.
  const bool opens = AIndex >= 0 && AIndex < FRoot->Count() && FRoot->Items(AIndex)->Count() > 0;
  if (opens || (FSub && AIndex >= 0)) FHoverTimer->SetEnabled(true);
}

void TMenu2007Popup::HoverElapsed() {
  FHoverTimer->SetEnabled(false);
  const int i = FHoverIndex;
  // The selection may have moved on by keyboard during the wait, and the menu may have fewer items
  // by now.
  if (i < 0 || i >= FRoot->Count() || i != FSelected) return;
  TMenuItem* item = FRoot->Items(i);
  if (item->Count() > 0) {
    if (!FSub || FSub->Root() != item) OpenSub(i);
  } else {
    CloseSub();
  }
}

void TMenu2007Popup::CloseSub() {
  if (!FSub) return;
  // CloseUp closes deeper sub-menus before hiding, so the chain folds from its far end. Release
  // puts off the freeing, as the call may come from an event of that window.
  FSub->CloseUp();
  FSub->Release();
  FSub = nullptr;
}

// AIndex must be valid for both the items and FRects; HoverElapsed and ClickItem check it against
// the item count first. A hidden or disabled item opens nothing and leaves a sub-menu that is
// already open alone.
void TMenu2007Popup::OpenSub(int AIndex) {
  TMenuItem* item = FRoot->Items(AIndex);
  if (!item->Visible() || !item->Enabled()) return;
  CloseSub();
  FSub = Make<TMenu2007Popup>(this, item);
  const TRect& r = FRects[AIndex];
  // Overlaps the parent item by 2 pixels, leaving no gap for the mouse to cross.
  const TPoint p = ClientToScreen(Point(r.Right - 2, r.Top));
  FSub->PopupAt(p.X, p.Y);
}

void TMenu2007Popup::Layout() {
  FRects.clear();
  TBitmap scratch(1, 1);
  TCanvas& c = scratch.Canvas();
  int width = 0, y = 0;
  std::vector<int> heights;
  for (int i = 0; i < FRoot->Count(); ++i) {
    int w = 0, h = 0;
    Menu2007()->Measure(FRoot->Items(i), c, w, h);
    width = std::max(width, w);
    heights.push_back(h);
  }
  // Room for the sub-menu arrow and the frame.
  width += 16;
  // A second pass, because the common width is known only after all items are measured. Items of
  // 120 x 25 and 150 x 5 give rectangles 166 wide at 0 to 25 and 25 to 30. Hidden items get an
  // empty rectangle, so an index into FRects is also an index into the root.
  for (int h : heights) {
    FRects.push_back(Rect(0, y, width, y + h));
    y += h;
  }
  SetBounds(Left(), Top(), std::max(width, 1), std::max(y, 1));
}

void TMenu2007Popup::PopupAt(int X, int Y) {
  Layout();
  FSelected = -1;
  SetBounds(X, Y, Width(), Height());
  Show();
  SetActiveControl(FView);
  FView->Invalidate();
}

// Has to run before PopupAt, whose Show takes the activation from AForm. CloseUp hands the control
// back.
void TMenu2007Popup::KeepFocusOf(TCustomForm* AForm) {
  FOrigin = TWeakRef<TCustomForm>(AForm);
  auto* lig = dynamic_cast<TLigForm*>(AForm);
  if (!lig || !lig->FocusedControl) return;
  // Out of the window's reach while it is inactive: it would defocus it.
  FOriginFocus = TWeakRef<TComponent>(lig->FocusedControl);
  lig->FocusedControl = nullptr;
}

void TMenu2007Popup::CloseUp() {
  if (FHoverTimer) FHoverTimer->SetEnabled(false);
  CloseSub();
  const bool wasShown = Visible();
  if (wasShown) Hide();
  TCustomForm* origin = FOrigin.Get();
  // Both references are cleared before anything is restored, so a further CloseUp, such as the one
  // posted by Deactivate, has nothing left to give back.
  FOrigin = TWeakRef<TCustomForm>();
  auto* focus = dynamic_cast<TLigCustomFocusable*>(FOriginFocus.Get());
  FOriginFocus = TWeakRef<TComponent>();
  // Given back only if the form has not picked another control meanwhile and this one still counts
  // as focused.
  if (auto* lig = dynamic_cast<TLigForm*>(origin); lig && focus && !lig->FocusedControl && focus->Focused())
    lig->FocusedControl = focus;
  // Returns the activation to the window the menu came from. The Showing test keeps a window that
  // was closed meanwhile from being opened again.
  if (origin && wasShown && origin->Showing()) origin->Show();
}

int TMenu2007Popup::ItemAt(int X, int Y) const {
  for (int i = 0; i < int(FRects.size()); ++i)
    if (FRects[i].Height() > 0 && FRects[i].Contains(Point(X, Y))) return i;
  return -1;
}

void TMenu2007Popup::SetSelected(int AIndex) {
  if (AIndex == FSelected) return;
  FSelected = AIndex;
  if (FView) FView->Invalidate();
}

void TMenu2007Popup::ClickItem(int AIndex) {
  if (AIndex < 0 || AIndex >= FRoot->Count()) return;
  TMenuItem* item = FRoot->Items(AIndex);
  if (!item->Visible() || !item->Enabled() || item->IsLine()) return;
  if (item->Count() > 0) {
    // A click opens the sub-menu at once, so the pending hover wait has lost its purpose.
    FHoverTimer->SetEnabled(false);
    OpenSub(AIndex);
    return;
  }
  // Close the whole chain, then click.
  TMenu2007Popup* top = this;
  while (auto* parent = dynamic_cast<TMenu2007Popup*>(top->Owner())) top = parent;
  // Closing first gives the activation back to the origin before the item's handler runs, so a
  // window opened by that handler is not covered or deactivated by the menu.
  top->CloseUp();
  Guarded(item, [item] { item->Click(); });
}

void TMenu2007Popup::Deactivate() {
  TForm::Deactivate();
  // Once the events are done: when no window of the chain is active any
  // more, the menu closes (focus moving into a sub-menu keeps it open).
  TWeakRef<TMenu2007Popup> self(this);
  // Decided later because at this moment the next window may not be active yet. The reference is
  // weak, as the popup can be freed before the posted call runs.
  Application->Post([self] {
    TMenu2007Popup* top = self.Get();
    if (!top) return;
    while (auto* parent = dynamic_cast<TMenu2007Popup*>(top->Owner())) top = parent;
    for (TMenu2007Popup* p = top; p; p = p->SubPopup())
      if (p->Active()) return;
    top->CloseUp();
  });
}

void TMenu2007Popup::KeyMessage(TKeyMessage& AMessage) {
  if (AMessage.Kind != TKeyMessage::KeyDown) return;
  auto step = [this](int ADir) {
    const int n = int(FRects.size());
    for (int k = 1; k <= n; ++k) {
      // Wraps round at both ends, and adding n * 2 keeps the dividend from going negative. With
      // three items and nothing selected, down gives (-1 + 1 + 6) % 3 = 0 and up gives (0 - 1 + 6)
      // % 3 = 2; down from 2 gives 9 % 3 = 0.
      const int i = ((FSelected < 0 ? (ADir > 0 ? -1 : 0) : FSelected) + ADir * k + n * 2) % n;
      TMenuItem* item = FRoot->Items(i);
      // Disabled items can be reached too, but they are painted without a highlight and ClickItem
      // refuses them.
      if (FRects[i].Height() > 0 && !item->IsLine()) {
        SetSelected(i);
        return;
      }
    }
  };
  switch (AMessage.Key) {
    case VK_DOWN: step(1); break;
    case VK_UP: step(-1); break;
    case VK_RETURN: ClickItem(FSelected); break;
    case VK_ESCAPE: CloseUp(); break;
    default: break;
  }
}

void TPopupMenu2007::Popup(int X, int Y) {
  // Runs first so that a handler can still add, hide or rename items before they are attached and
  // measured.
  if (OnPopup) OnPopup(this);
  ApplyMenu2007(this, DrawHints, Images);
  if (TMenu2007Popup* old = FWindow.Get()) old->Release();
  auto* window = Make<TMenu2007Popup>(this, Items());
  FWindow = TWeakRef<TMenu2007Popup>(window);
  auto* control = dynamic_cast<TControl*>(PopupComponent());
  // The form must be found while it is still the active one, that is, before the popup is shown.
  // Without a control as PopupComponent the active form is taken.
  window->KeepFocusOf(control ? GetParentForm(control) : Screen->ActiveForm());
  window->PopupAt(X, Y);
}
