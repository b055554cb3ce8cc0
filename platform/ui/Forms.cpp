#include "platform/ui/Forms.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMdiArea>
#include <QMouseEvent>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "platform/ui/ActnList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HostWidget.h"
#include "platform/ui/MdiFrames.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RepaintHold.h"
#include "platform/ui/StdCtrls.h"

namespace {

// The screen outlives the application object (forms leave its list when freed).
TScreen GScreen;
TApplication GApplication;
TModalHook GModalHook;

// An exception seen by HandleException, kept to be shown later.
class TReportedError : public Exception {
public:
  TReportedError(const QString& AMessage, const QString& AClass) : Exception(AMessage), FClass(AClass) {}
  QString ClassName() const override { return FClass; }

private:
  QString FClass;
};

TCustomForm* FormOfWidget(QWidget* W) {
  auto* host = dynamic_cast<THostWidget*>(W);
  return host ? dynamic_cast<TCustomForm*>(host->Control()) : nullptr;
}

// The character a key event types, as the original's character messages:
// Ctrl+letter is #1..#26; Enter, Esc, Tab and Backspace have their codes.
QChar CharOfKey(QKeyEvent* E, Word AKey, TShiftState AShift) {
  const bool ctrl = AShift.Contains(ssCtrl), alt = AShift.Contains(ssAlt);
  if (ctrl && !alt) {
    if (AKey >= 'A' && AKey <= 'Z') return QChar(AKey - 'A' + 1);
    switch (AKey) {
      case VK_RETURN: return QChar(10);
      case VK_BACK: return QChar(127);
      case VK_OEM_4: return QChar(27);
      case VK_OEM_5: return QChar(28);
      case VK_OEM_6: return QChar(29);
      default: return QChar();
    }
  }
  switch (AKey) {
    case VK_RETURN: return QChar(13);
    case VK_ESCAPE: return QChar(27);
    case VK_TAB: return QChar(9);
    case VK_BACK: return QChar(8);
    default: break;
  }
  const QString t = E->text();
  if (!t.isEmpty() && t[0] >= QLatin1Char(' ') && t[0] != QChar(127)) return t[0];
  // Synthetic events may come without text (Ctrl with Alt types nothing).
  if (t.isEmpty() && !ctrl) {
    if (AKey >= 'A' && AKey <= 'Z') return AShift.Contains(ssShift) ? QChar(AKey) : QChar(AKey + 32);
    if (AKey >= '0' && AKey <= '9' && !AShift.Contains(ssShift)) return QChar(AKey);
    if (AKey == VK_SPACE) return QChar(' ');
  }
  return QChar();
}

// Brings a top-level window to the front and activates it (the offscreen
// platform has no stacking to change).
void RaiseWindow(QWidget* W) {
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) W->raise();
  W->activateWindow();
}

// The modal forms running, the innermost last.
std::vector<TWeakRef<TCustomForm>> GModalForms;

// The innermost modal form other than AExcept.
TCustomForm* TopModalForm(const TCustomForm* AExcept = nullptr) {
  for (auto it = GModalForms.rbegin(); it != GModalForms.rend(); ++it)
    if (TCustomForm* f = it->Get(); f && f != AExcept && f->InModal()) return f;
  return nullptr;
}

// A modal form laid into another form (the workstation lock) instead of a
// window of its own: Qt's modality cannot block the window it sits in.
TCustomForm* EmbeddedModalForm() {
  TCustomForm* f = TopModalForm();
  return f && f->Parent() ? f : nullptr;
}

// The form a window belongs to: the form of the control (or the form) that
// owns it; null for a window owned by the application.
TCustomForm* OwningForm(const TCustomForm* AForm) {
  for (TComponent* o = AForm->Owner(); o; o = o->Owner())
    if (auto* c = dynamic_cast<TControl*>(o)) return GetParentForm(c);
  return nullptr;
}

// AWindow is AAncestor or one of its children or transient children, at any depth.
bool IsWithinWindow(const QWindow* AWindow, const QWindow* AAncestor) {
  for (const QWindow* w = AWindow; w; w = w->parent(QWindow::IncludeTransients))
    if (w == AAncestor) return true;
  return false;
}

QWindow* NativeWindow(QWidget* AWidget) {
  if (!AWidget) return nullptr;
  QWidget* top = AWidget->window();
  if (!top->windowHandle()) top->winId();
  return top->windowHandle();
}

// A borderless window owned by a control of another window: a drop-down.
bool IsDropDownWindow(const TCustomForm* AForm) {
  return AForm->BorderStyle == bsNone && !AForm->InModal() && OwningForm(AForm) != nullptr;
}

// The window's kind and decorations as its border style and form style say:
// bsNone has no frame, the tool styles and drop-downs are tool windows,
// dialogs and modal windows are dialogs (kept above the window they belong to).
void ApplyWindowFlags(TCustomForm* AForm) {
  QWidget* top = AForm->TopWidget();
  if (top->isVisible()) return;  // flags change only while hidden
  Qt::WindowFlags type = Qt::Window;
  switch (AForm->BorderStyle) {
    case bsToolWindow:
    case bsSizeToolWin: type = Qt::Tool; break;
    case bsDialog: type = Qt::Dialog; break;
    default: break;
  }
  if (IsDropDownWindow(AForm))
    type = Qt::Tool;
  else if (AForm->InModal() && type == Qt::Window)
    type = Qt::Dialog;
  const bool frameless = AForm->BorderStyle == bsNone;
  const bool onTop = AForm->FormStyle() == fsStayOnTop;
  const Qt::WindowFlags now = top->windowFlags();
  if ((now & Qt::WindowType_Mask) == type && bool(now & Qt::FramelessWindowHint) == frameless &&
      bool(now & Qt::WindowStaysOnTopHint) == onTop)
    return;
  Qt::WindowFlags flags = type;
  if (frameless) flags |= Qt::FramelessWindowHint;
  if (onTop) flags |= Qt::WindowStaysOnTopHint;
  const QRect g = top->geometry();
  const bool moved = top->testAttribute(Qt::WA_Moved);
  top->setWindowFlags(flags);
  if (moved)
    top->setGeometry(g);
  else
    top->resize(g.size());
}

