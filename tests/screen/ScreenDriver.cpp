/*
 * Drives the running program from a test thread as a user would: xdotool moves the real pointer
 * and presses real keys, while form and widget state is read on the GUI thread through Gui() and
 * GuiCall. A click first turns a control's position into screen coordinates, then sends the input,
 * then settles so the program can take it in. Tests wait by polling a condition, not by fixed
 * delays, to find forms, menus and dialogs. Pictures are cut from a grab of the whole screen.
 * Input goes to whatever lies at the point or holds the focus, so the target must be uncovered.
 */
#include "tests/screen/ScreenDriver.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "tests/screen/ScreenProgram.h"
#include "tests/support/TestEnv.h"

extern char** environ;

namespace Desktop {

namespace {

// Strips accelerator marks but keeps escaped ampersands: "Z&amknij" gives "Zamknij" and "A && B"
// gives "A & B". The pair is parked as character 1 first, or the removal would take both of its
// marks.
QString Plain(const QString& ACaption) {
  QString s = ACaption;
  s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  s.remove(u'&');
  s.replace(QChar(1), u'&');
  return s;
}

// Runs xdotool with the arguments and waits for it.
void XDoTool(const QStringList& AArguments) {
  std::vector<QByteArray> bytes;
  bytes.push_back("xdotool");
  for (const QString& a : AArguments) bytes.push_back(a.toUtf8());
  // argv only points into the arrays held in bytes, so bytes must stay alive and unchanged until
  // the spawn.
  std::vector<char*> argv;
  for (QByteArray& b : bytes) argv.push_back(b.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, not -1, so anything but 0 means the start
  // failed.
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("xdotool cannot be started (scripts/setup installs it)");
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("xdotool " + AArguments.join(u' ').toStdString() + " failed");
}

// The action's data carries the item's address as an integer; an action without such data gives
// null, and ActionCaption then falls back to the action's own text.
TMenuItem* ItemOf(const QAction* AAction) {
  return reinterpret_cast<TMenuItem*>(AAction->data().value<quintptr>());
}

QString ActionCaption(const QAction* AAction) {
  if (TMenuItem* item = ItemOf(AAction)) return Plain(item->Caption());
  return Plain(AAction->text());
}

// The first match wins. Both captions go through Plain, so a path may be written with or without
// accelerator marks.
QAction* FindAction(const QList<QAction*>& AActions, const QString& ACaption) {
  for (QAction* a : AActions)
    if (!a->isSeparator() && ActionCaption(a) == Plain(ACaption)) return a;
  return nullptr;
}

// Null stands for the main window. It touches widgets, so it has to run on the GUI thread.
QMenuBar* BarOf(TCustomForm* AForm) {
  TCustomForm* f = AForm ? AForm : Application->MainForm();
  if (!f) throw std::runtime_error("no main window");
  QMenuBar* bar = f->MenuBar();
  if (!bar) throw std::runtime_error("the window has no menu bar");
  return bar;
}

// Depth first, leaves only: an item with a submenu adds no path of its own, and an empty submenu
// adds nothing. The prefix is a copy, so siblings don't see each other's captions.
void CollectPaths(const QList<QAction*>& AActions, QStringList APrefix, QList<QStringList>& AOut) {
  for (QAction* a : AActions) {
    if (a->isSeparator()) continue;
    QStringList path = APrefix;
    path << ActionCaption(a);
    if (a->menu())
      CollectPaths(a->menu()->actions(), path, AOut);
    else
      AOut << path;
  }
}

}  // namespace

// Runs the work on the GUI thread and blocks until it is done; what the work throws is rethrown
// here, on the calling thread.
void GuiCall(const std::function<void()>& AWork) {
  if (TProgram::Instance().Ended()) throw std::runtime_error("the program has ended");
  // Already on the GUI thread (a WaitFor condition that calls Gui() itself):
  // the work runs here. Posting it would wait on the thread that must run it.
  if (QThread::currentThread() == qApp->thread()) {
    AWork();
    return;
  }
  struct TState {
    std::promise<void> Done;
    std::exception_ptr Error;
  };
  // Shared with the queued call, which may still be in the event queue when this function has
  // stopped waiting.
  auto state = std::make_shared<TState>();
  std::future<void> done = state->Done.get_future();
  // The work runs only while this call waits for it (never after a time-out).
  auto waiting = std::make_shared<std::atomic<bool>>(true);
  // AWork is captured by reference, which holds only as long as this call is on the stack; hence
  // the waiting flag, tested before the work is touched.
  QMetaObject::invokeMethod(
      qApp,
      [state, waiting, &AWork] {
        if (!waiting->load()) return;
        try {
          AWork();
        } catch (...) {
          state->Error = std::current_exception();
        }
        // Set after Error is stored and also after a failure, so the waiting thread wakes either
        // way and sees the exception.
        state->Done.set_value();
      },
      Qt::QueuedConnection);
  if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    waiting->store(false);
    // Work begun before the flag fell still uses the caller's variables, so it gets 5 more
    // seconds. If it doesn't finish, the process ends with code 3, as returning would leave it
    // with dead references. _Exit runs no destructors, which could wait on the stuck thread.
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      std::fprintf(stderr, "screen test: the program's GUI thread has not answered for a minute\n");
      std::fflush(stderr);
      std::_Exit(3);
    }
  }
  if (state->Error) std::rethrow_exception(state->Error);
}

