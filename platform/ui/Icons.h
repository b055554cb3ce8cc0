#pragma once
// Icons of the free desktop icon theme the program draws its glyphs from
// (Breeze, as Debian installs it under /usr/share/icons), rendered at the
// size a control asks for.

#include <QString>

#include "platform/ui/Graphics.h"

// The theme's icon AName ("go-top") drawn ASize pixels square over ABack,
// the colour that shows where the icon is see-through; an empty bitmap when
// the theme has no such icon or there is no GUI to draw with.
TBitmap ThemeIconBitmap(const QString& AName, int ASize, TColor ABack);
// Whether the theme has the icon.
bool ThemeIconExists(const QString& AName);
// The theme's name and the folders searched for it.
QString IconThemeName();