// The window a top-level form stays above: the window of the form that owns
// it, for a modal form without one the active window (or the main form's);
// while a modal form runs, a window outside it is put under the modal one, so
// that Qt's modality lets it take input and the window manager keeps it above.
void ApplyTransientParent(TCustomForm* AForm) {
  QWindow* self = NativeWindow(AForm->TopWidget());
  if (!self) return;
  QWindow* parent = nullptr;
  if (TCustomForm* owner = OwningForm(AForm); owner && owner != AForm && owner->Showing())
    parent = NativeWindow(owner->Widget());
  if (!parent && AForm->InModal()) {
    QWidget* active = QApplication::activeWindow();
    if (active && active != AForm->TopWidget() && active->isVisible())
      parent = NativeWindow(active);
    else if (TCustomForm* main = Application->MainForm(); main && main != AForm && main->Showing())
      parent = NativeWindow(main->Widget());
  }
  if (TCustomForm* modal = TopModalForm(AForm); modal && modal->Showing()) {
    QWindow* m = NativeWindow(modal->Widget());
    if (!parent || !IsWithinWindow(parent, m)) parent = m;
  }
  if (parent && IsWithinWindow(parent, self)) parent = nullptr;  // never a loop
  if (self->transientParent() != parent) self->setTransientParent(parent);
}

// While a modal form laid into another form runs, input reaches only that
// form and the windows that belong to it (its drop-downs, its own modal
// boxes, Qt's menus and tips): the rest of its window (menu bar, tool bar,
// child windows) and the program's other windows take none.
class TEmbeddedModalFilter : public QObject {
protected:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    switch (AEvent->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
        break;
      default:
        return false;
    }
    TCustomForm* modal = EmbeddedModalForm();
    auto* w = qobject_cast<QWidget*>(AObject);
    if (!modal || !w || !modal->Widget()) return false;
    QWidget* area = modal->Widget();
    if (w == area || area->isAncestorOf(w)) return false;
    if (w->window() == area->window()) {
      // The keys of the window belong to the modal form, wherever Qt's
      // focus went (a click beside it moves the focus before the filter
      // sees the click).
      if (AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::KeyRelease)
        QCoreApplication::sendEvent(area, AEvent);
      AEvent->accept();
      return true;
    }
    TCustomForm* form = FormOfTopWidget(w->window());
    if (!form) return false;
    for (const TComponent* c = form; c; c = c->Owner())
      if (c == modal) return false;
    return true;
  }

public:
  static TCustomForm* FormOfTopWidget(QWidget* ATop) {
    if (TCustomForm* f = FormOfWidget(ATop)) return f;
    for (int i = 0; i < GScreen.FormCount(); ++i)
      if (GScreen.Forms(i)->TopWidget() == ATop) return GScreen.Forms(i);
    return nullptr;
  }
};

void InstallEmbeddedModalFilter() {
  static TEmbeddedModalFilter* filter = nullptr;
  if (filter || !QCoreApplication::instance()) return;
  filter = new TEmbeddedModalFilter;
  filter->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
}

TButton* FindButton(TWinControl* AContainer, bool ADefault) {
  for (int i = 0; i < AContainer->ControlCount(); ++i) {
    TControl* c = AContainer->Controls(i);
    if (auto* b = dynamic_cast<TButton*>(c)) {
      if ((ADefault ? b->Default : b->Cancel) && b->Visible() && b->Enabled()) return b;
    }
    if (c->IsWindowed() && c->Visible())
      if (TButton* b = FindButton(static_cast<TWinControl*>(c), ADefault)) return b;
  }
  return nullptr;
}

// The borders the window manager draws around a window (left, top, right,
// bottom), as around a framed window of the program already on the screen
// (a maximised one has none at the sides); none before there is one (and
// none offscreen).
TRect WindowFrameMargins() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w->isMaximized() || w->windowFlags().testFlag(Qt::FramelessWindowHint) ||
        qobject_cast<QMenu*>(w))
      continue;
    const QRect outer = w->frameGeometry(), inner = w->geometry();
    if (outer == inner) continue;
    return Rect(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom());
  }
  return {};
}

// Once the window manager has put its frame around a window just placed
// (seen when the window is activated, painted or moved), the frame is kept inside the
// work area: the window moves in, or is made smaller when it cannot fit.
// Until a frame is seen (never offscreen) it keeps looking; hiding the
// window ends it.
class TFrameKeeper : public QObject {
public:
  TFrameKeeper(QWidget* AWindow, TCustomForm* AForm) : QObject(AWindow), FForm(AForm) {
    AWindow->installEventFilter(this);
  }
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    auto* w = static_cast<QWidget*>(AObject);
    const QEvent::Type t = AEvent->type();
    if (t != QEvent::Paint && t != QEvent::Move && t != QEvent::WindowActivate && t != QEvent::Hide) return false;
    const QRect outer = w->frameGeometry(), inner = w->geometry();
    if (t != QEvent::Hide && outer == inner) return false;
    w->removeEventFilter(this);
    deleteLater();
    if (t == QEvent::Hide || w->isMaximized()) return false;
    const TRect work = GScreen.WorkAreaRect();
    const int ml = inner.left() - outer.left(), mt = inner.top() - outer.top();
    const int mr = outer.right() - inner.right(), mb = outer.bottom() - inner.bottom();
    const int width = std::max(std::min(inner.width(), work.Width() - ml - mr), 1);
    const int height = std::max(std::min(inner.height(), work.Height() - mt - mb), 1);
    const int x = std::clamp(inner.left(), work.Left + ml, work.Right - mr - width);
    const int y = std::clamp(inner.top(), work.Top + mt, work.Bottom - mb - height);
    if (x != inner.left() || y != inner.top() || width != inner.width() || height != inner.height()) {
      TCustomForm* f = FForm;
      Guarded(f, [&] { f->SetBounds(x, y, f->Width() - inner.width() + width, f->Height() - inner.height() + height); });
    }
    return false;
  }