// Returns before the work has run, so the work is moved into the queued call and must not refer to
// the caller's locals. It is queued even when called on the GUI thread.
void GuiAsync(std::function<void()> AWork) {
  if (TProgram::Instance().Ended()) throw std::runtime_error("the program has ended");
  QMetaObject::invokeMethod(
      qApp, [work = std::move(AWork)] { Guarded(nullptr, work); }, Qt::QueuedConnection);
}

// Tests the condition on the GUI thread about every 40 ms, at least once even with a time-out of
// 0. The deadline is checked after the condition, so with 100 ms the tests fall near 0, 40, 80 and
// 120. Call it off the GUI thread: the sleep would hold up the very events it waits for.
bool WaitFor(const std::function<bool()>& ACondition, int ATimeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
  while (true) {
    if (Gui([&] { return ACondition(); })) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
}

void Settle(int AMs) {
  std::this_thread::sleep_for(std::chrono::milliseconds(AMs));
  // Twice round the GUI thread: what X had delivered is taken in by then.
  Gui([] {});
  Gui([] {});
}

// The middle of the client area, in whole pixels: 75 by 25 gives (37, 12).
TPoint ScreenPoint(TControl* AControl) {
  return Gui([&] { return AControl->ClientToScreen(TPoint{AControl->ClientWidth() / 2, AControl->ClientHeight() / 2}); });
}

TPoint ScreenPoint(TControl* AControl, int X, int Y) {
  return Gui([&] { return AControl->ClientToScreen(TPoint{X, Y}); });
}

void MoveTo(int X, int Y) {
  XDoTool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(X), QString::number(Y)});
  Settle(60);
}

// The pause between move and press lets the program handle the pointer's arrival first. Buttons
// are numbered as in X: 1 left, 3 right.
void ClickAt(int X, int Y, int AButton) {
  XDoTool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(X), QString::number(Y)});
  Settle(60);
  XDoTool({QStringLiteral("click"), QString::number(AButton)});
  Settle();
}

void DoubleClickAt(int X, int Y) {
  XDoTool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(X), QString::number(Y)});
  Settle(60);
  // The 80 ms between the presses must stay below the toolkit's double-click interval, or they
  // count as two single clicks.
  XDoTool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
           QStringLiteral("80"), QStringLiteral("1")});
  Settle();
}

void Click(TControl* AControl, int AButton) {
  const TPoint p = ScreenPoint(AControl);
  ClickAt(p.X, p.Y, AButton);
}

// X and Y are in the control's client coordinates, not the screen's.
void Click(TControl* AControl, int X, int Y, int AButton) {
  const TPoint p = ScreenPoint(AControl, X, Y);
  ClickAt(p.X, p.Y, AButton);
}

void DoubleClick(TControl* AControl) {
  const TPoint p = ScreenPoint(AControl);
  DoubleClickAt(p.X, p.Y);
}

// A negative X means the widget's centre, whatever Y is.
void ClickWidget(QWidget* AWidget, int X, int Y) {
  const QPoint p = Gui([&] {
    return AWidget->mapToGlobal(X < 0 ? AWidget->rect().center() : QPoint(X, Y));
  });
  ClickAt(p.x(), p.y());
}

// Takes xdotool key names separated by spaces, pressed in turn: "Down Return" is two presses,
// "ctrl+a" one chord.
void Key(const QString& AKeys) {
  QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")};
  args << AKeys.split(u' ', Qt::SkipEmptyParts);
  XDoTool(args);
  Settle();
}

void Type(const QString& AText) {
  // The "--" ends the options, so a text such as "-5" is typed and not read as a switch.
  XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("--"), AText});
  Settle();
}

// Reads the screen's form list directly, so it belongs on the GUI thread; ShownForm and
// FocusedForm share this rule.
QList<TCustomForm*> ShownForms() {
  QList<TCustomForm*> list;
  for (int i = 0; i < ::Screen->FormCount(); ++i)
    if (TCustomForm* f = ::Screen->Forms(i); f->Showing()) list << f;
  return list;
}

