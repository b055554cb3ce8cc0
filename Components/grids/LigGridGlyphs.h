#pragma once
// The grid's named glyphs ("GLYPH_YES" and "GLYPH_NO" of the flag columns,
// "GLYPH_SORT_SCHEME", "GLYPH_SELECT_ROW",
// "COLUMNS", "SORT_ASC", "SORT_DESC", "SHOW_ALL_COLS", "HIDECOL", "ANCHOR"):
// small images of our own, drawn on request.

#include <QString>

#include "platform/ui/Graphics.h"

// A copy of the named glyph; an empty bitmap for a name that is not one.
TBitmap GridGlyph(const QString& AName);
