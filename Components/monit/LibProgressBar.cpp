/*
 * Shows a progress window and a wait window, both built from the same form class, and keeps the
 * current one of each in a file-level pointer. ProgressStart makes a window and starts its clock,
 * ProgressStep moves it through SetPosition, which updates the times and decides whether the bar
 * needs drawing, and ProgressFinish closes it or leaves it up with its log. Updates pump the
 * application's messages, and a handler run there may free the window, so code that goes on after
 * a pump must test the pointer again. An abort is merely recorded: the caller's loop has to poll
 * ProgressAborted and stop by itself.
 */
#include "Components/monit/LibProgressBar.h"

#include <QFile>
#include <algorithm>
#include <cmath>

#include "Components/colour/LibColors.h"
#include "Components/controls/LigControls.h"
#include "Components/controls/LigPlace.h"
#include "Components/monit/Monit.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Timers.h"

const QString ProgressWaitCaption = QStringLiteral("Proszę czekać...");
const QString ProgressSecondsWord = QStringLiteral("sek");
const QString ProgressLogSavedText = QStringLiteral("Logi zapisano do pliku");
const QString ProgressAbortQuestion = QStringLiteral("Przerwać bieżącą operację?");
const QString ProgressElapsedLabel = QStringLiteral("Upłynęło");
const QString ProgressRemainingLabel = QStringLiteral("Pozostało");

namespace {

TfrmProgresBar* GProgress = nullptr;
TfrmProgresBar* GWait = nullptr;
// Outlives the window, so ProgressAborted can still answer once the window has been freed; the
// form's constructor resets it.
bool GAbortedFlag = false;

// The caption height less the 18 pixels the design heights assume.
constexpr int H = SystemCaptionHeight - 18;

void Pump() {
  if (Application) Application->ProcessMessages();
}

TLabel* TimeLabel(TComponent* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop,
                  const QString& AText) {
  auto* l = PlaceControl<TLabel>(AOwner, AParent, AName, ALeft, ATop, 50, 16);
  SetOwnFont(l, QStringLiteral("Trebuchet MS"), -13, fsItalic);
  l->Font().SetColor(0x404040);
  l->SetCaption(AText);
  return l;
}

// Takes the pointer by reference and clears it before Free, so code that runs during the
// destruction already sees no current window.
void FreeWindow(TfrmProgresBar*& AWindow) {
  TfrmProgresBar* w = AWindow;
  AWindow = nullptr;
  if (!w) return;
  try {
    w->Free();
  } catch (...) {
    // An old window that fails to go away must not stop the new work.
  }
}

// Keeps the size and moves the window; a negative coordinate becomes 0, so a window larger than
// the space left still shows its top left corner.
void PlaceOnScreen(TfrmProgresBar* AWindow, int ATop, int ALeft) {
  AWindow->SetBounds(std::max(0, ALeft), std::max(0, ATop), AWindow->Width(), AWindow->Height());
}

}  // namespace

// Takes whole seconds: 3909 gives h = 1, m = 309 / 60 = 5 and s = 9. The leading unit is not
// padded, except when seconds stand alone.
QString FormatDuration(int ASeconds) {
  const int h = ASeconds / 3600, m = (ASeconds % 3600) / 60, s = ASeconds % 60;
  if (h > 0) return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
  if (m > 0) return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1 %2.").arg(s, 2, 10, QLatin1Char('0')).arg(ProgressSecondsWord);
}

// ---------------------------------------------------------------- TfrmProgresBar

