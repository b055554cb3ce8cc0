#pragma once
// The progress window of long operations (a bar, two description lines,
// elapsed and remaining time, an Abort button that asks first, a log that
// can stay on screen afterwards) and the wait window of short waits. Both
// are driven by global functions; every update lets the application
// process its pending messages, so the windows repaint and Abort can be
// clicked while the caller's loop runs.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigMemo.h"
#include "Components/controls/LigPanel.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

enum TPBKind { kProgresWnd, kWaitWnd };

extern const QString ProgressWaitCaption, ProgressSecondsWord, ProgressLogSavedText, ProgressAbortQuestion,
    ProgressElapsedLabel, ProgressRemainingLabel;

class TfrmProgresBar : public TForm {
public:
  explicit TfrmProgresBar(TComponent* AOwner);
  ~TfrmProgresBar() override;
  QString ClassName() const override { return QStringLiteral("TfrmProgresBar"); }

  const QString& ProgressCaption() const { return FProgressCaption; }
  void SetProgressCaption(const QString& AValue);
  double Max() const { return FMax; }
  void SetMax(double AValue);
  double Step() const { return FStep; }
  void SetStep(double AValue) { FStep = AValue; }
  double Position() const { return FPosition; }
  // The position update: the bar, the elapsed time and the estimate.
  void SetPosition(double AValue);
  TPBKind Kind() const { return FKind; }
  void SetKind(TPBKind AValue);
  bool Abortable() const { return FAbortable; }
  void SetAbortable(bool AValue);
  void SetStepCount(double ACount);
  // The window height for the current abortable and log state.
  int WantedHeight() const;
  bool LogHasText() const;
  void btnAbortClick(TObject* Sender);
  void PaintBoxPaint(TObject* Sender);

  bool bCreating = false;
  bool Aborted = false;
  QStringList slLog;
  bool QuietLog = false;
  // Milliseconds of the monotonic clock when the progress started.
  std::uint64_t FStartTick = 0;

  TLigPanel *MainPanel, *pProgress, *pElapsed2, *pLOG, *pButton, *pElapsed;
  TPaintBox* PaintBox;
  TLabel *labDescr, *labSmallDescr, *labEla, *labElapsed2, *labLeft, *labEstimated2, *labEla2, *labElapsed, *labLeft2,
      *labEstimated;
  TImage* Image;
  TShape* Shape;
  TLigMemo* mLOG;
  TLigBitBtn* btnAbort;

protected:
  double FLastPosition = 0;
  double FLastMSecDiff = 0;
  QStringList FCheckPointsP, FCheckPointsT;

private:
  friend void ProgressStart(const QString&, bool, double);
  QString FProgressCaption;
  double FMax = 100;
  double FStep = 10;
  double FPosition = 0;
  int FPaintedFilled = -1, FPaintedWidth = -1;  // what the bar last showed
  double FPaintedAt = -1e9;                      // when it was last drawn for a step (ms from the start)
  int FShownSecond = -1;                         // the elapsed second the labels show
  TPBKind FKind = kProgresWnd;
  bool FAbortable = false;
};

// "1:05:09", "5:09" or "09 sek.".
QString FormatDuration(int ASeconds);

// The current windows, or null.
TfrmProgresBar* ProgressWindow();
TfrmProgresBar* WaitWindow();

void ProgressStart(const QString& ACaption, bool AAbortable, double AStepCount);
void ProgressStep();
void ProgressFinish();
bool ProgressAborted();
void ProgressAbort();
void ProgressDescribe(const QString& AFirst, const QString& ASecond);
void ProgressHide();
void ProgressShow();
void ProgressLog(const QString& ALine);
void ProgressShowLog();
void ProgressClearLog();
void ProgressSetQuietLog(bool AValue);
// Writes the log (the quiet one when quiet logging is on) as UTF-8; a file
// that cannot be written raises an Exception naming it.
void ProgressSaveLog(const QString& AFileName);
void WaitStart(const QString& ACaption);
void WaitEnd();
