/*
 * Lets tests act as the user. Responder objects answer modal forms, popup menus, dialogs and
 * messages from their constructor on and put the earlier hook back when destroyed, so nested ones
 * must end in reverse order. The input functions build Qt events and send them synchronously, keys
 * and mouse through the native window when there is one. Grab and CompareWithGolden turn the
 * outcome into images and text to check.
 */
#include "platform/ui/UiTest.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>

#include "platform/ui/HostWidget.h"

namespace UiTest {

ModalResponder::ModalResponder(std::function<void(TCustomForm&)> AResponder) : FPrevious(ModalHook()) {
  // The hook holds its own copies of the counter pointer and the responder, so it does not refer
  // to this object.
  auto calls = FCalls;
  SetModalHook([calls, AResponder](TCustomForm& F) {
    ++*calls;
    AResponder(F);
  });
}

ModalResponder::~ModalResponder() { SetModalHook(FPrevious); }

PopupResponder::PopupResponder(std::function<void(QMenu&, TPopupMenu&)> AResponder) : FPrevious(PopupHook()) {
  auto calls = FCalls;
  SetPopupHook([calls, AResponder](QMenu& M, TPopupMenu& P) {
    ++*calls;
    AResponder(M, P);
  });
}

PopupResponder::~PopupResponder() { SetPopupHook(FPrevious); }

PrinterDialogResponder::PrinterDialogResponder(std::function<void(QDialog&)> AResponder)
    : FPrevious(PrinterDialogHook()) {
  auto calls = FCalls;
  SetPrinterDialogHook([calls, AResponder](QDialog& D) {
    ++*calls;
    AResponder(D);
  });
}

PrinterDialogResponder::~PrinterDialogResponder() { SetPrinterDialogHook(FPrevious); }

SaveDialogResponder::SaveDialogResponder(std::function<QString(const TSaveDialog&)> AResponder)
    : FPrevious(SaveDialogHook()) {
  auto calls = FCalls;
  SetSaveDialogHook([calls, AResponder](QFileDialog& D, TSaveDialog& S) {
    ++*calls;
    const QString name = AResponder(S);
    // An empty name plays the user who cancels.
    if (name.isEmpty()) {
      D.reject();
      return;
    }
    D.selectFile(name);
    // accept is protected in QFileDialog, so it is called by name; the direct connection runs it
    // before the hook returns.
    QMetaObject::invokeMethod(&D, "accept", Qt::DirectConnection);
  });
}

SaveDialogResponder::~SaveDialogResponder() { SetSaveDialogHook(FPrevious); }

MessageCapture::MessageCapture() : FOldInterceptor(MessageInterceptor()) {
  auto calls = FCalls;
  // Captures this because Responder and Answer are read at each message, so a test can change them
  // in between. A set Responder wins over Answer.
  SetMessageInterceptor([this, calls](const TMessageCall& C, int& AResult) {
    calls->push_back(C);
    AResult = Responder ? Responder(C) : Answer;
    return true;
  });
  // Exceptions bound for the application's dialog are only noted by their message while this
  // object lives.
  FOldDialog = Application->ExceptionDialog;
  auto errors = FErrors;
  Application->ExceptionDialog = [errors](TObject*, const Exception& E) { errors->push_back(E.Message()); };
}

MessageCapture::~MessageCapture() {
  SetMessageInterceptor(FOldInterceptor);
  Application->ExceptionDialog = FOldDialog;
}

PaintRecorder::PaintRecorder() { SetPaintRecording(this); }
// Recording is switched off here, not handed back to an earlier recorder, so recorders do not
// nest.
PaintRecorder::~PaintRecorder() { SetPaintRecording(nullptr); }

QImage Grab(TControl* AControl) {
  if (!AControl) return {};
  TWinControl* host = AControl->Host();
  // Without a host widget there is nothing to render, and the result is a null image.
  if (!host || !host->Widget()) return {};
  QWidget* w = host->Widget();
  // A window's menu bar lies in the frame around its client area: the frame
  // is rendered, the bar on top.
  if (auto* form = dynamic_cast<TCustomForm*>(AControl); form && form->MenuBar() && w->parentWidget() &&
                                                          w->parentWidget() == form->MenuBar()->parentWidget())
    w = w->parentWidget();
  // A control drawn by its host is rendered from its own rectangle of the
  // host straight into an image of its size: no image of the whole host
  // and no copy of it.
  const QRect source = AControl->IsWindowed()
                           ? QRect(QPoint(), w->size())
                           : QRect(AControl->Left(), AControl->Top(), AControl->Width(), AControl->Height());
  QImage img(source.size(), QImage::Format_RGB32);
  // Places that nothing paints stay white, since the window background is not among the render
  // flags.
  img.fill(Qt::white);
  {
    // The inner block ends the painter before the image is returned.
    QPainter p(&img);
    w->render(&p, QPoint(), QRegion(source), QWidget::DrawChildren);
  }
  return img;
}

void GrabToPng(TControl* AControl, const QString& AFileName) {
  const QImage img = Grab(AControl);
  if (img.isNull() || !img.save(AFileName, "PNG"))
    throw Exception(QStringLiteral("Cannot grab the control into \"%1\"").arg(AFileName));
}

TColor PixelAt(const QImage& AImage, int X, int Y) {
  // The value -1 marks a point outside the image.
  if (X < 0 || Y < 0 || X >= AImage.width() || Y >= AImage.height()) return -1;
  return FromQColor(QColor(AImage.pixel(X, Y)));
}

void ProcessEvents() {
  // Handling one event can post others, so a few rounds are made.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
  }
}