TfrmProgresBar::TfrmProgresBar(TComponent* AOwner) : TForm(AOwner) {
  // Makes PaintBoxPaint return at once while the controls and the range are still being set up.
  bCreating = true;
  SetName(QStringLiteral("frmProgresBar"));
  BorderStyle = bsDialog;
  SetFormStyle(fsStayOnTop);
  SetBounds(0, 0, 406, 244);
  Font().SetName(QStringLiteral("Trebuchet MS"));
  Font().SetHeight(-13);

  MainPanel = PlaceControl<TLigPanel>(this, this, "MainPanel", 0, 0, 406, 244);
  MainPanel->SetAlign(alClient);
  MainPanel->BevelOuter = bvNone;
  MainPanel->BorderWidth = 2;
  MainPanel->SetFrameStyle(fsLine);
  MainPanel->SetFrameColor(0x49876C);
  MainPanel->SetGradientKind(gkHorizontal);

  pProgress = PlaceControl<TLigPanel>(this, MainPanel, "pProgress", 0, 0, 400, 104);
  pProgress->SetAlign(alTop);
  pProgress->BevelOuter = bvNone;
  PaintBox = PlaceControl<TPaintBox>(this, pProgress, "PaintBox", 15, 51, 370, 18);
  PaintBox->SetAnchors(akLeft | akTop | akRight);
  PaintBox->OnPaint = [this](TObject* S) { PaintBoxPaint(S); };
  labDescr = PlaceControl<TLabel>(this, pProgress, "labDescr", 16, 7, 360, 18);
  SetOwnFont(labDescr, QStringLiteral("Arial Narrow"), -15, fsBold);
  labSmallDescr = PlaceControl<TLabel>(this, pProgress, "labSmallDescr", 15, 25, 360, 18);
  SetOwnFont(labSmallDescr, QStringLiteral("Trebuchet MS"), -15);
  Image = PlaceControl<TImage>(this, pProgress, "Image", 18, 10, 55, 58);
  Shape = PlaceControl<TShape>(this, pProgress, "Shape", 15, 7, 61, 63);
  Shape->Pen().SetColor(0x3C4D44);
  Shape->Brush().SetStyle(bsClear);
  // The times exist twice: this panel sits under the bar for windows without a button row,
  // pElapsed sits beside the Abort button. SetPosition writes both and shows the one that fits.
  pElapsed2 = PlaceControl<TLigPanel>(this, pProgress, "pElapsed2", 15, 74, 370, 22);
  pElapsed2->BevelOuter = bvNone;
  pElapsed2->Hide();
  labEla = TimeLabel(this, pElapsed2, "labEla", 0, 2, ProgressElapsedLabel);
  labElapsed2 = TimeLabel(this, pElapsed2, "labElapsed2", 60, 2, QStringLiteral("0"));
  labLeft = TimeLabel(this, pElapsed2, "labLeft", 180, 2, ProgressRemainingLabel);
  labEstimated2 = TimeLabel(this, pElapsed2, "labEstimated2", 250, 2, QStringLiteral("?"));

  pButton = PlaceControl<TLigPanel>(this, MainPanel, "pButton", 0, 0, 400, 42);
  pButton->SetAlign(alBottom);
  pButton->BevelOuter = bvNone;
  btnAbort = PlaceControl<TLigBitBtn>(this, pButton, "btnAbort", 150, 4, 116, 33);
  btnAbort->OnClick = [this](TObject* S) { btnAbortClick(S); };
  pElapsed = PlaceControl<TLigPanel>(this, pButton, "pElapsed", 6, 0, 120, 40);
  pElapsed->BevelOuter = bvNone;
  pElapsed->Hide();
  labEla2 = TimeLabel(this, pElapsed, "labEla2", 0, 2, ProgressElapsedLabel);
  labElapsed = TimeLabel(this, pElapsed, "labElapsed", 60, 2, QStringLiteral("0"));
  labLeft2 = TimeLabel(this, pElapsed, "labLeft2", 0, 20, ProgressRemainingLabel);
  labEstimated = TimeLabel(this, pElapsed, "labEstimated", 60, 20, QStringLiteral("?"));

  pLOG = PlaceControl<TLigPanel>(this, MainPanel, "pLOG", 0, 104, 400, 100);
  pLOG->SetAlign(alClient);
  pLOG->BevelOuter = bvNone;
  pLOG->BorderWidth = 5;
  pLOG->Hide();
  mLOG = PlaceControl<TLigMemo>(this, pLOG, "mLOG", 0, 0, 390, 90);
  mLOG->SetAlign(alClient);
  mLOG->SetReadOnly(true);
  mLOG->SetColor(0xDAF4F8);
  SetOwnFont(mLOG, QStringLiteral("Arial"), -11);

  // FormCreate.
  SetCaption(ProgressWaitCaption);
  FPosition = 0;
  FMax = 100;
  FStep = 10;
  bCreating = false;
  SetKind(kProgresWnd);
  Aborted = false;
  GAbortedFlag = false;
  // Has to come after mLOG is made, because the height it sets depends on whether the log has
  // text.
  SetAbortable(false);
  btnAbort->SetCaption(CaptionAbort);
  SetHeight(131 + H);
}

