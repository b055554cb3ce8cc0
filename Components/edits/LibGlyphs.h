#pragma once
// The program's named glyphs: the images of the navigator's buttons
// ("NAV_FIRST" ...), the skin's OK and Cancel glyphs, the message box's
// pictures and buttons, the main window's window buttons (by their
// component names) and the teacher list's picture. One table names the icon of the icon theme each of them
// is drawn from.

#include <QString>
#include <QStringList>

#include "platform/ui/Graphics.h"

// The see-through colour of a named glyph (its bottom-left pixel), a light
// neutral grey that the icons' soft edges blend into.
constexpr TColor NamedGlyphBack = 0x00E8ECEC;

// The theme icon of a glyph name; empty for a name the table does not know.
QString GlyphIconName(const QString& AGlyph);
// Every glyph name of the table, in its order.
QStringList GlyphNames();
// The glyph's icon ASize pixels square over ABack, its bottom-left pixel
// left in ABack so that it is drawn see-through; empty without an icon.
TBitmap NamedGlyph(const QString& AGlyph, int ASize, TColor ABack = NamedGlyphBack);
// The icon size that suits a button AWidth x AHeight: the largest of 16, 22,
// 32 and 48 that leaves 5 pixels on each side, 16 at the least.
int GlyphSizeFor(int AWidth, int AHeight);
