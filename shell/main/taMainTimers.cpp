// The main window's timers and the server's notices: the transfer rate, the
// message polling while the user works, the workstation lock, the restart
// countdown, and the reactions to a system update or a changed server
// configuration.
#include "shell/main/taMain.h"

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/monit/Tools.Notify.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/Logger.Factory.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/sys/Shell.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "security/taDBAccess.h"
#include "security/taPasswordLockApp.h"
#include "security/taUser.h"
#include "shell/settings/taSettings.h"
#include "shell/startup/taProgram.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// A poll is made only while the user's last own request is younger than this.
constexpr qint64 IdleSpanMs = 3 * 60 * 1000;

// Milliseconds are kept because one poll's upper bound is the next poll's lower bound. In this
// format "nn" stands for minutes and "mm" for the month.
QString DateTimeLiteral(TDateTime AValue) {
  return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), AValue);
}

// The end the server asked for: the information, then the link's fatal exit
// without a message of its own.
[[noreturn]] void EndForSystemUpdate() {
  MsgInfo(QStringLiteral("Trwa aktualizacja systemu.||[b]Nastąpi wyjście z programu![/b]"));
  // The exit code is recorded before the link is ended, as RunLoginAndMainWindow returns it.
  // Abort() leaves by an exception, so the function does not return even if FatalNoConnection
  // does.
  RequestProgramEnd(TExitCode::Fatal);
  AP::FatalNoConnection(false);
  Abort();
}

}  // namespace

bool ParseTimeToRestart(const QString& AText, int& ASeconds) {
  // The digit limits keep the results within int: at most 999999999 as plain seconds, and 99999
  // hours is about 360 million seconds. "90" gives 90, "1:05" gives 3900 and "1:02:03" gives 3723,
  // while "1:75" is refused. ASeconds is written only on success.
  static const QRegularExpression seconds(QStringLiteral("^\\d{1,9}$"));
  static const QRegularExpression clock(QStringLiteral("^(\\d{1,5}):(\\d{1,2})(?::(\\d{1,2}))?$"));
  const QString text = AText.trimmed();
  if (seconds.match(text).hasMatch()) {
    ASeconds = text.toInt();
    return true;
  }
  const QRegularExpressionMatch m = clock.match(text);
  if (!m.hasMatch()) return false;
  const int minutes = m.captured(2).toInt(), secs = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
  if (minutes > 59 || secs > 59) return false;
  ASeconds = m.captured(1).toInt() * 3600 + minutes * 60 + secs;
  return true;
}

QString RestartTimeText(int ASeconds) {
  // A negative time shows as 00:00:00. Two digits are the minimum width, not a limit: 90061 gives
  // 25:01:01, and 100 hours take three digits.
  const int s = qMax(0, ASeconds);
  return QStringLiteral("%1:%2:%3")
      .arg(s / 3600, 2, 10, QLatin1Char('0'))
      .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(s % 60, 2, 10, QLatin1Char('0'));
}

void TfrmMain::Beep(int AMs) {
  if (!SoundNotify) return;
  // The hook gets a tone of 1000 Hz and the length; the system beep takes no length. The leading
  // :: is needed because the plain name finds this method.
  if (BeepHook)
    BeepHook(1000, AMs);
  else
    ::Beep();
}

// ---------------------------------------------------------------- transfer rate

void TfrmMain::TimerCountBPSTimer() {
  // The difference is the bytes moved since the last tick, so it reads as a rate per second only
  // with a one-second interval. 9999 shows as "9999 B/s", 10240 as "10.00 KB/s" with the local
  // decimal separator.
  const qint64 sum = AP::BytesSent + AP::BytesReceived;
  const double x = double(sum - FLastBytes);
  QString text = x >= 10000 ? QString::asprintf("%.2f KB/s", x / 1024) : QString::asprintf("%.0f B/s", x);
  text.replace(u'.', FormatSettings().DecimalSeparator);
  StatusBar->Panels(2)->SetText(text);
  // A tick without traffic sets the counters back to zero. FLastBytes must be taken after that, or
  // the next difference would be negative.
  if (x <= 0) AP::BytesSent = AP::BytesReceived = 0;
  FLastBytes = AP::BytesSent + AP::BytesReceived;
}

// ---------------------------------------------------------------- messages

