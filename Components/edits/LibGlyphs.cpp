#include "Components/edits/LibGlyphs.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/ui/Icons.h"

namespace {

struct TGlyphIcon {
  const char* Glyph;
  const char* Icon;
};

const TGlyphIcon GlyphIcons[] = {
    // The navigator of the lists.
    {"NAV_FIRST", "go-top"},
    {"NAV_JUMP_UP", "go-up-skip"},
    {"NAV_PRIOR", "go-up"},
    {"NAV_NEXT", "go-down"},
    {"NAV_JUMP_DOWN", "go-down-skip"},
    {"NAV_LAST", "go-bottom"},
    {"NAV_INSERT", "list-add"},
    {"NAV_DELETE", "list-remove"},
    {"NAV_EDIT", "document-edit"},
    {"NAV_POST", "dialog-ok-apply"},
    {"NAV_ABORT", "dialog-cancel"},
    {"NAV_REFRESH", "view-refresh"},
    {"NAV_PRINT", "document-print"},
    {"NAV_SEARCH", "edit-find"},
    {"NAV_FILTERS", "view-filter"},
    {"NAV_DETAILS", "view-list-details"},
    {"NAV_TOOL", "configure"},
    {"NAV_COUNT", "view-statistics"},
    // The skin's shared glyphs of the OK and Cancel buttons.
    {"GLYPH_OK", "dialog-ok"},
    {"GLYPH_CANCEL", "dialog-cancel"},
    // The message box.
    {"iError", "dialog-error"},
    {"iWarning", "dialog-warning"},
    {"iInfo", "dialog-information"},
    {"iQuestion", "dialog-question"},
    {"btnClose2", "window-close"},
    {"btnClipbrd", "edit-copy"},
    // The main window's buttons above the child windows.
    {"btnCheckMsg", "mail-unread"},
    {"btnCloseActiveWnd", "window-close"},
    {"btnTileHor", "view-split-top-bottom"},
    {"btnTileVert", "view-split-left-right"},
    // The teacher list's picture, on the buttons that open a teacher's data.
    {"GLYPH_TEACHERS", "im-user"},
    // The recruitment list's quick edits and messages.
    {"btnQuickEditPoints", "accessories-calculator"},
    {"btnQuickEditAccepted", "dialog-ok-apply"},
    {"btnQuickEditAlbum", "view-certificate"},
    {"btnQuickEditResign", "edit-delete-remove"},
    {"btnQuickEditREM", "edit-comment"},
    {"btnEmails", "mail-send"},
    {"btnInternalMessages", "mail-message-new"},
    {"btnSMS", "smartphone"},
};

}  // namespace

QString GlyphIconName(const QString& AGlyph) {
  for (const TGlyphIcon& g : GlyphIcons)
    if (AGlyph == QLatin1String(g.Glyph)) return QLatin1String(g.Icon);
  return QString();
}

QStringList GlyphNames() {
  QStringList names;
  for (const TGlyphIcon& g : GlyphIcons) names << QLatin1String(g.Glyph);
  return names;
}

TBitmap NamedGlyph(const QString& AGlyph, int ASize, TColor ABack) {
  const QString icon = GlyphIconName(AGlyph);
  if (icon.isEmpty()) return TBitmap();
  // Drawn from the theme once per glyph, size and background: every button
  // of every window asks for the same few.
  static std::map<std::tuple<QString, int, TColor>, TBitmap> drawn;
  const auto key = std::make_tuple(icon, ASize, ABack);
  if (const auto it = drawn.find(key); it != drawn.end()) return it->second;
  TBitmap bmp = ThemeIconBitmap(icon, ASize, ABack);
  if (bmp.Empty()) return bmp;  // no theme (yet): asked again next time
  bmp.SetPixel(0, bmp.Height() - 1, ABack);
  drawn.emplace(key, bmp);
  return bmp;
}

int GlyphSizeFor(int AWidth, int AHeight) {
  const int room = std::min(AWidth, AHeight) - 10;
  int size = 16;
  for (int s : {22, 32, 48})
    if (s <= room) size = s;
  return size;
}