void ShowAndWait(TCustomForm* AForm) {
  AForm->Show();
  QWidget* w = AForm->Widget()->window();
  if (w->windowHandle()) {
    w->windowHandle()->requestActivate();
  }
  // Waits for activation for 50 rounds at most, so a platform that never activates the window does
  // not hang the test; the function then returns all the same.
  for (int i = 0; i < 50 && !w->isActiveWindow(); ++i) ProcessEvents();
  ProcessEvents();
}

namespace {

QWindow* WindowOf(QWidget* W) {
  QWidget* top = W->window();
  return top->windowHandle();
}

void SendKey(TCustomForm* F, QEvent::Type T, int K, Qt::KeyboardModifiers M, const QString& AText) {
  QWidget* top = F->Widget()->window();
  QWindow* win = WindowOf(F->Widget());
  QKeyEvent e(T, K, M, AText);
  // Through the native window Qt itself passes the key on to the widget with the focus. Without
  // one the top-level widget gets it directly.
  if (win)
    QCoreApplication::sendEvent(win, &e);
  else
    QCoreApplication::sendEvent(top, &e);
}

struct TTarget {
  QWidget* Widget;
  QPointF Local;
};

TTarget TargetOf(TControl* C, TPoint P) {
  TWinControl* host = C->Host();
  QPoint pt(P.X, P.Y);
  // A control without a window is reached through its host: point 3, 4 of a label at 10, 20
  // becomes 13, 24 in the host widget.
  if (!C->IsWindowed()) pt += QPoint(C->Left(), C->Top());
  return {host->Widget(), QPointF(pt)};
}

void SendMouse(TControl* C, QEvent::Type T, TPoint P, Qt::MouseButton B, Qt::MouseButtons Bs,
               Qt::KeyboardModifiers M) {
  const TTarget t = TargetOf(C, P);
  QWidget* top = t.Widget->window();
  // The native window takes coordinates of the whole window, and Qt then finds the widget under
  // the point, so a widget lying on top gets the event instead.
  const QPointF inTop = QPointF(t.Widget->mapTo(top, t.Local.toPoint()));
  const QPointF global = QPointF(t.Widget->mapToGlobal(t.Local.toPoint()));
  QWindow* win = WindowOf(t.Widget);
  if (win) {
    QMouseEvent e(T, inTop, inTop, global, B, Bs, M);
    QCoreApplication::sendEvent(win, &e);
  } else {
    QMouseEvent e(T, t.Local, t.Local, global, B, Bs, M);
    QCoreApplication::sendEvent(t.Widget, &e);
  }
}

}  // namespace

void KeyPress(TCustomForm* F, int K, Qt::KeyboardModifiers M, const QString& AText) {
  SendKey(F, QEvent::KeyPress, K, M, AText);
}

void KeyRelease(TCustomForm* F, int K, Qt::KeyboardModifiers M) { SendKey(F, QEvent::KeyRelease, K, M, QString()); }