private:
  TCustomForm* FForm;
};

}  // namespace

// The top-level window of a form with a menu bar: the bar on top, the form's
// own widget (its client area) below.
class TFormFrame : public QWidget {
public:
  explicit TFormFrame(TCustomForm* AForm) : FForm(AForm) { setFocusPolicy(Qt::NoFocus); }
  void Detach() { FForm = nullptr; }

protected:
  void resizeEvent(QResizeEvent*) override {
    if (!FForm || !FForm->FMenuBar) return;
    const int h = height() - FForm->FMenuBar->sizeHint().height();
    if (width() != FForm->Width() || h != FForm->Height()) {
      TCustomForm* f = FForm;
      const int w = width();
      Guarded(f, [&] { f->SetBounds(f->Left(), f->Top(), w, std::max(h, 0)); });
    }
  }
  void moveEvent(QMoveEvent*) override {
    if (!FForm) return;
    FForm->FLeft = geometry().x();
    FForm->FTop = geometry().y();
  }
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (TCustomForm* f = FForm) Guarded(f, [f] { f->Close(); });
  }
  // Keys that no widget of the window took (none has the focus, or the
  // one that has it passed them on) are the form's: its menu's shortcuts.
  void keyPressEvent(QKeyEvent* e) override {
    if (!FForm) return QWidget::keyPressEvent(e);
    FForm->DispatchQtKey(e, true);
    e->accept();
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (!FForm) return QWidget::keyReleaseEvent(e);
    FForm->DispatchQtKey(e, false);
    e->accept();
  }

public:
  // The position of a form's window moved by the user.
  static void NoteMove(TCustomForm* AForm, QPoint APos) {
    AForm->FLeft = APos.x();
    AForm->FTop = APos.y();
  }

protected:
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !FForm) return;
    TCustomForm* f = FForm;
    const bool active = QApplication::activeWindow() == this;
    if (active == FActive) return;
    FActive = active;
    Guarded(f, [f, active] { active ? f->Activate() : f->Deactivate(); });
  }

private:
  TCustomForm* FForm;
  bool FActive = false;
};

namespace {

// Keeps an MDI child's position when the user drags its frame.
class TMdiFrameWatch : public QObject {
public:
  TMdiFrameWatch(TCustomForm* AForm, QMdiSubWindow* ASub) : QObject(ASub), FForm(AForm) {}

protected:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    auto* sub = qobject_cast<QMdiSubWindow*>(AObject);
    if (!sub) return false;
    if (AEvent->type() == QEvent::Move && !sub->isMaximized() && !sub->isMinimized())
      if (TCustomForm* f = FForm.Get()) TFormFrame::NoteMove(f, sub->pos());
    if (AEvent->type() == QEvent::WindowStateChange && !sub->isMaximized() && !sub->isMinimized()) {
      // Bounds set while maximized or minimized apply now, once the
      // sub-window has put back its own.
      if (sub->property(MdiNormalGeometry).toRect().isValid()) {
        QPointer<QMdiSubWindow> ref(sub);
        QMetaObject::invokeMethod(
            sub,
            [ref] {
              if (!ref || ref->isMaximized() || ref->isMinimized()) return;
              // Bounds set since then have cleared it.
              const QRect normal = ref->property(MdiNormalGeometry).toRect();
              ref->setProperty(MdiNormalGeometry, QVariant());
              if (normal.isValid()) ref->setGeometry(normal);
            },
            Qt::QueuedConnection);
      }
    }
    return false;
  }

private:
  TWeakRef<TCustomForm> FForm;
};

QMdiSubWindow* SubWindowOf(const TCustomForm* AForm) {
  return AForm && AForm->Widget() ? qobject_cast<QMdiSubWindow*>(AForm->Widget()->parentWidget()) : nullptr;
}

}  // namespace

TRect MDIChildFrameBounds(const TCustomForm* AChild) {
  if (QMdiSubWindow* sub = SubWindowOf(AChild)) {
    const QRect g = sub->geometry();
    return Bounds(g.x(), g.y(), g.width(), g.height());
  }
  return AChild ? AChild->BoundsRect() : TRect{};
}

void SetMDIChildFrameBounds(TCustomForm* AChild, const TRect& ABounds) {
  if (!AChild) return;
  QMargins m;
  if (QMdiSubWindow* sub = SubWindowOf(AChild)) m = sub->contentsMargins();
  AChild->SetBounds(ABounds.Left, ABounds.Top, std::max(ABounds.Width() - m.left() - m.right(), 0),
                    std::max(ABounds.Height() - m.top() - m.bottom(), 0));
}

TApplication* Application = &GApplication;
TScreen* Screen = &GScreen;

void SetModalHook(TModalHook AHook) { GModalHook = std::move(AHook); }
TModalHook ModalHook() { return GModalHook; }

// ---------------------------------------------------------------- TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  FVisible = false;
  FParentFont = false;
  FWidth = 320;
  FHeight = 240;
  QWidget* w = Widget();
  w->setFocusPolicy(Qt::StrongFocus);
  w->setAttribute(Qt::WA_KeyCompression, false);
  w->resize(FWidth, FHeight);
  GScreen.FForms.push_back(this);
}

TCustomForm::~TCustomForm() {
  if (FModalLoop) FModalLoop->exit();
  DropMenuBar();
  // MDI children live inside our client area: they go first.
  while (FMdiArea && MDIChildCount() > 0) MDIChildren(MDIChildCount() - 1)->Free();
  auto& forms = GScreen.FForms;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  if (GApplication.FMainForm == this) GApplication.FMainForm = nullptr;
}

void TCustomForm::AfterConstruction() {
  TWinControl::AfterConstruction();
  DoCreate();
}