// Searches from the end of the list, so of several matches the last one is returned. Only the
// form's caption is stripped: pass the caption without accelerator marks.
TCustomForm* ShownForm(const QString& AClassOrCaption) {
  const QList<TCustomForm*> list = ShownForms();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->ClassName() == AClassOrCaption || Plain((*it)->Caption()) == AClassOrCaption) return *it;
  return nullptr;
}

// Null after the time-out. ShownForm runs inside the condition and so on the GUI thread.
TCustomForm* WaitForForm(const QString& AClassOrCaption, int ATimeoutMs) {
  TCustomForm* found = nullptr;
  WaitFor([&] { return (found = ShownForm(AClassOrCaption)) != nullptr; }, ATimeoutMs);
  return found;
}

// Also true at once if the form never opened, so wait for its opening first where that matters.
bool WaitForNoForm(const QString& AClassOrCaption, int ATimeoutMs) {
  return WaitFor([&] { return ShownForm(AClassOrCaption) == nullptr; }, ATimeoutMs);
}

// Null when no window is active or the active one is not the top widget of a shown form, such as a
// Qt file dialog.
TCustomForm* FocusedForm() {
  QWidget* active = QApplication::activeWindow();
  if (!active) return nullptr;
  for (TCustomForm* f : ShownForms())
    if (f->TopWidget() == active) return f;
  return nullptr;
}

// Follows ownership, not the visual nesting, depth first. A component of the right name that is no
// control is passed over, but its own components are still searched.
TControl* FindControl(TWinControl* AOwner, const QString& AName) {
  std::function<TControl*(TComponent*)> walk = [&](TComponent* C) -> TControl* {
    for (int i = 0; i < C->ComponentCount(); ++i) {
      TComponent* c = C->Components(i);
      if (c->Name() == AName)
        if (auto* ctl = dynamic_cast<TControl*>(c)) return ctl;
      if (TControl* found = walk(c)) return found;
    }
    return nullptr;
  };
  return walk(AOwner);
}

// Follows the visual nesting, depth first, and returns the first match whether or not it is
// visible. AParent's own caption is not compared.
TControl* FindByCaption(TWinControl* AParent, const QString& ACaption) {
  for (int i = 0; i < AParent->ControlCount(); ++i) {
    TControl* c = AParent->Controls(i);
    if (Plain(c->Caption()) == Plain(ACaption)) return c;
    if (c->IsWindowed())
      if (TControl* found = FindByCaption(static_cast<TWinControl*>(c), ACaption)) return found;
  }
  return nullptr;
}

// Opens each level with a real click. For "Ewidencja" > "Lista studentów" the first round clicks
// the bar and waits for the submenu, the second clicks the item and stops.
void Menu(const QStringList& APath, TCustomForm* AForm) {
  if (APath.isEmpty()) throw std::runtime_error("an empty menu path");
  QList<QAction*> actions = Gui([&] { return BarOf(AForm)->actions(); });
  QWidget* shownIn = Gui([&] { return static_cast<QWidget*>(BarOf(AForm)); });
  for (int i = 0; i < APath.size(); ++i) {
    QAction* action = Gui([&] { return FindAction(actions, APath[i]); });
    if (!action)
      throw std::runtime_error("no menu item " + APath.mid(0, i + 1).join(QStringLiteral(" → ")).toStdString());
    const QPoint p = Gui([&] {
      QRect r = i == 0 ? static_cast<QMenuBar*>(shownIn)->actionGeometry(action)
                       : static_cast<QMenu*>(shownIn)->actionGeometry(action);
      return shownIn->mapToGlobal(r.center());
    });
    ClickAt(p.x(), p.y());
    if (i + 1 == APath.size()) break;
    QMenu* sub = Gui([&] { return action->menu(); });
    if (!sub) throw std::runtime_error("menu item " + APath[i].toStdString() + " has no submenu");
    // The next round needs the opened menu: its item positions are turned into click points, and
    // its actions are read only now.
    if (!WaitFor([&] { return sub->isVisible(); }, 5000))
      throw std::runtime_error("the menu " + APath[i].toStdString() + " did not open");
    actions = Gui([&] { return sub->actions(); });
    shownIn = sub;
  }
}

