/*
 * Shows local HTML pages in one window that is made on first use and reused while it exists.
 * ShowHelpViewer checks the file, makes the window if none is held and hands it the page; the
 * browser's own history then drives the back and forward buttons. The shared guarded pointer
 * becomes null when the window is destroyed, so the title and page queries test it first.
 */
#include "platform/ui/HelpViewer.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

namespace {

const QString kTitle = QStringLiteral("Pomoc programu Tarvo");

class THelpWindow : public QWidget {
public:
  THelpWindow() {
    setObjectName(QStringLiteral("HelpViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    auto* back = new QPushButton(QStringLiteral("Wstecz"), this);
    auto* forward = new QPushButton(QStringLiteral("Dalej"), this);
    auto* home = new QPushButton(QStringLiteral("Spis treści"), this);
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    Browser = new QTextBrowser(this);
    Browser->setOpenLinks(true);
    Browser->setOpenExternalLinks(false);
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    // Contents is read at the click, since Show fills it in only after construction.
    connect(home, &QPushButton::clicked, this, [this] { Browser->setSource(Contents); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(Browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
      const QString page = Browser->documentTitle();
      setWindowTitle(page.isEmpty() ? kTitle : kTitle + QStringLiteral(" - ") + page);
    });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {back, forward, home}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Browser, 1);
    resize(900, 700);
    // Relies on the size set above: a free area of 1920 by 1040 at (0, 0) has centre (959, 519),
    // less (449, 349) gives (510, 170).
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  }

  void Show(const QString& AFile) {
    const QUrl url = QUrl::fromLocalFile(QFileInfo(AFile).absoluteFilePath());
    // The guide's first page opened is its contents.
    if (Contents.isEmpty()) Contents = QUrl::fromLocalFile(QFileInfo(AFile).absolutePath() + QStringLiteral("/index.html"));
    Browser->setSource(url);
    show();
    raise();
    activateWindow();
    Browser->setFocus();
  }

  QTextBrowser* Browser = nullptr;
  QUrl Contents;

protected:
  void keyPressEvent(QKeyEvent* AEvent) override {
    if (AEvent->key() == Qt::Key_Escape) {
      close();
      return;
    }
    QWidget::keyPressEvent(AEvent);
  }
};

QPointer<THelpWindow>& Viewer() {
  static QPointer<THelpWindow> viewer;
  return viewer;
}

}  // namespace

bool ShowHelpViewer(const QString& AFile) {
  const QFileInfo page(AFile);
  // Tested before a window is made, so a bad path leaves an open viewer on its page.
  if (!page.isFile() || !page.isReadable()) return false;
  if (!Viewer()) Viewer() = new THelpWindow;
  Viewer()->Show(AFile);
  return true;
}

// Destroys the window at once, without waiting for the event loop; deleting null does nothing.
void CloseHelpViewer() { delete Viewer().data(); }

// Closing hides the window first and deletes it later, so a held pointer alone does not mean it is
// open.
QString HelpViewerTitle() { return Viewer() && Viewer()->isVisible() ? Viewer()->windowTitle() : QString(); }

QString HelpViewerPage() {
  return Viewer() && Viewer()->isVisible() ? Viewer()->Browser->source().toLocalFile() : QString();
}
