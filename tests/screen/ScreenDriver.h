#pragma once
// The screen tests drive the real program at a real X display (Xvfb with
// openbox, tests/support/screen-session) as a person does: with the mouse and
// the keyboard, through X (xdotool's XTest input), never by calling the
// controls' handlers.
//
// The program runs on the main thread, as it always does, modal loops and
// all; a test's body runs on a thread of its own (the driver). From there:
//
//   Gui([&] { return form->Showing(); })   runs on the GUI thread and waits
//   GuiAsync([&] { item->Click(); })       posts and returns at once (for
//                                          whatever opens a modal window)
//   WaitFor([&] { return ...; })           polls on the GUI thread
//   Click(control), Key("Escape"), Type("Kowalski"), Menu({"Plik", "Koniec"})
//
// Everything a test touches of the program is touched inside Gui().

#include <QImage>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/ui/Classes.h"

class TControl;
class TCustomForm;
class TWinControl;
class QWidget;

namespace Desktop {

// Runs AWork on the GUI thread and waits until it has run (at once when called
// on the GUI thread, as inside a WaitFor condition); an exception it throws is
// thrown again here. A GUI thread that does not answer within a
// minute ends the test binary (with a picture of the screen).
void GuiCall(const std::function<void()>& AWork);

template <class F>
auto Gui(F&& AWork) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  if constexpr (std::is_void_v<R>) {
    GuiCall([&] { AWork(); });
  } else {
    std::unique_ptr<R> result;
    GuiCall([&] { result = std::make_unique<R>(AWork()); });
    return std::move(*result);
  }
}

// Posts AWork to the GUI thread and returns at once (exceptions are shown by
// the program as any other event's).
void GuiAsync(std::function<void()> AWork);

// Polls ACondition on the GUI thread until it holds; false after ATimeoutMs.
bool WaitFor(const std::function<bool()>& ACondition, int ATimeoutMs = 10000);
// Gives the X server and the program time to take in what was sent.
void Settle(int AMs = 120);

// --- real input ---
// Screen coordinates of a point of a control (its client coordinates;
// without them its centre).
TPoint ScreenPoint(TControl* AControl);
TPoint ScreenPoint(TControl* AControl, int X, int Y);
void MoveTo(int X, int Y);
void ClickAt(int X, int Y, int AButton = 1);
void DoubleClickAt(int X, int Y);
void Click(TControl* AControl, int AButton = 1);
void Click(TControl* AControl, int X, int Y, int AButton = 1);
void DoubleClick(TControl* AControl);
// A Qt widget's point (its centre without coordinates).
void ClickWidget(QWidget* AWidget, int X = -1, int Y = -1);
// Keys by xdotool's names, blank-separated: "Escape", "ctrl+s", "Down Down Return".
void Key(const QString& AKeys);
// Types a text (Polish letters included).
void Type(const QString& AText);

// --- the program's state (call inside Gui) ---
// The forms shown now, the most recently made last.
QList<TCustomForm*> ShownForms();
// The shown form of the class (or with the caption), the last made; null when none.
TCustomForm* ShownForm(const QString& AClassOrCaption);
// Waits for such a form; null after the time-out. Call from the driver.
TCustomForm* WaitForForm(const QString& AClassOrCaption, int ATimeoutMs = 10000);
// Waits until no form of the class or caption is shown.
bool WaitForNoForm(const QString& AClassOrCaption, int ATimeoutMs = 10000);
// The form the window manager has made active (X input focus).
TCustomForm* FocusedForm();
// A control by its component name anywhere under AOwner's components.
TControl* FindControl(TWinControl* AOwner, const QString& AName);
// A control under AParent whose caption (or text) is ACaption, without "&".
TControl* FindByCaption(TWinControl* AParent, const QString& ACaption);
// Waits for the program's message box and clicks its button of the caption
// (presses Enter when it has none); true when the box came and closed.
bool AnswerMessageBox(const QString& ACaption);
// Types the name into the file dialog that is open and accepts it; true when
// the dialog came and went (another may follow it at once).
bool ChooseFile(const QString& AFileName);

// --- menus ---
// Clicks through a menu bar for real: the form's bar (the main form's by
// default), then each item of the path in the menus that open. Hovering
// opens a submenu; the last item is clicked.
void Menu(const QStringList& APath, TCustomForm* AForm = nullptr);
// Clicks through the popup menu that is open (QApplication's active popup):
// each item of the path in the menus that open, the last one clicked.
void PopupMenu(const QStringList& APath);
// The item's state in the bar's menus (enabled, visible), without opening them.
struct TMenuState {
  bool Found = false, Enabled = false, Visible = false;
};
TMenuState MenuItemState(const QStringList& APath, TCustomForm* AForm = nullptr);
// Every item of a form's bar as caption paths ("&" removed), separators left out.
QList<QStringList> MenuPaths(TCustomForm* AForm = nullptr);

// --- pictures ---
// The whole screen as the X server shows it (window manager frames included).
QImage GrabScreen();
// Saves the screen (or a control) as NAME.png in the binary's picture folder
// (TARVO_SCREEN_OUTPUT); the path.
QString SaveScreen(const QString& AName);
QString SaveControl(TControl* AControl, const QString& AName);
QString PictureFolder();
// The text of a printed PDF (pdftotext -layout); empty when it cannot be read.
QString PdfText(const QString& APdf);

}  // namespace Desktop