// Clears the globals for a window that is destroyed by some way other than FreeWindow, so neither
// pointer is left dangling.
TfrmProgresBar::~TfrmProgresBar() {
  if (GProgress == this) GProgress = nullptr;
  if (GWait == this) GWait = nullptr;
}

void TfrmProgresBar::SetProgressCaption(const QString& AValue) {
  FProgressCaption = AValue;
  labDescr->SetCaption(AValue);
}

// Pulls the position down to a smaller maximum but leaves FStep alone, so SetStepCount must be
// called again after it if the number of steps is to fill the new range.
void TfrmProgresBar::SetMax(double AValue) {
  FMax = AValue;
  if (FPosition > FMax) FPosition = FMax;
  PaintBox->Invalidate();
}

// Derives the step from the current maximum: 4 steps of 100 give 25 each. A count of 0 avoids the
// division and makes one step fill the bar.
void TfrmProgresBar::SetStepCount(double ACount) { FStep = ACount == 0 ? FMax : FMax / ACount; }

// A wait window swaps the bar for the picture, and the texts move right to 85 to clear the frame,
// which ends at 15 + 61 = 76.
void TfrmProgresBar::SetKind(TPBKind AValue) {
  FKind = AValue;
  const bool wait = AValue == kWaitWnd;
  Image->SetVisible(wait);
  Shape->SetVisible(wait);
  PaintBox->SetVisible(!wait);
  labDescr->SetLeft(wait ? 85 : 15);
  labSmallDescr->SetLeft(wait ? 85 : 15);
}

bool TfrmProgresBar::LogHasText() const { return !mLOG->Text().trimmed().isEmpty(); }

// The button row accounts for 35 pixels in both cases (332 - 297 and 166 - 131). It is the log's
// text that counts here, not whether its panel is visible.
int TfrmProgresBar::WantedHeight() const {
  if (LogHasText()) return (FAbortable ? 332 : 297) + H;
  return (FAbortable ? 166 : 131) + H;
}

void TfrmProgresBar::SetAbortable(bool AValue) {
  FAbortable = AValue;
  pButton->SetVisible(AValue);
  SetHeight(WantedHeight());
}