int TfrmMain::CheckNewMessages(const QString& AUser, TDateTime ASince, TDateTime AUntil) {
  bool ok = false;
  // The user code must be a whole number, and only the parsed number enters the SQL text.
  const int user = AUser.trimmed().toInt(&ok);
  if (!ok) return -1;
  QString where = QStringLiteral("STATUS=1 AND USER_TYPE=4 AND USER_ID=%1 AND CHANGE_TIME>'%2'").arg(user).arg(DateTimeLiteral(ASince));
  // The lower bound is exclusive and the upper one inclusive, so polls that follow each other do
  // not count a message on the boundary twice. A negative AUntil leaves the range open at the top.
  if (AUntil.Value() >= 0) where += QStringLiteral(" AND CHANGE_TIME<='%1'").arg(DateTimeLiteral(AUntil));
  try {
    return SQL::Count(QStringLiteral("ID"), QStringLiteral("G_MESSAGE_STATUS"), where);
  } catch (const Exception&) {
    return -1;
  }
}

void TfrmMain::UpdateMessageCounter() {
  MessageCheckInfo = QStringLiteral("Nowych wiadomości: ") + QString::number(NewMessageCount);
  TNotify::StatusBar(MessageCheckInfo);
  if (labMsgCount) labMsgCount->SetCaption(QString::number(NewMessageCount));
  if (btnCheckMsg) btnCheckMsg->SetEnabled(NewMessageCount > 0);
}

void TfrmMain::TimerCheckMessagesTimer() {
  // 1, 2: an idle workstation (or no server time) is not polled.
  const TDateTime t1 = AP::Session().GetServerTime();
  // Date values count days, hence the factor of 86400000 ms. A last request 150 s ago allows the
  // poll, one exactly 180 s ago does not. FLastCheck stays as it is on this return, so the next
  // poll also covers the skipped time.
  if (t1.Value() < 0 || qRound64((t1.Value() - AP::LastRequestTime.Value()) * 86400000.0) >= IdleSpanMs) return;
  // 3, 4: the messages changed up to the time asked first, so one arriving
  // meanwhile is counted on the next tick.
  const int n = CheckNewMessages(CurrentUser().sUserCode, TDateTime(FLastCheck), t1);
  // Moved on before the alert, so a tick that comes while the alert is open does not count the
  // same messages again.
  FLastCheck = t1.Value();
  if (n > 0) {
    NewMessageCount += n;
    UpdateMessageCounter();
    if (btnCheckMsg) btnCheckMsg->SetEnabled(true);
    // The action holds a plain pointer to this window, so the alert must not call it after the
    // window is destroyed.
    const auto show = [this] { acEwdMessagesExecute(); };
    if (NewMessageAlertHook)
      NewMessageAlertHook(NewMessageCount, show);
    else
      MsgInfo(NewMessageCount == 1 ? QStringLiteral("Masz 1 nową wiadomość!")
                                   : QStringLiteral("Masz %1 nowe wiadomości!").arg(NewMessageCount));
  } else {
    UpdateMessageCounter();
  }
  StatusBar->Invalidate();
}

// ---------------------------------------------------------------- lock

void TfrmMain::acConfPasswordLockAppExecute() {
  AutoLockApp_IdleTime = 0;
  if (FIdleLock) FIdleLock->Lock();
  // Reset again after Lock() returns, so idle time counted meanwhile does not lead straight to
  // another lock.
  AutoLockApp_IdleTime = 0;
}

// ---------------------------------------------------------------- notices

void TfrmMain::Notify(TUpdateType AUpdateType) {
  switch (AUpdateType) {
    case TUpdateType::utNotify: {
      // During a countdown a repeated notice is ignored here; TimerCloseAppTimer reads the newly
      // announced time itself.
      if (TimerCloseApp->Enabled()) return;
      const QString announced = AP::Session().TimeToRestart();
      int seconds = 0;
      if (!ParseTimeToRestart(announced, seconds)) {
        GetLogger(QStringLiteral("TarvoLog"))
            .Error(QStringLiteral("Nieczytelny czas do restartu serwera: \"%1\"").arg(announced),
                   QStringLiteral("TfrmMain"));
        return;
      }
      MsgInfo(QStringLiteral("[b][red]UWAGA:[/red][/b] Włączono aktualizację systemu Tarvo.||"
                             "System zostanie zamknięty za: [b]%1[/b]")
                  .arg(RestartTimeText(seconds)));
      FCloseAppTicks = 0;
      // Set before the timer is enabled, since the first tick falls back on this value when the
      // session's text cannot be read.
      FRestartLeft = seconds;
      TimerCloseApp->SetEnabled(true);
      return;
    }
    // Needs no break: EndForSystemUpdate does not return, so control cannot run into the restart
    // below.
    case TUpdateType::utSystemUpdate: EndForSystemUpdate();
    case TUpdateType::utTimestampChange: {
      MsgInfo(QStringLiteral("Wykryto zmianę konfiguracji serwera||[b]Nastąpi restart programu![/b]"));
      // The new process reads the same workstation ini file.
      QStringList arguments;
      const QString ini = TASettings() && TASettings()->Params ? TASettings()->Params->Values(QStringLiteral("-ini"))
                                                                : QString();
      if (!ini.isEmpty()) arguments << QStringLiteral("-ini") << ini;
      const QString program = QCoreApplication::applicationFilePath();
      if (RestartProgramHook)
        RestartProgramHook(program, arguments);
      else
        StartProgram(program, arguments);
      // The new process is started first, because the calls from here on end this one. Abort()
      // also keeps control from reaching the next case.
      RequestProgramEnd(TExitCode::Restart);
      AP::FatalNoConnection(false);
      Abort();
    }
    default: return;
  }
}