void TCustomForm::BeforeDestruction() {
  Guarded(this, [this] { DoDestroy(); });
  TWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& AAction) {
  if (OnClose) OnClose(this, AAction);
}

bool TCustomForm::CloseQuery() {
  bool can = true;
  for (int i = 0; i < MDIChildCount(); ++i)
    if (!MDIChildren(i)->CloseQuery()) return false;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TCustomForm::Notification(TComponent* AComponent, TOperation AOperation) {
  TWinControl::Notification(AComponent, AOperation);
  if (AOperation == opRemove) {
    if (AComponent == FActiveControl) FActiveControl = nullptr;
    if (AComponent == FMenu) {
      FMenu = nullptr;
      if (FMenuBar) FMenuBar->clear();
      if (FFormStyle == fsMDIChild) RebuildMenuBar();
    }
  }
}

void TCustomForm::ForgetControl(TControl* AControl) {
  if (FActiveControl == AControl) FActiveControl = nullptr;
}

void TCustomForm::SetCaption(const QString& AValue) {
  SetText(AValue);
  if (Widget()) TopWidget()->setWindowTitle(AValue);
}

bool TCustomForm::Showing() const { return Widget() && Widget()->isVisible(); }

void TCustomForm::SetVisible(bool AValue) {
  if (AValue == FVisible && AValue == Showing()) return;
  if (AValue) {
    if (FFormStyle == fsMDIChild) {
      AttachToMdiParent();
    } else if (!FShown && !Parent()) {
      if (BorderStyle == bsNone) TopWidget()->setWindowFlag(Qt::FramelessWindowHint, true);
      if (Position == poScreenCenter || Position == poMainFormCenter || Position == poOwnerFormCenter) {
        // Centred on the work area (or the main window), frame and all
        // inside the work area: a window larger than it is made to fit.
        const TRect work = GScreen.WorkAreaRect();
        const TRect m = BorderStyle == bsNone ? TRect() : WindowFrameMargins();
        TRect area = work;
        TCustomForm* main = GApplication.MainForm();
        if (Position != poScreenCenter && main && main != this && main->Showing()) area = main->BoundsRect();
        const int w = std::max(std::min(Width(), work.Width() - m.Left - m.Right), 1);
        const int h = std::max(std::min(Height(), work.Height() - m.Top - m.Bottom), 1);
        const int x = std::clamp(area.Left + (area.Width() - w) / 2, work.Left + m.Left, work.Right - m.Right - w);
        const int y = std::clamp(area.Top + (area.Height() - h) / 2, work.Top + m.Top, work.Bottom - m.Bottom - h);
        SetBounds(x, y, w, h);
        new TFrameKeeper(TopWidget(), this);
      }
    }
    FShown = true;
    DoShow();
    if (!Parent() && FFormStyle != fsMDIChild) {
      ApplyWindowFlags(this);
      ApplyTransientParent(this);
    }
    TWinControl::SetVisible(true);
    if (FFrame) FFrame->show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(Widget()->parentWidget())) {
      sub->show();
      if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    } else if (!Parent()) {
      RaiseWindow(TopWidget());
    }
    TakeWidgetFocus();
  } else {
    if (FFrame) FFrame->hide();
    TWinControl::SetVisible(false);
    DoHide();
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  // Showing a shown form brings it to the front and activates it.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(Widget()->parentWidget())) {
    if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
  } else if (!Parent()) {
    RaiseWindow(TopWidget());
  } else {
    BringToFront();
  }
}

int TCustomForm::ShowModal() {
  if (FModal) throw EInvalidOperation(QStringLiteral("Cannot make a modal window modal again"));
  if (Visible()) throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
  if (!Enabled()) throw EInvalidOperation(QStringLiteral("Cannot make a disabled window modal"));
  if (FFormStyle == fsMDIChild) throw EInvalidOperation(QStringLiteral("Cannot make an MDI child window modal"));
  const std::weak_ptr<bool> alive = AliveToken();
  FModal = true;
  FModalResult = mrNone;
  ++GApplication.FModalLevel;
  const TCursor savedCursor = GScreen.Cursor();
  GScreen.SetCursor(crDefault);
  GModalForms.emplace_back(this);
  // A form laid into another one has no window for Qt to make modal: the
  // input filter keeps the rest of its window inert, and the menu bar and
  // shortcuts of the form around it are off meanwhile.
  const bool embedded = Parent() != nullptr;
  QMenuBar* hostBar = nullptr;
  bool hostBarEnabled = false;
  if (embedded) {
    InstallEmbeddedModalFilter();
    if (TCustomForm* host = GetParentForm(this); host && host != this && host->FMenuBar) {
      hostBar = host->FMenuBar;
      hostBarEnabled = hostBar->isEnabled();
      hostBar->setEnabled(false);
    }
  } else {
    TopWidget()->setWindowModality(Qt::ApplicationModal);
  }
  const QPointer<QMenuBar> hostBarRef(hostBar);
  const auto leave = [&] {
    GModalForms.erase(std::remove_if(GModalForms.begin(), GModalForms.end(),
                                     [this](const TWeakRef<TCustomForm>& r) { return !r.Get() || r.Get() == this; }),
                      GModalForms.end());
    if (hostBarRef) hostBarRef->setEnabled(hostBarEnabled);
  };
  Show();
  RepaintHeldWindows();
  QEventLoop loop;
  FModalLoop = &loop;
  if (GModalHook) {
    TWeakRef<TCustomForm> self(this);
    GApplication.Post([self] {
      if (TCustomForm* f = self.Get(); f && f->FModal && GModalHook) GModalHook(*f);
    });
  }
  TCloseAction action = caHide;
  while (true) {
    if (FModalResult == mrNone && !GApplication.Terminated()) loop.exec();
    if (alive.expired()) {
      // Freed while shown: nothing of the form may be touched any more.
      leave();
      --GApplication.FModalLevel;
      GScreen.SetCursor(savedCursor);
      return mrCancel;
    }
    if (GApplication.Terminated() && FModalResult == mrNone) FModalResult = mrCancel;
    if (FModalResult == mrNone) continue;
    action = caHide;
    bool ok = true;
    Guarded(this, [&] {
      ok = CloseQuery();
      if (ok) DoClose(action);
    });
    if (GApplication.Terminated() || (ok && action != caNone)) break;
    FModalResult = mrNone;
  }
  FModalLoop = nullptr;
  Hide();
  if (!embedded) TopWidget()->setWindowModality(Qt::NonModal);
  FModal = false;
  leave();
  // The keys go back to the form the modal one was laid into.
  if (embedded)
    if (TCustomForm* host = GetParentForm(this); host && host != this && host->Showing()) host->TakeWidgetFocus();
  --GApplication.FModalLevel;
  GScreen.SetCursor(savedCursor);
  if (action == caFree) Release();
  return FModalResult;
}