// Stores the clamped position, takes at most one checkpoint a second for the estimate, refreshes
// the time labels and then repaints the bar if that would show.
void TfrmProgresBar::SetPosition(double AValue) {
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
  FPosition = std::clamp(AValue, 0.0, std::max(FMax, 0.0));
  // With a 32-bit tick count the unsigned subtraction survives the counter's wrap: a start at
  // 4294967000 and a reading of 704 give 1000 ms.
  const double ms = double(GetTickCount() - std::uint32_t(FStartTick));
  bool estimated = false, haveRemaining = false;
  double remaining = 0;
  if (ms - FLastMSecDiff >= 1000) {
    // Seventeen significant digits let a double go to text and back unchanged.
    FCheckPointsP.append(QString::number(AValue, 'g', 17));
    FCheckPointsT.append(QString::number(ms, 'g', 17));
    // Dropping the oldest samples makes the estimate follow the recent speed rather than the
    // average since the start.
    while (FCheckPointsP.size() > 10) {
      FCheckPointsP.removeFirst();
      FCheckPointsT.removeFirst();
    }
    const double dP = FCheckPointsP.last().toDouble() - FCheckPointsP.first().toDouble();
    const double dT = FCheckPointsT.last().toDouble() - FCheckPointsT.first().toDouble();
    // Without movement between the oldest and newest checkpoint there is no speed to divide by,
    // and the labels show a question mark.
    if (dP != 0) {
      // In milliseconds: with a maximum of 100 and checkpoints at 0 (0 ms) and 20 (4000 ms), 80 *
      // 4000 / 20 = 16000, shown as 16 seconds.
      remaining = std::trunc((FMax - AValue) * dT / dP);
      haveRemaining = true;
    }
    FLastPosition = AValue;
    FLastMSecDiff = ms;
    labEstimated->Show();
    labEstimated2->Show();
    estimated = true;
  }
  if (haveRemaining && remaining > 8) {
    TLigPanel* panel = pButton->Visible() ? pElapsed : pElapsed2;
    panel->Show();
    pElapsed->BringToFront();
    pElapsed2->BringToFront();
  }
  // A label sized again to the same text costs a text layout a step.
  const auto show = [](TLabel* ALabel, const QString& AText) {
    if (ALabel->Caption() != AText) ALabel->SetCaption(AText);
  };
  // The elapsed time reads in whole seconds: its text is made again only
  // when the second changes (a run of quick steps made it at every one).
  if (const int second = int(std::trunc(ms / 1000)); second != FShownSecond) {
    FShownSecond = second;
    const QString elapsed = FormatDuration(second);
    show(labElapsed, elapsed);
    show(labElapsed2, elapsed);
  }
  if (estimated) {
    QString left;
    if (!haveRemaining)
      left = QStringLiteral("?");
    else if (remaining >= 0)
      left = FormatDuration(int(std::trunc(remaining / 1000)));
    // A negative estimate, as when the position has passed the maximum or moved backwards, leaves
    // the text empty and the labels keep what they showed.
    if (!left.isEmpty()) {
      show(labEstimated, left);
      show(labEstimated2, left);
    }
  }
  // A step too small to move the bar by a pixel draws nothing again, and
  // the bar is drawn at most 25 times a second (a run of quick steps spent
  // most of its time repainting the window under it); the last step, which
  // fills it, always shows.
  const int w = PaintBox->Width();
  const int filled = FMax == 0 ? -1 : std::clamp(int(std::nearbyint(w * FPosition / FMax)), 0, w);
  // At a width of 370 and a maximum of 1000, position 1 is 0.37 pixel and rounds to 0, so nothing
  // is drawn; position 2 is 0.74 and rounds to 1. A draw put off by the 40 ms limit is not
  // forgotten, since FPaintedFilled changes only in PaintBoxPaint and the next step compares with
  // it again.
  if (filled == FPaintedFilled && w == FPaintedWidth) return;
  if (ms - FPaintedAt >= 40 || filled == w || w != FPaintedWidth) {
    FPaintedAt = ms;
    PaintBox->Repaint();
  }
}

void TfrmProgresBar::PaintBoxPaint(TObject*) {
  if (bCreating || FMax == 0) return;
  TCanvas& c = PaintBox->Canvas();
  const int w = PaintBox->Width(), h = PaintBox->Height();
  // Must round just as SetPosition does, because the result is stored for the comparison made
  // there.
  const int filled = std::clamp(int(std::nearbyint(w * FPosition / FMax)), 0, w);
  FPaintedFilled = filled;
  FPaintedWidth = w;
  // Rows 0 and h - 1 are left to the black frame drawn below.
  for (int y = 1; y <= h - 2; ++y) {
    // Taller bars than the gradient was drawn for bottom out at black.
    c.Pen().SetColor(MakeColor(std::max(210 - 6 * y, 0), std::max(190 - 6 * y, 0), std::max(230 - 6 * y, 0)));
    c.MoveTo(1, y);
    c.LineTo(filled, y);
  }
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(clBlack);
  c.FrameRect(Rect(0, 0, w, h));
  c.Pen().SetColor(clBlack);
  c.Brush().SetColor(clWhite);
  if (filled < w) c.Rectangle(filled, 0, w, h);
}

