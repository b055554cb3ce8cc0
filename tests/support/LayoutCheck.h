#pragma once
// Whether a window shows its texts whole: a walk over the controls of a
// window that measures each text where the control paints it, and a check
// of the window's place on the screen. Every fault comes back as one line
// naming the control by its path ("frmSettings.gbMail.eMailMaxBCC", a
// nameless control by its class and text) and what does not fit.
//
// What is measured, control by control (every visible one, inside visible
// containers; the pages of page controls all, shown or not):
//   labels          the caption whole (not cut to "..."), as wide and as high
//                   as the label paints it; word-wrapped ones by lines;
//   captioned edits the caption left of the content, within the control;
//                   the content of a drop-down control reaching its right
//                   edge, where the arrow is drawn;
//   edits           the value (plain, spin, date and time edits) within the
//                   text area;
//   buttons         glyph and caption within the face;
//   check boxes and radio buttons, group boxes and captioned panels: the
//                   caption within the control;
// and every control with a text lies inside the client area of each of its
// containers up to the window.

#include <QString>
#include <QStringList>

#include "platform/ui/Graphics.h"

class TCustomForm;
class TControl;
class TWinControl;

namespace LayoutCheck {

// The texts of AWindow's controls that do not fit (empty: all fit).
QStringList ClippedTexts(TWinControl* AWindow);

// A window placed on a screen of AWorkArea: its frame (AFrame: the window
// manager's borders left, top, right, bottom, when known) must lie inside.
QStringList OutsideTheScreen(const TCustomForm* AForm, const TRect& AWorkArea, const TRect& AFrame = TRect());

// A child window inside its MDI parent's client area.
QStringList OutsideTheParent(const TCustomForm* AChild);

// The path of names from the window down to AControl.
QString ControlPath(const TControl* AControl);

// Grabs AControl to "layout/AName.png" under the build folder; the file's
// path.
QString SavePicture(TControl* AControl, const QString& AName);

}  // namespace LayoutCheck