void TCustomForm::SetModalResult(TModalResult AValue) {
  FModalResult = AValue;
  if (FModal && AValue != mrNone && FModalLoop) FModalLoop->exit();
}

void TCustomForm::Close() {
  if (FModal) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  // Every child window of the program goes away when it is closed.
  TCloseAction action = FFormStyle == fsMDIChild ? caFree : caHide;
  DoClose(action);
  if (action == caNone) return;
  if (this == GApplication.MainForm()) {
    Hide();
    GApplication.Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

void TCustomForm::Release() {
  if (FReleased) return;
  FReleased = true;
  TWeakRef<TCustomForm> self(this);
  GApplication.Post([self] {
    if (TCustomForm* f = self.Get()) f->Free();
  });
}

TWindowState TCustomForm::WindowState() const {
  QWidget* w = TopWidget();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) w = sub;
  if (w->isMinimized()) return wsMinimized;
  if (w->isMaximized()) return wsMaximized;
  return wsNormal;
}

void TCustomForm::SetWindowState(TWindowState AValue) {
  QWidget* w = TopWidget();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) w = sub;
  switch (AValue) {
    case wsMinimized: w->showMinimized(); break;
    case wsMaximized: w->showMaximized(); break;
    default: w->showNormal(); break;
  }
}

bool TCustomForm::HasWidgetFocus() const { return Widget() && Widget()->hasFocus(); }

void TCustomForm::TakeWidgetFocus(bool AActivateWindow) {
  QWidget* w = Widget();
  if (!w) return;
  if (AActivateWindow) w->activateWindow();
  w->setFocus(Qt::ActiveWindowFocusReason);
}

bool TCustomForm::Active() const {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(Widget()->parentWidget()))
    return sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub;
  return Widget()->isActiveWindow();
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::SetActiveControl(TControl* AControl) {
  if (AControl == FActiveControl) return;
  if (AControl && GetParentForm(AControl) != this)
    throw EInvalidOperation(QStringLiteral("The control %1 is not on the form %2").arg(AControl->Name(), Name()));
  TControl* old = FActiveControl;
  FActiveControl = AControl;
  if (old) {
    TWeakRef<TControl> o(old);
    old->DoExit();
    if (o) old->Invalidate();
  }
  if (AControl && FActiveControl == AControl) {
    AControl->DoEnter();
    AControl->Invalidate();
  }
  if (Widget() && Widget()->isVisible() && !Widget()->hasFocus()) Widget()->setFocus(Qt::OtherFocusReason);
}