// The caption doubles as the button's state: ProgressFinish sets it to CaptionClose, and from then
// on a click closes the window instead of asking.
void TfrmProgresBar::btnAbortClick(TObject*) {
  if (btnAbort->Caption() == CaptionClose) {
    Close();
    return;
  }
  TWeakRef<TfrmProgresBar> self(this);
  const bool answer = MsgQuestion(ProgressAbortQuestion, true);
  // The question pumps messages: the window may be gone when it returns.
  GAbortedFlag = answer;
  if (TfrmProgresBar* w = self.Get()) w->Aborted = answer;
}

// ---------------------------------------------------------------- functions

TfrmProgresBar* ProgressWindow() { return GProgress; }
TfrmProgresBar* WaitWindow() { return GWait; }

// Replaces a progress window that is still open, so progress runs do not nest; the steps of an
// outer loop would then move the new window.
void ProgressStart(const QString& ACaption, bool AAbortable, double AStepCount) {
  FreeWindow(GProgress);
  auto* w = Make<TfrmProgresBar>(nullptr);
  GProgress = w;
  w->FStartTick = GetTickCount();
  w->FLastPosition = 0;
  w->FLastMSecDiff = 0;
  // The pair 0 and 0 gives the first estimate a starting point to measure from.
  w->FCheckPointsP.append(QStringLiteral("0"));
  w->FCheckPointsT.append(QStringLiteral("0"));
  w->SetProgressCaption(ACaption);
  w->SetStepCount(AStepCount);
  w->QuietLog = false;
  w->slLog.clear();
  w->Show();
  w->SetAbortable(AAbortable);
  // Placement reads the window's height, so it follows SetAbortable, which sets it. Normally the
  // bottom edge lands on the middle of the screen and the window is centred across: (1920 - 406) /
  // 2 = 757.
  const int sw = Screen->Width(), sh = Screen->Height();
  if (IsDevEnvironmentRunning())
    PlaceOnScreen(w, sh - w->Height() - 30, sw - w->Width() - 5);
  else
    PlaceOnScreen(w, sh / 2 - w->Height(), (sw - w->Width()) / 2);
  if (AAbortable) w->SetCursor(crArrow);
  w->Repaint();
  Pump();
}

// Pumps messages even when there is no window, so a loop that steps stays responsive either way.
void ProgressStep() {
  if (GProgress) GProgress->SetPosition(GProgress->Position() + GProgress->Step());
  Pump();
}

void ProgressFinish() {
  if (!GProgress) return;
  // Lines kept by quiet logging do not count as log text, so such a window is freed here;
  // ProgressSaveLog has to be called before this to write them.
  if (GProgress->LogHasText()) {
    ProgressShowLog();
    // Showing the log pumps messages, and the window may have gone meanwhile.
    if (!GProgress) return;
    GProgress->pButton->Show();
    GProgress->btnAbort->Font().SetStyle(fsBold);
    GProgress->btnAbort->SetCaption(CaptionClose);
    GProgress->btnAbort->SetGlyph(TBitmap());
    GProgress->Repaint();
    Pump();
  } else {
    FreeWindow(GProgress);
  }
}

bool ProgressAborted() { return GProgress ? GProgress->Aborted : GAbortedFlag; }

// Marks the run as aborted without asking the user, in the window and in the flag that remains
// after it.
void ProgressAbort() {
  if (!GProgress) return;
  GProgress->Aborted = true;
  GAbortedFlag = true;
}