void KeyClick(TCustomForm* F, int K, Qt::KeyboardModifiers M, const QString& AText) {
  KeyPress(F, K, M, AText);
  KeyRelease(F, K, M);
}

void MouseMove(TControl* C, TPoint P, Qt::MouseButtons Bs) {
  // No button causes a move; Bs tells which ones are held, as in a drag.
  SendMouse(C, QEvent::MouseMove, P, Qt::NoButton, Bs, Qt::NoModifier);
}

void MousePress(TControl* C, TPoint P, Qt::MouseButton B, Qt::KeyboardModifiers M) {
  // Following Qt, the held buttons include B on the press and no longer on the release.
  SendMouse(C, QEvent::MouseButtonPress, P, B, B, M);
}

void MouseRelease(TControl* C, TPoint P, Qt::MouseButton B, Qt::KeyboardModifiers M) {
  SendMouse(C, QEvent::MouseButtonRelease, P, B, Qt::NoButton, M);
}

void MouseClick(TControl* C, TPoint P, Qt::MouseButton B, Qt::KeyboardModifiers M) {
  // A handler run by the press may destroy the control; the release is then left out.
  TWeakRef<TControl> alive(C);
  MousePress(C, P, B, M);
  if (alive) MouseRelease(C, P, B, M);
}

void MouseDoubleClick(TControl* C, TPoint P) {
  TWeakRef<TControl> alive(C);
  // The order Qt delivers a double click in: the second press comes before
  // the double-click event.
  MousePress(C, P);
  if (alive) MouseRelease(C, P);
  if (alive) MousePress(C, P);
  if (alive) SendMouse(C, QEvent::MouseButtonDblClick, P, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  if (alive) MouseRelease(C, P);
}

void Wheel(TControl* C, TPoint P, int ADelta, Qt::KeyboardModifiers M) {
  const TTarget t = TargetOf(C, P);
  const QPointF global = QPointF(t.Widget->mapToGlobal(t.Local.toPoint()));
  // ADelta is the angle in eighths of a degree, so 120 is one notch of a common wheel. This event
  // goes straight to the widget, not through the window.
  QWheelEvent e(t.Local, global, QPoint(), QPoint(0, ADelta), Qt::NoButton, M, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(t.Widget, &e);
}

// Each part of a path such as Panel.Button is looked up with FindComponent, then among the child
// controls, ignoring case. A part that is not found gives null, and an empty path the root itself.
TComponent* FindByPath(TComponent* ARoot, const QString& APath) {
  TComponent* cur = ARoot;
  for (const QString& part : APath.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
    if (!cur) return nullptr;
    TComponent* next = cur->FindComponent(part);
    if (!next)
      if (auto* w = dynamic_cast<TWinControl*>(cur))
        for (int i = 0; i < w->ControlCount() && !next; ++i)
          if (w->Controls(i)->Name().compare(part, Qt::CaseInsensitive) == 0) next = w->Controls(i);
    cur = next;
  }
  return cur;
}

QString CompareWithGolden(const QStringList& ALines, const QString& AGoldenPath) {
  // In this mode the file is written from ALines and nothing is compared; the empty result means
  // success.
  if (qEnvironmentVariableIntValue("TARVO_REWRITE_GOLDEN") == 1) {
    QFile out(AGoldenPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return QStringLiteral("cannot write %1").arg(AGoldenPath);
    out.write((ALines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return {};
  }
  QFile in(AGoldenPath);
  if (!in.open(QIODevice::ReadOnly))
    return QStringLiteral("no golden file %1 (run with TARVO_REWRITE_GOLDEN=1 to write it)").arg(AGoldenPath);
  QStringList want = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
  // The newline at the end of the file leaves an empty last piece, which is not a line.
  if (!want.isEmpty() && want.last().isEmpty()) want.removeLast();
  const qsizetype n = std::max(want.size(), ALines.size());
  for (qsizetype i = 0; i < n; ++i) {
    const QString w = want.value(i, QStringLiteral("<end>"));
    const QString g = ALines.value(i, QStringLiteral("<end>"));
    if (w != g)
      return QStringLiteral("%1 line %2:\n  want: %3\n  got:  %4").arg(AGoldenPath).arg(i + 1).arg(w, g);
  }
  return {};
}

}  // namespace UiTest