void TCustomForm::CollectTabStops(TWinControl* AContainer, std::vector<TControl*>& AList) {
  std::vector<TControl*> children;
  for (int i = 0; i < AContainer->ControlCount(); ++i) children.push_back(AContainer->Controls(i));
  std::stable_sort(children.begin(), children.end(),
                   [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (TControl* c : children) {
    if (!c->Visible() || !c->Enabled()) continue;
    if (c->TabStop() && c->CanFocus()) AList.push_back(c);
    if (c->IsWindowed()) CollectTabStops(static_cast<TWinControl*>(c), AList);
  }
}

void TCustomForm::SelectNext(bool AForward) {
  std::vector<TControl*> list;
  CollectTabStops(this, list);
  if (list.empty()) return;
  auto it = std::find(list.begin(), list.end(), FActiveControl);
  int idx;
  if (it == list.end())
    idx = AForward ? 0 : int(list.size()) - 1;
  else
    idx = (int(it - list.begin()) + (AForward ? 1 : int(list.size()) - 1)) % int(list.size());
  SetActiveControl(list[idx]);
}

// An MDI child passes the keys its own menus and actions do not take to
// the main window's menu (F2 opens the student list from any child window),
// unless a modal window runs.
static bool MDIChildTakesMainShortCut(TCustomForm* AChild, Word AKey, TShiftState AShift) {
  if (AChild->FormStyle() != fsMDIChild || AChild->InModal() || QApplication::activeModalWidget() ||
      EmbeddedModalForm())
    return false;
  TCustomForm* main = GApplication.MainForm();
  if (!main || main == AChild || !main->Enabled()) return false;
  return main->IsShortCut(AKey, AShift);
}

bool TCustomForm::IsShortCut(Word AKey, TShiftState AShift) {
  const TShortCut sc = ShortCut(AKey, AShift);
  if (FMenu && FMenu->IsShortCut(sc)) return true;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TActionList*>(Components(i)))
      if (list->IsShortCut(sc)) return true;
  return false;
}

void TCustomForm::DispatchQtKey(QKeyEvent* E, bool APress) {
  if (!APress && E->isAutoRepeat()) return;
  const Word key = KeyCodeFromQt(E->key(), E->modifiers());
  const TShiftState shift = ShiftFromQt(E->modifiers());
  const bool sys = shift.Contains(ssAlt) && !shift.Contains(ssCtrl);
  const QChar ch = APress ? CharOfKey(E, key, shift) : QChar();
  TWeakRef<TCustomForm> self(this);
  Guarded(this, [&] {
    if (!APress) {
      if (!key) return;
      TKeyMessage m{TKeyMessage::KeyUp, key, QChar(), shift, sys};
      KeyMessage(m);
      return;
    }
    if (key) {
      // A key taken as a shortcut types no character either. While a modal
      // form laid into this one runs, only its own shortcuts count.
      TCustomForm* embedded = EmbeddedModalForm();
      if (embedded && GetParentForm(embedded) == this) {
        if (embedded->IsShortCut(key, shift)) return;
      } else if (IsShortCut(key, shift)) {
        return;
      } else if (MDIChildTakesMainShortCut(this, key, shift)) {
        return;
      }
      TKeyMessage m{TKeyMessage::KeyDown, key, QChar(), shift, sys};
      KeyMessage(m);
    }
    if (!ch.isNull() && self) {
      TKeyMessage m{TKeyMessage::Char, 0, ch, shift, sys};
      KeyMessage(m);
    }
  });
}

void TCustomForm::KeyMessage(TKeyMessage& M) {
  TControl* target = FActiveControl && FActiveControl != this ? FActiveControl : nullptr;
  switch (M.Kind) {
    case TKeyMessage::KeyDown:
      if (KeyPreview || !target) TWinControl::KeyDown(M.Key, M.Shift);
      if (M.Key && target) target->KeyDown(M.Key, M.Shift);
      break;
    case TKeyMessage::KeyUp:
      if (KeyPreview || !target) TWinControl::KeyUp(M.Key, M.Shift);
      if (M.Key && target) target->KeyUp(M.Key, M.Shift);
      break;
    case TKeyMessage::Char: {
      const bool alt = M.Shift.Contains(ssAlt), ctrl = M.Shift.Contains(ssCtrl);
      if (M.CharCode == QChar(9) && !alt && !ctrl) {
        SelectNext(!M.Shift.Contains(ssShift));
        return;
      }
      if (M.CharCode == QChar(13) || M.CharCode == QChar(27)) {
        if (TButton* b = FindButton(this, M.CharCode == QChar(13))) {
          b->Click();
          return;
        }
      }
      QChar ch = M.CharCode;
      if (KeyPreview || !target) TWinControl::KeyPress(ch);
      if (!ch.isNull() && target) target->KeyPress(ch);
      break;
    }
  }
}

void TCustomForm::WheelMessage(TShiftState AShift, int AWheelDelta, TPoint AMousePos) {
  TControl* target = FActiveControl ? FActiveControl : this;
  target->DoMouseWheel(AShift, AWheelDelta, AMousePos);
}

QWidget* TCustomForm::TopWidget() const { return FFrame ? FFrame : Widget(); }

// --- window opacity ---
void TCustomForm::SetAlphaBlend(bool AValue) {
  FAlphaBlend = AValue;
  TopWidget()->setWindowOpacity(FAlphaBlend ? FAlphaBlendValue / 255.0 : 1.0);
}

void TCustomForm::SetAlphaBlendValue(int AValue) {
  FAlphaBlendValue = std::clamp(AValue, 0, 255);
  if (FAlphaBlend) TopWidget()->setWindowOpacity(FAlphaBlendValue / 255.0);
}
// --- end of window opacity ---

void TCustomForm::SetMenu(TMainMenu* AMenu) {
  if (AMenu == FMenu) return;
  if (FMenu) FMenu->OnChange = nullptr;
  FMenu = AMenu;
  if (!AMenu) {
    DropMenuBar();
    if (FFormStyle == fsMDIChild) RebuildMenuBar();
    return;
  }
  AMenu->FreeNotification(this);
  TWeakRef<TCustomForm> self(this);
  // Changes of the items are gathered and shown once.
  AMenu->OnChange = [self](TObject*) {
    TCustomForm* f = self.Get();
    if (!f || f->FMenuPending || f->Destroying()) return;
    f->FMenuPending = true;
    GApplication.Post([self] {
      if (TCustomForm* g = self.Get()) g->RebuildMenuBar();
    });
  };
  if (FFormStyle == fsMDIChild) {
    RebuildMenuBar();
    return;
  }
  if (Parent()) return;
  if (!FFrame) {
    const bool shown = Widget()->isVisible();
    auto* frame = new TFormFrame(this);
    frame->setWindowTitle(Caption());
    FMenuBar = new QMenuBar(frame);
    Widget()->setParent(frame);
    FFrame = frame;
    ApplyWidgetGeometry();
    Widget()->setVisible(FVisible);
    if (shown) frame->show();
  }
  RebuildMenuBar();
}

void TCustomForm::RebuildMenuBar() {
  FMenuPending = false;
  if (FFormStyle == fsMDIChild) {
    // An MDI child's menu shows merged into the main form's bar.
    TCustomForm* main = GApplication.MainForm();
    if (main && main != this && main->FMdiArea && !main->Destroying()) main->RebuildMenuBar();
    return;
  }
  if (!FMenuBar) return;
  TCustomForm* child = ActiveMDIChild();
  const TMainMenu* merged = child && !child->Destroying() ? child->FMenu : nullptr;
  if (FMenu)
    FMenu->RebuildBar(FMenuBar, merged);
  else
    FMenuBar->clear();
  ApplyWidgetGeometry();
}

void TCustomForm::DropMenuBar() {
  if (!FFrame) return;
  auto* frame = static_cast<TFormFrame*>(FFrame);
  frame->Detach();
  FFrame = nullptr;
  FMenuBar = nullptr;
  const bool shown = frame->isVisible() && FVisible;
  // The client area becomes the window again before the frame goes.
  Widget()->setParent(nullptr);
  delete frame;
  if (!Destroying()) {
    ApplyWidgetGeometry();
    Widget()->setVisible(shown);
  }
}

void TCustomForm::ApplyWidgetGeometry() {
  if (!FFrame) {
    TWinControl::ApplyWidgetGeometry();
    return;
  }
  const int bar = FMenuBar->sizeHint().height();
  const QRect frame(Left(), Top(), Width(), Height() + bar);
  if (FFrame->geometry() != frame) FFrame->setGeometry(frame);
  FMenuBar->setGeometry(0, 0, Width(), bar);
  if (Widget()->geometry() != QRect(0, bar, Width(), Height())) Widget()->setGeometry(0, bar, Width(), Height());
}

// ---------------------------------------------------------------- MDI

void TCustomForm::SetFormStyle(TFormStyle AValue) {
  if (AValue == FFormStyle) return;
  if (FFormStyle == fsMDIChild || FFormStyle == fsMDIForm)
    throw EInvalidOperation(QStringLiteral("The form style of an MDI window cannot change"));
  FFormStyle = AValue;
  if (AValue == fsMDIForm) {
    FMdiArea = new QMdiArea(Widget());
    FMdiArea->setBackground(QBrush(ToQColor(clAppWorkSpace)));
    FMdiArea->show();
    // The child active before, as a component: while a child is freed its
    // form part goes first and the rest of it may still activate a sibling,
    // so it is asked whether it is still a form.
    auto last = std::make_shared<TWeakRef<TComponent>>();
    TWeakRef<TCustomForm> self(this);
    QObject::connect(FMdiArea, &QMdiArea::subWindowActivated, FMdiArea, [last, self](QMdiSubWindow* sub) {
      TCustomForm* now = sub ? FormOfWidget(sub->widget()) : nullptr;
      TCustomForm* before = dynamic_cast<TCustomForm*>(last->Get());
      if (now == before) return;
      *last = TWeakRef<TComponent>(now);
      // The bar shows the menu of the active child merged in.
      if (TCustomForm* main = self.Get(); main && !main->Destroying() && main->FMenuBar) main->RebuildMenuBar();
      // A form being freed gets no more notifications.
      if (before && !before->Destroying()) Guarded(before, [before] { before->Deactivate(); });
      if (now && !now->Destroying()) Guarded(now, [now] { now->Activate(); });
    });
    Realign();
  } else if (AValue == fsMDIChild) {
    // The child's menu shows in the main form's bar, not a bar of its own.
    DropMenuBar();
    AttachToMdiParent();
  } else if (AValue == fsStayOnTop) {
    TopWidget()->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  }
}

void TCustomForm::AttachToMdiParent() {
  if (qobject_cast<QMdiSubWindow*>(Widget()->parentWidget())) return;
  TCustomForm* main = GApplication.MainForm();
  if (!main || main->FormStyle() != fsMDIForm || !main->FMdiArea)
    throw EInvalidOperation(QStringLiteral("Cannot create form. No MDI forms are currently active"));
  QMdiSubWindow* sub = main->FMdiArea->addSubWindow(Widget());
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  sub->installEventFilter(new TMdiFrameWatch(this, sub));
  sub->setWindowTitle(Caption());
  // The child opens at its own size, its frame around it.
  sub->setGeometry(QRect(QPoint(Left(), Top()), QSize(Width(), Height()).grownBy(sub->contentsMargins())));
  FVisible = true;
  if (!FShown) {
    FShown = true;
    DoShow();
  }
  Widget()->show();
  sub->show();
  main->FMdiArea->setActiveSubWindow(sub);
}

void TCustomForm::AlignedRemainder(const TRect& R) {
  if (FMdiArea) FMdiArea->setGeometry(R.Left, R.Top, std::max(R.Width(), 0), std::max(R.Height(), 0));
}

int TCustomForm::MDIChildCount() const { return FMdiArea ? int(FMdiArea->subWindowList().size()) : 0; }

TCustomForm* TCustomForm::MDIChildren(int AIndex) const {
  if (!FMdiArea || AIndex < 0 || AIndex >= MDIChildCount())
    throw EInvalidOperation(QStringLiteral("MDI child index out of bounds (%1)").arg(AIndex));
  return FormOfWidget(FMdiArea->subWindowList().at(AIndex)->widget());
}

TCustomForm* TCustomForm::ActiveMDIChild() const {
  if (!FMdiArea || !FMdiArea->currentSubWindow()) return nullptr;
  return FormOfWidget(FMdiArea->currentSubWindow()->widget());
}

void TCustomForm::Cascade() {
  if (FMdiArea) FMdiArea->cascadeSubWindows();
}

void TCustomForm::Tile() {
  if (FMdiArea) FMdiArea->tileSubWindows();
}

void TCustomForm::Next() {
  if (FMdiArea) FMdiArea->activateNextSubWindow();
}

void TCustomForm::Previous() {
  if (FMdiArea) FMdiArea->activatePreviousSubWindow();
}

// ---------------------------------------------------------------- TApplication

// The platform's plain dialog speaks for the message seam until the program
// installs its own messages.
void Beep() { QApplication::beep(); }

namespace {

// Wayland does not tell a program where the pointer is; the mouse moves that
// reach the application do.
class TPointerWatch : public QObject {
public:
  static TPointerWatch& Instance() {
    static TPointerWatch* watch = [] {
      auto* w = new TPointerWatch;
      if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(w);
      return w;
    }();
    return *watch;
  }
  TPoint Position() const { return FPosition; }

protected:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::MouseMove) {
      const QPointF p = static_cast<QMouseEvent*>(AEvent)->globalPosition();
      FPosition = TPoint{int(p.x()), int(p.y())};
    }
    return QObject::eventFilter(AObject, AEvent);
  }

private:
  TPoint FPosition{};
};

}  // namespace