// A blank text leaves its label as it was, so either line can be changed alone. ProgressCaption()
// still returns the caption set earlier, since just the label is written.
void ProgressDescribe(const QString& AFirst, const QString& ASecond) {
  if (!GProgress) return;
  if (!AFirst.trimmed().isEmpty()) GProgress->labDescr->SetCaption(AFirst);
  if (!ASecond.trimmed().isEmpty()) GProgress->labSmallDescr->SetCaption(ASecond);
  GProgress->Repaint();
  Pump();
}

// The window stays alive while hidden: steps, logging and the abort state go on working.
void ProgressHide() {
  if (GProgress) GProgress->Hide();
  Pump();
}

void ProgressShow() {
  if (!GProgress) return;
  GProgress->Show();
  GProgress->BringToFront();
  GProgress->Repaint();
  Pump();
}

void ProgressShowLog() {
  if (!GProgress) return;
  GProgress->pLOG->Show();
  // Worked out here rather than by WantedHeight, because ProgressLog calls this before its first
  // line is added and WantedHeight would still give the short form.
  GProgress->SetHeight(332 + H - (GProgress->Abortable() ? 0 : 35));
  GProgress->BorderStyle = bsSizeToolWin;
  GProgress->Repaint();
  Pump();
}

void ProgressLog(const QString& ALine) {
  if (!GProgress) return;
  // A double bar is a line break: "a||b" shows as two lines. Quiet logging keeps it as one entry
  // with the break inside, which comes out the same in a saved file.
  const QString line = QString(ALine).replace(QLatin1String("||"), QLatin1String("\n"));
  if (GProgress->QuietLog) {
    GProgress->slLog.append(line);
    return;
  }
  if (!GProgress->pLOG->Visible()) ProgressShowLog();
  // The pump above may have ended the progress.
  if (!GProgress) return;
  for (const QString& part : line.split(QLatin1Char('\n'))) GProgress->mLOG->AddLine(part);
  GProgress->Repaint();
  Pump();
}

void ProgressClearLog() {
  if (!GProgress) return;
  GProgress->mLOG->Clear();
  GProgress->Repaint();
  Pump();
}

// Lines already logged stay in the list they went to, and ProgressSaveLog writes just the list of
// the mode in force when it is called.
void ProgressSetQuietLog(bool AValue) {
  if (GProgress) GProgress->QuietLog = AValue;
}

void ProgressSaveLog(const QString& AFileName) {
  if (!GProgress) return;
  const QStringList lines = GProgress->QuietLog ? GProgress->slLog : GProgress->mLOG->Lines().ToQStringList();
  // Ends the last line with a break too; an empty log gives an empty file.
  const QString text = lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
  QFile f(AFileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0)
    throw Exception(QStringLiteral("Nie można zapisać pliku %1").arg(AFileName));
  f.close();
  MsgInfo(ProgressLogSavedText + QStringLiteral(": ") + AFileName);
}

// Reuses an open wait window, unlike ProgressStart. Calls are not counted, so a single WaitEnd
// closes it however many starts came before.
void WaitStart(const QString& ACaption) {
  if (!GWait) GWait = Make<TfrmProgresBar>(nullptr);
  Screen->SetCursor(crHourGlass);
  TfrmProgresBar* w = GWait;
  w->pLOG->Hide();
  w->labSmallDescr->Hide();
  // The log is cleared on the next line, so WantedHeight could still see old text here and give
  // the tall form.
  w->SetHeight((w->Abortable() ? 166 : 131) + H);
  w->mLOG->Clear();
  w->SetProgressCaption(ACaption);
  w->SetKind(kWaitWnd);
  w->Show();
  PlaceOnScreen(w, Screen->Height() / 2 - w->Height() - 120, (Screen->Width() - w->Width()) / 2);
  w->Repaint();
  Pump();
}

// Sets the default cursor rather than the one in use before WaitStart.
void WaitEnd() {
  if (!GWait) return;
  Screen->SetCursor(crDefault);
  FreeWindow(GWait);
}