// Each counting tick writes the reduced time back to the session as text, so the next tick reads
// its own number unless the server has replaced it. From 12 the label shows 00:00:11 and the
// session holds "11".
void TfrmMain::TimerCloseAppTimer() {
  labCloseAppCaption->SetCaption(QStringLiteral("Wyjście z programu za:"));
  labCloseAppCaption->SetVisible(true);
  // A newer announcement sets the time; a reply without one (the link then
  // holds an empty text) leaves the countdown running.
  int seconds = FRestartLeft;
  if (!ParseTimeToRestart(AP::Session().TimeToRestart(), seconds)) seconds = FRestartLeft;
  // The label's text decides the end: zero stays visible for one tick, and the following tick
  // closes the program. An announced "2" shows 1, then 0, then ends. The label must therefore not
  // hold this text before the countdown starts.
  if (labCloseAppTime->Caption() != QLatin1String("00:00:00")) {
    const int t = qMax(0, seconds - 1);
    FRestartLeft = t;
    AP::Session().SetTimeToRestart(QString::number(t));
    ++FCloseAppTicks;
    if (t < 10) {
      labCloseAppCaption->Font().SetColor(clRed);
      labCloseAppTime->Font().SetColor(clRed);
      // Shown on even ticks only, which makes the last seconds blink; the other branch makes the
      // label visible again if a newer announcement lengthens the time.
      labCloseAppTime->SetVisible(FCloseAppTicks % 2 == 0);
      Beep(100);
    } else {
      labCloseAppTime->SetVisible(true);
    }
    labCloseAppTime->SetCaption(RestartTimeText(t));
    return;
  }
  // Stopped first, because the message box that follows could let further ticks in and start the
  // ending again.
  TimerCloseApp->SetEnabled(false);
  Beep(1000);
  EndForSystemUpdate();
}

// ---------------------------------------------------------------- configuration

void TfrmMain::ReloadConfig() {
  const TCursor mainCursor = Cursor();
  const TCursor screenCursor = Screen ? Screen->Cursor() : crDefault;
  SetCursor(crHourGlass);
  if (Screen) Screen->SetCursor(crHourGlass);
  // The destructor puts both cursors back on every way out, including an exception from the Load()
  // at the end.
  struct TRestore {
    TfrmMain* Main;
    TCursor MainCursor, ScreenCursor;
    ~TRestore() {
      Main->SetCursor(MainCursor);
      if (Screen) Screen->SetCursor(ScreenCursor);
    }
  } restore{this, mainCursor, screenCursor};
  try {
    for (int i = 0; Screen && i < Screen->FormCount(); ++i) {
      auto* form = dynamic_cast<TLigForm*>(Screen->Forms(i));
      // This window is skipped because calling its ReloadConfig here would recurse without end.
      if (!form || form == this) continue;
      const TCursor own = form->Cursor();
      form->SetCursor(crHourGlass);
      // Restores the window's cursor at the end of each pass, also after an exception. The window
      // must therefore still exist when its ReloadConfig returns.
      struct TFormCursor {
        TLigForm* Form;
        TCursor Own;
        ~TFormCursor() { Form->SetCursor(Own); }
      } formCursor{form, own};
      form->ReloadConfig();
    }
  } catch (const Exception&) {
    MsgError(QStringLiteral("(TfrmMain.ReloadConfig) Błąd podczas ponownego odczytu konfiguracji Tarvo !"));
  }
  DBAccessCUBE().Load();
}
