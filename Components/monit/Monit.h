#pragma once
// The message box TfrmMonit and the message functions built on it: error,
// warning, information, question and confirmation boxes, their conditional
// forms, forms the user can silence for the rest of the run, and prompts
// for one value. Every box is modal, stays on top and sizes itself to its
// message (markup and "||" line breaks). No function raises to its caller.
//
// The one-argument MsgError, MsgWarning, MsgInfo, MsgQuestion and ErrorIgn
// of the message seam reach the box once InstallMonitMessages has run.

#include <QString>
#include <QStringList>
#include <memory>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigDateTimeFilter.h"
#include "Components/edits/LigEdit.h"
#include "Components/controls/LigForm.h"
#include "Components/grids/LigMemo.h"
#include "Components/controls/LigMessages.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/edits/LigSpeedButton.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/core/DateTime.h"

enum TMonitType { motError, motWarning, motQuestion, motConfirmation, motInfo, motAbortRetry };

// Parameters handed to a box; none are defined yet.
class TMonitParams {
public:
  virtual ~TMonitParams() = default;
  virtual void Assign(const TMonitParams* ASource) {}
};

// The shared captions of the boxes and other windows.
extern const QString CaptionOK, CaptionYes, CaptionNo, CaptionYesPlain, CaptionNoPlain, CaptionPrint, CaptionSave,
    CaptionClose, CaptionCancel, CaptionRetry, CaptionAbort, CaptionSameAnswer, CaptionIgnoreNext, HintCopyMessage,
    TitleError, TitleWarning, TitleInfo, TitleQuestion, TitleConfirmation;

// The height the layer counts for a window's system caption.
constexpr int SystemCaptionHeight = 23;

class TfrmMonit : public TLigForm {
public:
  explicit TfrmMonit(TComponent* AOwner);
  ~TfrmMonit() override;
  QString ClassName() const override { return QStringLiteral("TfrmMonit"); }

  using TLigForm::ShowModal;
  // Prepares the box for the text and kind and shows it modally.
  int ShowModal(const QString& AText, TMonitType AKind);
  TMonitType MonitType() const { return FMonitType; }
  // A value prompt: Yes reads "OK" and No "Anuluj".
  bool ValuePrompt = false;
  // The height the text needs by the measuring rule, before the limit.
  int MeasuredTextHeight() const { return FMeasuredTextHeight; }
  // The message area scrolls: the text is taller than the box allows.
  bool MessageScrolls() const;
  void btnClipbrdClick(TObject* Sender);

  std::unique_ptr<TMonitParams> MonitParams;

  TLigPanel *pMain, *pHeader, *pIcons, *pMessage, *pValues, *pButtons;
  TLigSpeedButton *btnClose2, *btnClipbrd;
  TImage *iError, *iQuestion, *iInfo, *iWarning;
  TScrollBox* pReachEdit;
  TRichEdit* RichEdit;
  TLigEdit* eValue;
  TLigCheckBox* chbIgnore;
  TLigRadioButton *rbOption1, *rbOption2;
  TLigDateTimeFilter* DateAndHour;
  TLigMemo* mValue;
  // Part of the layout, never shown.
  TLigDatePicker* DatePicker;
  TLigBitBtn *bbtnYes, *bbtnAbort, *bbtnOK, *bbtnNo, *bbtnRetry, *bbtnCancel;

protected:
  void DoShow() override;
  void Paint() override;

private:
  void Build();
  void FocusSafely(TLigCustomFocusable* AControl);
  void FocusNegative();
  TMonitType FMonitType = motError;
  bool FFirstPaint = true;
  int FMeasuredTextHeight = 0;
};

// The modal result; -1 for an empty text (nothing shown) or a failure.
int MsgMonit(const QString& AText, TMonitType AKind, TMonitParams* AParams = nullptr, int ATag = 0);
// With ADefaultYes false the box opens with the focus on No.
bool MsgQuestion(const QString& AText, bool ADefaultYes);
// Yes (6), No (7), Cancel (2), or Abort (3) when closed by the header button.
int MsgConfirmation(const QString& AText);
bool ErrorIf(bool ACondition, const QString& AText);
bool WarningIf(bool ACondition, const QString& AText);
bool InfoIf(bool ACondition, const QString& AText);

// Boxes the user can silence by ticking the check box: true when ticked;
// false, with nothing shown, for a key already silenced.
bool WarningIgn(const QString& AKey, const QString& AText);
// ErrorIgn with its answer (LigMessages' ErrorIgn drops it).
bool ErrorIgnEx(const QString& AKey, const QString& AText);
// A question whose answer can be remembered for the key.
bool QuestionIgn(const QString& AKey, const QString& AText);
// Drops the keys without "!"; RemoveIgnoredMessage drops one key and its
// remembered answers.
void ClearIgnoredMessages();
void RemoveIgnoredMessage(const QString& AKey);
const QStringList& IgnoredMessages();
const QStringList& LastPromptValues();

// A one-line text prompt; the last confirmed value of the same prompt is
// offered when no default is given. Cancel gives an empty value and false.
bool GetValue(QString& AValue, const QString& APrompt, const QString& ADefault = QString(),
              TEditCharCase ACharCase = ecNormal, TEditDataType ADataType = edtString, int AWidth = 100,
              int AMaxLength = 0, QChar APasswordChar = QChar());
// A multi-line text prompt; remembers and cancels as GetValue. Enter answers
// OK instead of breaking the line.
bool GetValueMemo(QString& AValue, const QString& APrompt, const QString& ADefault = QString(), int AMaxLength = 0);
// A date with an hour, preset with AInitial: the picked "yyyy-mm-dd hh:mm"
// ("NULL" when the user cleared the date); empty and false when cancelled.
bool GetValueDateAndHour(QString& AValue, const QString& APrompt, TDateTime AInitial);
// A choice between two options: 0 or 1; -1 and false when cancelled.
bool GetValueChoice(int& AChoice, const QString& APrompt, const QString& AOption1, const QString& AOption2);

// Makes the box the voice of the message seam (platform/core/Messages.h),
// through which every layer reports: the library's message functions, the
// server link and its wait window, the foundation tools, the string routines'
// error box; and of the application's error dialog.
void InstallMonitMessages();
