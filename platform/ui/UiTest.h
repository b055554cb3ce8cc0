#pragma once
// What the layer offers tests: answering modal loops, capturing message
// functions, a manual clock, screen metrics, grabbing to images, input sent
// through the real event dispatch, and finding controls by path.

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Printers.h"
#include "platform/ui/Timers.h"

class QDialog;
class QMenu;

namespace UiTest {

// While alive, runs AResponder inside every modal loop once it has started
// (the form is shown): it may set the modal result, send input, grab the
// form, or open a nested modal form. A responder made while another is alive
// takes over until it goes.
class ModalResponder {
public:
  explicit ModalResponder(std::function<void(TCustomForm& AForm)> AResponder);
  ~ModalResponder();
  int Calls() const { return *FCalls; }

private:
  std::shared_ptr<int> FCalls = std::make_shared<int>(0);
  TModalHook FPrevious;
};

// While alive, runs AResponder with every popup menu shown in Qt's own menu
// loop, once the menu is up: it may look at the entries and trigger one;
// the menu closes when it returns. Responders nest like modal responders.
class PopupResponder {
public:
  explicit PopupResponder(std::function<void(QMenu& AMenu, TPopupMenu& APopup)> AResponder);
  ~PopupResponder();
  int Calls() const { return *FCalls; }

private:
  std::shared_ptr<int> FCalls = std::make_shared<int>(0);
  TPopupHook FPrevious;
};

// While alive, runs AResponder with every printer dialog once it is shown:
// it may set the dialog's fields and accept it; a dialog still open when it
// returns is rejected.
class PrinterDialogResponder {
public:
  explicit PrinterDialogResponder(std::function<void(QDialog& ADialog)> AResponder);
  ~PrinterDialogResponder();
  int Calls() const { return *FCalls; }

private:
  std::shared_ptr<int> FCalls = std::make_shared<int>(0);
  TPrinterDialogHook FPrevious;
};

// While alive, answers every save dialog: AResponder gets the dialog's
// settings and gives the file name to choose, or an empty text to cancel.
class SaveDialogResponder {
public:
  explicit SaveDialogResponder(std::function<QString(const TSaveDialog& ADialog)> AResponder);
  ~SaveDialogResponder();
  int Calls() const { return *FCalls; }

private:
  std::shared_ptr<int> FCalls = std::make_shared<int>(0);
  TSaveDialogHook FPrevious;
};

// While alive, answers every message-function call with Answer (or with what
// the callback returns) and records the calls; no box is shown. Captures
// nest like responders.
class MessageCapture {
public:
  MessageCapture();
  ~MessageCapture();
  int Answer = mrOk;
  std::function<int(const TMessageCall&)> Responder;
  const std::vector<TMessageCall>& Calls() const { return *FCalls; }
  // The errors that reached Application->HandleException meanwhile.
  const std::vector<QString>& Errors() const { return *FErrors; }

private:
  std::shared_ptr<std::vector<TMessageCall>> FCalls = std::make_shared<std::vector<TMessageCall>>();
  std::shared_ptr<std::vector<QString>> FErrors = std::make_shared<std::vector<QString>>();
  TExceptionEvent FOldDialog;
  TMessageInterceptor FOldInterceptor;
};

// While alive, timers, GetTickCount and Sleep run on a manual clock.
class ManualClock : public TManualClock {
public:
  ManualClock() { SetTimerService(this); }
  ~ManualClock() override { SetTimerService(nullptr); }
};

// While alive, the screen reports this size.
class ScreenMetrics {
public:
  ScreenMetrics(int AWidth, int AHeight) { Screen->SetMetrics(AWidth, AHeight); }
  ~ScreenMetrics() { Screen->SetMetrics(0, 0); }
};

// While alive, everything painted in paint events is also recorded.
class PaintRecorder : public TCanvasRecording {
public:
  PaintRecorder();
  ~PaintRecorder();
};

// Renders a control (a windowed one with its children, a graphic one as its
// host paints it) into an image, through the normal paint path. A window
// with a menu bar comes with its bar, above its client area.
QImage Grab(TControl* AControl);
void GrabToPng(TControl* AControl, const QString& AFileName);
TColor PixelAt(const QImage& AImage, int X, int Y);

// Shows a form and waits until Qt has exposed and activated it.
void ShowAndWait(TCustomForm* AForm);
void ProcessEvents();

// Input through the same dispatch as real input: the event goes to the
// control's top-level window, which hands it to the widget under the point
// (mouse) or to the focus widget (keys).
void KeyPress(TCustomForm* AForm, int AQtKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier,
              const QString& AText = QString());
void KeyRelease(TCustomForm* AForm, int AQtKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier);
void KeyClick(TCustomForm* AForm, int AQtKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier,
              const QString& AText = QString());
// Positions are in the control's client coordinates.
void MouseMove(TControl* AControl, TPoint APos, Qt::MouseButtons AButtons = Qt::NoButton);
void MousePress(TControl* AControl, TPoint APos, Qt::MouseButton AButton = Qt::LeftButton,
                Qt::KeyboardModifiers AModifiers = Qt::NoModifier);
void MouseRelease(TControl* AControl, TPoint APos, Qt::MouseButton AButton = Qt::LeftButton,
                  Qt::KeyboardModifiers AModifiers = Qt::NoModifier);
void MouseClick(TControl* AControl, TPoint APos, Qt::MouseButton AButton = Qt::LeftButton,
                Qt::KeyboardModifiers AModifiers = Qt::NoModifier);
void MouseDoubleClick(TControl* AControl, TPoint APos);
void Wheel(TControl* AControl, TPoint APos, int ADelta, Qt::KeyboardModifiers AModifiers = Qt::NoModifier);

// "pnlMain.btnOK": names of owned components (or child controls) below ARoot;
// null when a step is missing.
TComponent* FindByPath(TComponent* ARoot, const QString& APath);
template <class T>
T* Find(TComponent* ARoot, const QString& APath) {
  return dynamic_cast<T*>(FindByPath(ARoot, APath));
}

// While alive, no printer is installed (not even the virtual one).
class NoPrinters {
public:
  NoPrinters() : FWas(TPrinter::PrintersHidden()) { TPrinter::SetPrintersHidden(true); }
  ~NoPrinters() { TPrinter::SetPrintersHidden(FWas); }

private:
  bool FWas;
};

// Compares lines with a golden file (one line each). Empty when they match,
// else a description of the first difference. With TARVO_REWRITE_GOLDEN=1 in
// the environment the file is written anew from the lines and the result is
// empty.
QString CompareWithGolden(const QStringList& ALines, const QString& AGoldenPath);

}  // namespace UiTest