TPoint MouseCursorPos() {
  if (QGuiApplication::platformName() == QLatin1String("wayland")) return TPointerWatch::Instance().Position();
  const QPoint p = QCursor::pos();
  return TPoint{p.x(), p.y()};
}

TApplication::TApplication() : TComponent(nullptr) {
  SetDefaultMessages(DialogMessages());
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    FStateContext = std::make_unique<QObject>();
    QObject::connect(app, &QGuiApplication::applicationStateChanged, FStateContext.get(),
                     [this](Qt::ApplicationState AState) {
                       if (AState == Qt::ApplicationActive) {
                         if (OnActivate) OnActivate(this);
                       } else if (OnDeactivate) {
                         OnDeactivate(this);
                       }
                     });
  }
}

TApplication::~TApplication() {
  // Without Qt any more the forms cannot be taken down cleanly.
  if (!QCoreApplication::instance()) ForgetComponents();
}

void TApplication::Run() {
  if (!FMainForm) return;
  FRunning = true;
  FMainForm->Show();
  QEventLoop loop;
  FMainLoop = &loop;
  QTimer idle;
  idle.setInterval(100);
  QObject::connect(&idle, &QTimer::timeout, &loop, [this] { Guarded(this, [this] { DoIdle(); }); });
  idle.start();
  if (!FTerminated) loop.exec();
  FMainLoop = nullptr;
  FRunning = false;
  DestroyComponents();
}