// Works on a popup that is already open or opens within 5 seconds, for example after a right
// click; it doesn't open one itself.
void PopupMenu(const QStringList& APath) {
  if (!WaitFor([] { return Gui([] { return QApplication::activePopupWidget() != nullptr; }); }, 5000))
    throw std::runtime_error("no popup menu open");
  QMenu* shownIn = Gui([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); });
  if (!shownIn) throw std::runtime_error("the popup is no menu");
  for (int i = 0; i < APath.size(); ++i) {
    QAction* action = Gui([&] { return FindAction(shownIn->actions(), APath[i]); });
    if (!action)
      throw std::runtime_error("no popup item " + APath.mid(0, i + 1).join(QStringLiteral(" → ")).toStdString());
    const QPoint p = Gui([&] { return shownIn->mapToGlobal(shownIn->actionGeometry(action).center()); });
    ClickAt(p.x(), p.y());
    if (i + 1 == APath.size()) break;
    QMenu* sub = Gui([&] { return action->menu(); });
    if (!sub) throw std::runtime_error("popup item " + APath[i].toStdString() + " has no submenu");
    if (!WaitFor([&] { return Gui([&] { return sub->isVisible(); }); }, 5000))
      throw std::runtime_error("the submenu " + APath[i].toStdString() + " did not open");
    shownIn = sub;
  }
}

// Clicks nothing, and reads the widgets directly, so call it on the GUI thread. If a step of the
// path is missing, the state comes back as constructed.
TMenuState MenuItemState(const QStringList& APath, TCustomForm* AForm) {
  TMenuState state;
  QList<QAction*> actions = BarOf(AForm)->actions();
  bool enabled = true;
  for (int i = 0; i < APath.size(); ++i) {
    QAction* a = FindAction(actions, APath[i]);
    if (!a) return state;
    // Enabled holds for the whole path: an enabled item under a disabled menu reports false.
    // Visible is taken from the last item alone.
    enabled = enabled && a->isEnabled();
    if (i + 1 < APath.size()) {
      if (!a->menu()) return state;
      actions = a->menu()->actions();
      continue;
    }
    state.Found = true;
    state.Visible = a->isVisible();
    state.Enabled = enabled;
  }
  return state;
}

// Like MenuItemState, to be called on the GUI thread.
QList<QStringList> MenuPaths(TCustomForm* AForm) {
  QList<QStringList> out;
  CollectPaths(BarOf(AForm)->actions(), {}, out);
  return out;
}

// Window 0 means the whole screen; without a screen the image is null.
QImage GrabScreen() {
  return Gui([] {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->grabWindow(0).toImage() : QImage();
  });
}

QString PictureFolder() {
  QString folder = qEnvironmentVariable("TARVO_SCREEN_OUTPUT");
  if (folder.isEmpty()) folder = TestEnv::BinaryDir() + QStringLiteral("/screen");
  QDir().mkpath(folder);
  return folder;
}

// The final "-" sends the text to standard output. Empty if pdftotext can't be started or takes
// over 30 seconds.
QString PdfText(const QString& APdf) {
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), APdf, QStringLiteral("-")});
  if (!text.waitForFinished(30000)) return QString();
  return QString::fromUtf8(text.readAllStandardOutput());
}

QString SaveScreen(const QString& AName) {
  const QString path = PictureFolder() + u'/' + AName + QStringLiteral(".png");
  GrabScreen().save(path);
  return path;
}

QString SaveControl(TControl* AControl, const QString& AName) {
  const QRect area = Gui([&] {
    // A top-level form is taken with its frame and title bar; any other control as its own size
    // from its client origin. Whatever covers the area shows in the picture.
    if (auto* f = dynamic_cast<TCustomForm*>(AControl); f && !f->Parent()) return f->TopWidget()->frameGeometry();
    const TPoint p = AControl->ClientToScreen(TPoint{0, 0});
    return QRect(p.X, p.Y, AControl->Width(), AControl->Height());
  });
  const QString path = PictureFolder() + u'/' + AName + QStringLiteral(".png");
  GrabScreen().copy(area).save(path);
  return path;
}

bool ChooseFile(const QString& AFileName) {
  // The dialog may be deleted as it closes; QPointer then turns null, which the last wait counts
  // as closed.
  QPointer<QFileDialog> dialog;
  if (!WaitFor([&] {
        return Gui([&] {
          dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          return dialog != nullptr;
        });
      }))
    return false;
  Settle(300);
  // Selects the name already in the field, so the typed one replaces it. This relies on the field
  // having the focus.
  Key(QStringLiteral("ctrl+a"));
  Type(AFileName);
  Key(QStringLiteral("Return"));
  return WaitFor([&] { return Gui([&] { return dialog.isNull() || !dialog->isVisible(); }); });
}

// False if no box appears within 5 seconds or it stays open. Without a button of that caption,
// Return is pressed and the box's own handling of that key decides the answer.
bool AnswerMessageBox(const QString& ACaption) {
  TCustomForm* box = WaitForForm(QStringLiteral("TfrmMonit"), 5000);
  if (!box) return false;
  TControl* button = Gui([&] { return FindByCaption(box, ACaption); });
  if (button)
    Click(button);
  else
    Key(QStringLiteral("Return"));
  return WaitForNoForm(QStringLiteral("TfrmMonit"));
}

}  // namespace Desktop