void TApplication::Terminate() {
  FTerminated = true;
  for (int i = 0; i < GScreen.FormCount(); ++i)
    if (QEventLoop* loop = GScreen.Forms(i)->FModalLoop) loop->exit();
  if (FMainLoop) FMainLoop->exit();
}

void TApplication::ProcessMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents();
}

void TApplication::DoIdle() {
  TActionList::UpdateAll();
  bool done = true;
  if (OnIdle) OnIdle(this, done);
}

void TApplication::SetHint(const QString& AValue) {
  if (AValue == FHint) return;
  FHint = AValue;
  if (OnHint) Guarded(this, [this] { OnHint(this); });
}

void TApplication::HandleException(TObject* ASender) {
  const std::exception_ptr ep = std::current_exception();
  if (!ep) return;
  auto report = [&](const Exception& E) {
    try {
      if (OnException)
        OnException(ASender, E);
      else
        ShowExceptionOf(ASender, E);
    } catch (const std::exception& inner) {
      std::fprintf(stderr, "Error while reporting an error: %s\n", inner.what());
    } catch (...) {
      std::fprintf(stderr, "Error while reporting an error\n");
    }
  };
  try {
    std::rethrow_exception(ep);
  } catch (const EAbort&) {
    return;
  } catch (const Exception& e) {
    report(e);
  } catch (const std::exception& e) {
    report(TReportedError(QString::fromUtf8(e.what()), QStringLiteral("Exception")));
  } catch (...) {
    report(TReportedError(QStringLiteral("Unknown exception"), QStringLiteral("Exception")));
  }
}

void TApplication::ShowException(const Exception& E) { ShowExceptionOf(nullptr, E); }

void TApplication::ShowExceptionOf(TObject* ASender, const Exception& E) {
  auto show = [this](const Exception& X) {
    if (ExceptionDialog)
      ExceptionDialog(nullptr, X);
    else
      MessageDlg(X.Message(), mtError, {mbOK});
  };
  if (InPaint()) {
    const TReportedError copy(E.Message(), E.ClassName());
    // One box per control, whatever number of paints fail before it shows.
    PostAfterPaint(ASender ? static_cast<const void*>(ASender) : static_cast<const void*>(this),
                   [show, copy] { show(copy); });
    return;
  }
  show(E);
}

void TApplication::Post(std::function<void()> AWork) {
  if (!QCoreApplication::instance()) return;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [work = std::move(AWork)] { Guarded(nullptr, work); }, Qt::QueuedConnection);
}

bool TApplication::InPaint() const { return InPaintEvent(); }

void TApplication::PostAfterPaint(const void* AKey, std::function<void()> AWork) {
  if (!InPaint()) {
    Guarded(nullptr, AWork);
    return;
  }
  for (auto& [key, work] : FAfterPaint)
    if (key == AKey) return;
  FAfterPaint.emplace_back(AKey, std::move(AWork));
  if (!FAfterPaintPosted) {
    FAfterPaintPosted = true;
    Post([this] { FlushAfterPaint(); });
  }
}

void TApplication::FlushAfterPaint() {
  FAfterPaintPosted = false;
  auto list = std::move(FAfterPaint);
  FAfterPaint.clear();
  for (auto& [key, work] : list) Guarded(nullptr, work);
}

// ---------------------------------------------------------------- TScreen

int TScreen::Width() const {
  if (FWidth > 0) return FWidth;
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 1024;
}

int TScreen::Height() const {
  if (FHeight > 0) return FHeight;
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 768;
}

TRect TScreen::WorkAreaRect() const {
  if (FWidth > 0 && FHeight > 0) return Rect(0, 0, FWidth, FHeight);
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return Rect(0, 0, Width(), Height());
  const QRect r = s->availableGeometry();
  return Bounds(r.x(), r.y(), r.width(), r.height());
}

void TScreen::SetMetrics(int AWidth, int AHeight) {
  FWidth = std::max(AWidth, 0);
  FHeight = std::max(AHeight, 0);
}

void TScreen::SetCursor(TCursor AValue) {
  if (AValue == FCursor) return;
  const bool hadOverride = FCursor != crDefault;
  FCursor = AValue;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (AValue == crDefault) {
    if (hadOverride) QGuiApplication::restoreOverrideCursor();
  } else if (hadOverride) {
    QGuiApplication::changeOverrideCursor(QCursor(Qt::CursorShape(CursorShape(AValue))));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(Qt::CursorShape(CursorShape(AValue))));
  }
}

TCustomForm* TScreen::ActiveForm() const {
  if (QWidget* w = QApplication::activeWindow())
    if (TCustomForm* f = FormOfWidget(w)) return f;
  for (auto it = FForms.rbegin(); it != FForms.rend(); ++it)
    if ((*it)->Showing() && (*it)->InModal()) return *it;
  return nullptr;
}

TControl* TScreen::ActiveControl() const {
  TCustomForm* f = ActiveForm();
  return f ? f->ActiveControl() : nullptr;
}

QStringList TScreen::Fonts() const { return QFontDatabase::families(); }
