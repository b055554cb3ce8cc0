#include "foundation/link/DbAP.h"

#include "foundation/link/DbAP_Frame.h"
#include "foundation/utils/Logger.Factory.h"
#include "foundation/tools/Tools.Debug.h"
#include "platform/core/CodePages.h"
#include "platform/net/TlsSocket.h"

#include "platform/core/IniFiles.h"
#include "platform/core/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringMatcher>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

// ---------------------------------------------------------------------------
// Services of the later layers: defaults

void IAPApplication::ProcessMessages() { QCoreApplication::processEvents(); }

bool IAPSession::ValidBool(const QString& AValue) const {
  return AValue == CharTrue() || AValue == CharFalse();
}

bool IAPSession::Char2Bool(const QString& AValue) const { return AValue == CharTrue(); }

void IAPSession::RollBack() {
  AP::InTransaction = false;
  QString reply;
  AP::SQLSend(QString(), QStringLiteral("05"), nullptr, QString(), 0, 1, false, reply);
}

TDateTime IAPSession::GetServerTime() {
  QString reply;
  AP::SQLSend(QString(), QStringLiteral("42"), nullptr, QString(), 75000, 1, true, reply);
  reply = reply.trimmed();
  if (!AP::IsResultOK(reply)) return TDateTime(-1);
  QString field;
  AP::CutFirstField(reply, field);
  return StrToDateTimeDef(field.trimmed(), TDateTime());
}

// ---------------------------------------------------------------------------
// Wait indicator

TWaitForAPThread::TWaitForAPThread() {
  FWaitAnimateTimer.setInterval(150);
  QObject::connect(&FWaitAnimateTimer, &QTimer::timeout, [this] { DoTimer(); });
}

void TWaitForAPThread::Enable() {
  FWaitAnimateTimer.start();
  FCounter = 1;
  if (OnAnimTimer) OnAnimTimer();
}

void TWaitForAPThread::Disable() {
  FWaitAnimateTimer.stop();
  FCounter = 2;
  if (OnAnimTimer) OnAnimTimer();
}

void TWaitForAPThread::DoTimer() {
  ++FCounter;
  if (OnAnimTimer) OnAnimTimer();
}

// ---------------------------------------------------------------------------
// Link state

namespace {

// The reply bytes without the filler marks, removed left to right as they
// come, as from the text they decode to (the marks are plain ASCII, and no
// other byte decodes to their characters). Most replies have none: then the
// bytes are only searched, not copied. The search goes by the rare "~", not
// by the "{" that every field separator holds. ARemoved: the marks taken out.
QByteArray WithoutFiller(const QByteArray& ABytes, qsizetype& ARemoved) {
  const char* const begin = ABytes.constData();
  const char* const end = begin + ABytes.size();
  auto next = [&](const char* AFrom) -> const char* {
    for (const char* p = AFrom; p < end;) {
      const auto* t = static_cast<const char*>(std::memchr(p, '~', size_t(end - p)));
      if (!t) break;
      if (t > begin && t + 1 < end && t[-1] == '{' && t[1] == '}') return t - 1;
      p = t + 1;
    }
    return nullptr;
  };
  ARemoved = 0;
  const char* at = next(begin + (begin < end ? 1 : 0));
  if (!at) return ABytes;
  QByteArray out;
  out.reserve(ABytes.size());
  const char* from = begin;
  for (; at; at = next(from + 1)) {
    out.append(from, qsizetype(at - from));
    from = at + 3;
    ++ARemoved;
  }
  out.append(from, qsizetype(end - from));
  return out;
}

using namespace TlsErrors;

const QString KField = APTokens::Field;
const QString KRow = APTokens::Row;

int gPending = 0;

// The process-wide instance of a link part, made on first use.
template <class T>
std::shared_ptr<T>& Instance() {
  static std::shared_ptr<T> instance = std::make_shared<T>();
  return instance;
}

std::shared_ptr<TTLSSocket>& SocketRef() { return Instance<TTLSSocket>(); }
std::shared_ptr<IAPApplication>& ApplicationRef() { return Instance<IAPApplication>(); }
std::shared_ptr<IAPSession>& SessionRef() { return Instance<IAPSession>(); }

// Counts one request inside SQLSend for as long as it lives.
struct TPendingGuard {
  TPendingGuard() { ++gPending; }
  ~TPendingGuard() { --gPending; }
};
// The re-login of a reconnect: the requests that AP::Connect makes itself pass
// the one-request guard of the interrupted request. A request started from the
// event loop meanwhile (a timer tick, a posted event, a click in a modal box)
// does not: the permit holds only at the count and event-loop level at which
// it was given, and never while the link pumps events.
int gReloginPending = 0;  // the count of the interrupted request; 0: no re-login runs
int gReloginLoopLevel = 0;
int gPumping = 0;

struct TReloginPermit {
  int SavedPending = gReloginPending;
  int SavedLoopLevel = gReloginLoopLevel;
  TReloginPermit() {
    gReloginPending = gPending;
    gReloginLoopLevel = QThread::currentThread()->loopLevel();
  }
  ~TReloginPermit() {
    gReloginPending = SavedPending;
    gReloginLoopLevel = SavedLoopLevel;
  }
};

// Whether a new request may start now.
bool GuardOpen() {
  if (gPending == 0) return true;
  return gPending == gReloginPending && gPumping == 0 && QThread::currentThread()->loopLevel() == gReloginLoopLevel;
}

// Handles pending events; what they start is no re-login.
void PumpEvents() {
  struct TPumping {
    TPumping() { ++gPumping; }
    ~TPumping() { --gPumping; }
  } pumping;
  AP::Application().ProcessMessages();
}

struct TIndicatorGuard {
  TIndicatorGuard() { AP::WaitIndicator().Enable(); }
  ~TIndicatorGuard() { AP::WaitIndicator().Disable(); }
};

// Lines of the link go to logger "TarvoLog" under the link's class name; the
// logger masks the secrets it can recognise in any line.
void Log(TLogLevel ALevel, const QString& AText) {
  GetLogger(QStringLiteral("TarvoLog")).Log(ALevel, AText, QStringLiteral("RizER"));
}

// Up to the first "{#}" (the whole text when there is none).
QString FirstHashField(const QString& AReply) {
  const qsizetype at = AReply.indexOf(KField);
  return at < 0 ? AReply : AReply.left(at);
}

bool IsSuccessWord(const QString& AWord) {
  const QString w = AWord.trimmed();
  return w == QLatin1String("OK") || w == QLatin1String("{-}") || w == QLatin1String("WARNING");
}

// Statements that name a column holding a secret: the values in their replies
// never reach the log (the logger cannot tell such a reply from any other).
bool NamesSecret(const QString& AStatement) {
  static const QRegularExpression secret(QStringLiteral("PASS|TICKET|SECRET"),
                                         QRegularExpression::CaseInsensitiveOption);
  return secret.match(AStatement).hasMatch();
}

QString QueryForLog(const QString& ACode, const QString& ABody) {
  QString body = ABody;
  if (ACode == QLatin1String("01") || ACode == QLatin1String("37")) AP::MaskFields(body, {2}, QStringLiteral("***"));
  // A mail's text and HTML bodies: a password mail carries the new password.
  // An empty body (the later batches of one mail) stays empty.
  if (ACode == QLatin1String("59")) {
    QStringList parts = body.split(KField);
    for (int i : {3, 4})
      if (i < parts.size() && !parts[i].isEmpty()) parts[i] = QStringLiteral("***");
    body = parts.join(KField);
  }
  // The mail account's password written by the administrator's settings.
  static const QRegularExpression mailPass(QStringLiteral("(MAILPASS\\s*=\\s*)'(?:[^']|'')*'"),
                                           QRegularExpression::CaseInsensitiveOption);
  if (ACode == QLatin1String("02")) body.replace(mailPass, QStringLiteral("\\1'***'"));
  return body;
}

QString ReplyForLog(const QString& ACode, const QString& ABody, const QString& AReply) {
  if (ACode == QLatin1String("02") && NamesSecret(ABody)) {
    const QString word = FirstHashField(AReply);
    return word == AReply ? AReply : word + KField + QStringLiteral("***");
  }
  return AReply;
}

bool IsFileReplyCode(const QString& ACode) {
  return ACode == QLatin1String("34") || ACode == QLatin1String("44");
}

// A server that drops the connection on a request each time it is resent
// would have it sent again for ever: after a few restores it fails instead.
const QString KConnectionDropsRequest = QStringLiteral(
    "Serwer ponownie przerwał połączenie w odpowiedzi na to zapytanie.||"
    "Zapytanie nie zostanie wysłane kolejny raz; połączenie zostanie przywrócone przy następnym zapytaniu.");
constexpr int KMaxRestoresPerRequest = 2;

const QString KLostTransaction = QStringLiteral(
    "Połączenie z serwerem zostało przerwane w trakcie transakcji.||"
    "Transakcja została wycofana przez serwer; zapytanie nie zostało wykonane.");

const QString KCommitOutcomeUnknown = QStringLiteral(
    "Połączenie z serwerem zostało przerwane w trakcie zatwierdzania transakcji.||"
    "Nie wiadomo, czy transakcja została zapisana. Przed ponownym wykonaniem operacji "
    "sprawdź dane w systemie.");

}  // namespace

int AP::PendingRequests() { return gPending; }

TObservable& AP::Observable() {
  static TObservable* observable = new TObservable;
  return *observable;
}

TWaitForAPThread& AP::WaitIndicator() {
  static TWaitForAPThread* indicator = new TWaitForAPThread;
  return *indicator;
}

TTLSSocket* AP::SocketAP() { return SocketRef().get(); }
void AP::CreateSocket() { SocketRef() = std::make_shared<TTLSSocket>(); }
void AP::FreeSocket() { SocketRef().reset(); }

void AP::SetApplication(std::shared_ptr<IAPApplication> AApplication) {
  ApplicationRef() = AApplication ? AApplication : std::make_shared<IAPApplication>();
}
void AP::SetSession(std::shared_ptr<IAPSession> ASession) {
  SessionRef() = ASession ? ASession : std::make_shared<IAPSession>();
}
IAPApplication& AP::Application() { return *ApplicationRef(); }
IAPSession& AP::Session() { return *SessionRef(); }

void AP::ReadCAFileSetting(const TIniFile& AIni) {
  const QString path = AIni.ReadString(QStringLiteral("HOST"), QStringLiteral("CAFILE"), QString()).trimmed();
  if (path.isEmpty() || QDir::isAbsolutePath(path)) {
    CAFile = path;
    return;
  }
  CAFile = QFileInfo(AIni.FileName()).absoluteDir().filePath(path);
}

void AP::Reset() {
  Host = QStringLiteral("127.0.0.1");
  Port = QStringLiteral("1100");
  Timeout = 2000;
  CAFile.clear();
  LogQueries = LogResponses = false;
  InTransaction = TransactionLost = Terminating = BypassDataRights = false;
  ReportErrors = true;
  OnRequestFilter = {};
  OnConnectProgress = {};
  ServerTimeStamp = QStringLiteral("0");
  LastRequestTime = TDateTime();
  BytesSent = BytesReceived = 0;
  gPending = gReloginPending = gReloginLoopLevel = gPumping = 0;
  RequestStream.clear();
  ReplyStream.clear();
  ReplyTextStream.clear();
  CreateSocket();
  SetApplication(nullptr);
  SetSession(nullptr);
}

// ---------------------------------------------------------------------------
// Connecting

namespace {

// One connection attempt: its own socket and its own status, shared with the
// two threads of the attempt and with nothing else.
struct TAttempt {
  std::mutex M;
  std::condition_variable CV;
  TConnectionStatus Status = TConnectionStatus::csDisconnected;
  bool Stop = false;
  std::shared_ptr<TTLSSocket> Socket = std::make_shared<TTLSSocket>();

  void Set(TConnectionStatus AStatus, bool AOnlyWhenUnset) {
    std::lock_guard<std::mutex> lock(M);
    if (AOnlyWhenUnset && Status != TConnectionStatus::csDisconnected) return;
    Status = AStatus;
    CV.notify_all();
  }
  // Sleeps up to AMs; false when the attempt was stopped meanwhile.
  bool Sleep(int AMs) {
    std::unique_lock<std::mutex> lock(M);
    return !CV.wait_for(lock, std::chrono::milliseconds(AMs), [this] { return Stop; });
  }
  bool Stopped() {
    std::lock_guard<std::mutex> lock(M);
    return Stop;
  }
};

void ConnectThreadExecute(std::shared_ptr<TAttempt> AAttempt, QString AHost, QString APort, int ATimeout) {
  try {
    for (int tries = 0; tries < 6;) {
      if (AAttempt->Stopped()) return;
      try {
        if (!AAttempt->Socket->Connected()) {
          AAttempt->Socket->SetTimeout(ATimeout);
          AAttempt->Socket->Connect(AHost, APort);
        }
        AAttempt->Set(TConnectionStatus::csConnected, false);
        return;
      } catch (const ESocketError&) {
        AAttempt->Socket->Close();
        ++tries;
        if (tries < 6 && !AAttempt->Sleep(2000)) return;
      }
    }
    AAttempt->Set(TConnectionStatus::csNoDLL, false);
  } catch (...) {
    AAttempt->Set(TConnectionStatus::csNoAP, true);
  }
}

void TimeoutThreadExecute(std::shared_ptr<TAttempt> AAttempt, int ATimeout) {
  if (AAttempt->Sleep(ATimeout)) AAttempt->Set(TConnectionStatus::csOverload, true);
}

// Runs the connect and time-out threads of one attempt; on success the
// attempt's socket becomes the link's.
TConnectionStatus RunConnectThreads(int ATimeout) {
  auto attempt = std::make_shared<TAttempt>();
  attempt->Socket->SetCAFile(AP::CAFile);
  const int timeout = AP::Timeout > 0 ? AP::Timeout : 2000;
  std::thread(ConnectThreadExecute, attempt, AP::Host, AP::Port, timeout).detach();
  std::thread(TimeoutThreadExecute, attempt, ATimeout > 0 ? ATimeout : 1).detach();
  TConnectionStatus status;
  {
    std::unique_lock<std::mutex> lock(attempt->M);
    attempt->CV.wait(lock, [&] { return attempt->Status != TConnectionStatus::csDisconnected; });
    status = attempt->Status;
    attempt->Stop = true;
    attempt->CV.notify_all();
  }
  if (status == TConnectionStatus::csConnected) SocketRef() = attempt->Socket;
  return status;
}

TConnectionStatus TryConnect() {
  try {
    TConnectionStatus status = RunConnectThreads(1000);
    if (status != TConnectionStatus::csConnected) {
      if (AP::SocketAP()) AP::SocketAP()->Close();
      status = RunConnectThreads(AP::Timeout);
    }
    return status;
  } catch (const std::exception&) {
    return TConnectionStatus::csDisconnected;
  }
}

}  // namespace

TConnectionStatus AP::Connect() {
  if (Application().Terminated() || Terminating) return TConnectionStatus::csDisconnected;
  if (!SocketAP()) {
    MsgError(QStringLiteral("Zainicjuj zmienną AP.SocketAP"));
    Application().Terminate();
    return TConnectionStatus::csDisconnected;
  }
  if (SocketAP()->Connected()) SocketAP()->Close();
  TConnectionStatus status = TryConnect();
  if (status == TConnectionStatus::csDisconnected || status == TConnectionStatus::csNoAP) {
    if (SocketAP() && SocketAP()->Connected()) SocketAP()->Close();
    status = TryConnect();
  }
  if (status != TConnectionStatus::csConnected) return status;
  const QString login = Session().Login();
  const QString password = Session().Password();
  if (!login.isEmpty() && !password.isEmpty()) {
    PumpEvents();
    QString config;
    const QString flag = Session().CharFalse();
    SQLSend(QStringLiteral("ID00350011"), QStringLiteral("00"), MakeRequestStream(flag), QString(), 7000, 10,
            true, config);
    if (!config.isEmpty()) Session().DoLogin(login, password);
  }
  return TConnectionStatus::csConnected;
}

void AP::FatalNoConnection(bool AShowMessage) {
  if (Terminating) return;
  Terminating = true;
  if (AShowMessage)
    MsgError(QStringLiteral(
        "Brak łączności z serwerem!||System Tarvo zostanie zamknięty||Skontaktuj się z administratorem systemu."));
  Application().Terminate();
  PumpEvents();
  Abort();
}

// ---------------------------------------------------------------------------
// Sending

const QString* AP::MakeRequestStream(const QString& AText) {
  RequestStream = AText;
  return &RequestStream;
}

// The state of one request inside SQLSend.
struct TAPRequest {
  QString StatementID, Code, RowLimit, Body;
  bool HasStream = false;
  bool HasBody = false;
  int Timeout = 0, TORepeat = 1;
  bool Compress = false;
  int WaitCounter = 0;
  quint32 SentLength = 0;
  QString Reply;
  bool SkipErrorCheck = false;
  // The frame went out whole at least once: the server may have acted on it.
  bool FrameSent = false;
  // Connections restored for this request (each time it is sent again).
  int Restores = 0;

  int SocketError() const { return AP::SocketAP() ? AP::SocketAP()->LastError() : 0; }

  void SendFrame() {
    const QByteArray frame = APFrame::BuildFrame(
        Code, StatementID, RowLimit, HasBody ? ToAnsi(Body) : QByteArray(),
        APFrame::HeadNumber(AP::Session().TimeStamp()), APFrame::HeadNumber(AP::Session().UserIDF()), Compress);
    SentLength = APFrame::FrameLength(frame);
    TTLSSocket* s = AP::SocketAP();
    if (!s) return;
    s->ClearError();
    try {
      s->Send(frame);
      FrameSent = true;
    } catch (const ESocketError&) {
      // A connection that died while idle: the wait below reports it.
    }
  }

  // One wait for one reply, allowing Timeout x AMultiplier ms.
  QString ReceiveOne(int AMultiplier) {
    TTLSSocket* s = AP::SocketAP();
    if (!s || (s->LastError() != SocketErrorNone && !s->Connected())) return QString();  // send failed
    s->ClearError();
    QByteArray raw;
    const auto got = s->ReceiveLengthPrefixed(raw, int(qMin<qint64>(qint64(Timeout) * AMultiplier, INT_MAX)),
                                              APFrame::MaxReplyLength);
    if (got == TTLSSocket::TReceive::Failed && s->LastError() == SocketErrorMessageSize)
      throw EAPReplyError(s->LastErrorText());
    if (got != TTLSSocket::TReceive::Ok) return QString();
    AP::BytesSent += SentLength;
    QString reply;
    if (raw.isEmpty()) return reply;
    const APFrame::TReply parts = APFrame::SplitReply(std::move(raw), Code != QLatin1String("00"), Compress);
    TakeHeader(parts);
    if (IsFileReplyCode(Code)) {
      const QString second = FromAnsi(parts.Body).section(KField, 1, 1);
      if (second == QLatin1String("ERROR")) {
        AP::ReplyStream.clear();
        AP::ReplyTextStream.clear();
      } else {
        AP::ReplyStream = parts.Body;
        AP::ReplyTextStream = FromAnsi(parts.Body);
        reply = QStringLiteral("OK{#}");
      }
    } else {
      qsizetype fillers = 0;
      reply = FromAnsi(WithoutFiller(parts.Body, fillers));
      AP::BytesReceived += fillers * APTokens::Filler.size();
    }
    AP::BytesReceived += reply.size();
    return reply;
  }

  void TakeHeader(const APFrame::TReply& AParts) {
    IAPSession& session = AP::Session();
    AP::ServerTimeStamp = FromAnsi(AParts.TimeStamp);
    if (session.TimeStamp() == QLatin1String("0") || TDebug::Instance().NoRestartNeeded)
      session.SetTimeStamp(AP::ServerTimeStamp);
    // The message polls (both message tables) are not the user's work: they
    // must not keep an idle workstation's clock fresh.
    // Both names begin alike: a body without that beginning is neither.
    static const QStringMatcher messages(QStringLiteral("G_MESSAGE"), Qt::CaseInsensitive);
    if (AParts.HasServerTime && HasBody &&
        (messages.indexIn(Body) < 0 || (!Body.contains(QLatin1String("G_MESSAGES"), Qt::CaseInsensitive) &&
                                        !Body.contains(QLatin1String("G_MESSAGE_STATUS"), Qt::CaseInsensitive)))) {
      const QString text = FromAnsi(AParts.ServerTime).trimmed();
      TDateTime when;
      AP::LastRequestTime = TryStrToDateTime(text, when) ? when : Date();
    }
    QString restart = FromAnsi(AParts.TimeToRestart);
    restart.replace(QLatin1Char('.'), QLatin1Char(':'));
    session.SetTimeToRestart(restart);
    if (!restart.isEmpty()) AP::Observable().Notify(TUpdateType::utNotify);
  }

  // After every wait. False when the request must end.
  bool TimeoutStep() {
    const int error = SocketError();
    if (error != SocketErrorNone) {
      ++WaitCounter;
      if (AP::OnConnectProgress) AP::OnConnectProgress(WaitCounter);
    }
    if (error != SocketErrorNone && WaitCounter > TORepeat) {
      if (AP::LogResponses)
        Log(TLogLevel::ctResponse, QStringLiteral("*** TIMEOUT *** (%1 x %2)").arg(Timeout).arg(TORepeat));
      const QString hint =
          Code == QLatin1String("00")
              ? QStringLiteral("<b>Problem z połączeniem może wynikać z przekroczenia limitu równocześnie "
                               "pracujących końcówek.</b>||")
              : QString();
      const QString question =
          QStringLiteral("Minął czas oczekiwania na odpowiedź z serwera.||%1Czekać kolejne %2 sekund?||||"
                         "<B>[NIE]</B> - awaryjne wyjście z programu.")
              .arg(hint)
              .arg(qint64(Timeout) * TORepeat / 1000);
      if (MsgQuestion(question)) {
        WaitCounter = 1;
      } else {
        AP::FatalNoConnection(true);
        return false;
      }
    }
    if (error == SocketErrorReset && AP::SocketAP()) AP::SocketAP()->Close();
    return true;
  }

  // At the top of every pass. False when the request must end.
  bool ReconnectStep() {
    TTLSSocket* s = AP::SocketAP();
    if (!s) return false;
    if (s->Connected()) return true;
    if (Restores >= KMaxRestoresPerRequest) {
      Log(TLogLevel::ctError,
          QStringLiteral("CONNECTION LOST %1 times on request %2: not sent again").arg(Restores + 1).arg(Code));
      Reply = QStringLiteral("ERROR{#}") + KConnectionDropsRequest;
      return false;
    }

    // The server session is gone, and with it any open transaction. The
    // re-login must not try to roll it back.
    const bool lostTransaction = AP::InTransaction;
    AP::InTransaction = false;
    struct TRestoreTransaction {
      bool Lost;
      ~TRestoreTransaction() {
        if (Lost) {
          AP::InTransaction = true;
          AP::TransactionLost = true;
        }
      }
    } restoreTransaction{lostTransaction};

    const QString savedStream = AP::RequestStream;
    int tries = 1;
    int limit = 10;
    bool declined = false;
    bool shown = false;
    auto hide = [&] {
      if (!shown) return;
      shown = false;
      HideWaitWindow();
      AP::Application().LockMDIChildren(false);
    };
    while (!declined && AP::SocketAP() && !AP::Terminating) {
      ++tries;
      if (!shown) {
        AP::Application().LockMDIChildren(true);
        ShowWaitWindow(QStringLiteral("Ponowne nawiązywanie połączenia z serwerem..."));
        shown = true;
      }
      try {
        PumpEvents();
        {
          TTLSSocket probe;
          probe.SetTimeout(2000);
          probe.SetCAFile(AP::CAFile);
          try {
            probe.Connect(AP::Host, AP::Port);
          } catch (const ESocketError&) {
            throw Exception(QStringLiteral("Nie mozna polaczyc sie z AP..."));
          }
        }
        AP::Application().RepaintMainWindow();
        PumpEvents();
        TConnectionStatus status;
        {
          TReloginPermit permit;  // only the re-login passes the guard
          status = AP::Connect();
        }
        AP::RequestStream = savedStream;
        if (status != TConnectionStatus::csConnected) throw Exception(QStringLiteral("Nie mozna polaczyc sie z AP..."));
        hide();
        if (Code == QLatin1String("33") || Code == QLatin1String("49")) return false;
        if (lostTransaction && Code == QLatin1String("04") && FrameSent) {
          // The commit may have been carried out before the connection went:
          // no rollback is claimed, and none is left to do on the new session.
          restoreTransaction.Lost = false;
          Log(TLogLevel::ctError, QStringLiteral("COMMIT OUTCOME UNKNOWN: connection lost awaiting the reply to 04!"));
          Reply = QStringLiteral("ERROR{#}") + KCommitOutcomeUnknown;
          return false;
        }
        if (lostTransaction) {
          Reply = QStringLiteral("ERROR{#}") + KLostTransaction;
          return false;
        }
        WaitCounter = 0;
        ++Restores;
        return true;
      } catch (const EAbort&) {
        hide();
        throw;
      } catch (const Exception&) {
        AP::RequestStream = savedStream;
        if (tries > limit) {
          hide();
          declined = !MsgQuestion(
              QStringLiteral("Nieudana próba połaczenia z serwerem.||Próbować ponownie przez %1 sekund?").arg(limit));
          tries = 1;
          limit *= 3;
        }
      }
    }
    hide();
    AP::FatalNoConnection(true);
    return false;
  }

  QString FBBreakRecovery(QString AReply) {
    AP::Application().LockMDIChildren(true);
    ShowWaitWindow(QStringLiteral("Nawiązywanie połączenia z serwerem"));
    bool shown = true;
    int counter = 1;
    while (FirstHashField(AReply) == QLatin1String("FBBREAK")) {
      ++counter;
      SendFrame();
      AReply = ReceiveOne(counter);
      QThread::msleep(250);
      PumpEvents();
      if (FirstHashField(AReply) == QLatin1String("FBBREAK") && counter > 5) {
        HideWaitWindow();
        shown = false;
        if (!MsgQuestion(
                QStringLiteral("Minął czas oczekiwania na odpowiedź serwera||Czy wykonać ponowną próbę połączenia?"))) {
          AP::Application().LockMDIChildren(false);
          AP::Terminating = false;  // the message is shown even when the link was already abandoned
          AP::FatalNoConnection(true);
        }
        counter = 1;
        ShowWaitWindow(QStringLiteral("Nawiązywanie połączenia z serwerem"));
        shown = true;
      }
    }
    if (shown) HideWaitWindow();
    AP::Application().LockMDIChildren(false);
    MsgInfo(QStringLiteral("Przywrócono połączenie z serwerem"));
    return AReply;
  }

  void Run() {
    WaitCounter = 0;
    try {
      for (;;) {
        if (!ReconnectStep()) break;
        if (WaitCounter == 0) SendFrame();
        Reply = ReceiveOne(1);
        if (!TimeoutStep()) break;
        if (SocketError() != SocketErrorNone && WaitCounter <= TORepeat) continue;
        if (FirstHashField(Reply) == QLatin1String("FBBREAK")) Reply = FBBreakRecovery(Reply);
        const QString word = FirstHashField(Reply);
        if (word == QLatin1String("ALTER")) AP::Observable().Notify(TUpdateType::utSystemUpdate);
        else if (word == QLatin1String("RESTART")) AP::Observable().Notify(TUpdateType::utTimestampChange);
        if (AP::SocketAP()) AP::SocketAP()->ClearError();
        break;
      }
    } catch (const EAbort&) {
      throw;
    } catch (const Exception& e) {
      MsgWarning(e.Message());
      Reply = QStringLiteral("ERROR");
      SkipErrorCheck = true;
    }
  }
};

void AP::SQLSend(const QString& AStatementID, const QString& ACode, const QString* AStream,
                 const QString& ARowLimit, int ATimeout, int ATORepeat, bool ACompress, QString& AResult) {
  AResult.clear();
  if (ATimeout <= 3000) ATimeout = Timeout;
  if (ATimeout <= 3000) ATimeout = 3000;
  if (Application().Terminated() || Terminating) return;
  if (!SocketAP()) {
    MsgError(QStringLiteral("Zainicjuj zmienną AP.SocketAP"));
    Application().Terminate();
    return;
  }

  TAPRequest request;
  request.StatementID = AStatementID;
  request.Code = ACode;
  request.RowLimit = ARowLimit;
  request.HasStream = AStream != nullptr;
  request.Body = AStream ? *AStream : QString();
  request.Timeout = ATimeout;
  request.TORepeat = ATORepeat;
  request.Compress = ACompress;

  // A transaction lost with an earlier connection: its rollback has nothing
  // left to undo on the server, and a begin starts afresh.
  if (TransactionLost) {
    if (ACode == QLatin1String("05")) {
      TransactionLost = false;
      InTransaction = false;
      AResult = QStringLiteral("OK{#}");
      return;
    }
    if (ACode == QLatin1String("03")) TransactionLost = false;
  }

  // Data-rights filter; a refused statement is not sent and is no error.
  if (!BypassDataRights && OnRequestFilter && AStream && ACode == QLatin1String("02")) {
    const QString rewritten = OnRequestFilter(request.Body);
    if (rewritten.isEmpty()) return;
    request.Body = rewritten;
    if (AStream == &RequestStream) RequestStream = rewritten;
  }
  request.HasBody = !request.Body.isEmpty();

  // One request at a time: a request made while another waits gets nothing
  // and leaves the other alone.
  if (!GuardOpen()) return;
  QString reply;
  {
    TPendingGuard pending;
    TIndicatorGuard indicator;
    // The masking of the logged text runs only for a log that takes it.
    if (LogQueries && AStream) Log(TLogLevel::ctQuery, ACode + KField + QueryForLog(ACode, request.Body));
    request.Run();
    reply = request.Reply;
  }

  if (LogResponses && AStream) {
    if (reply.isEmpty() && !Terminating) {
      const QString body = QueryForLog(ACode, request.Body);
      MsgError(QStringLiteral("(SQLSend) Aplikacja pośrednia nic nie zwróciła w odpowiedzi !||Pytanie: ") + body);
      Log(TLogLevel::ctError, QStringLiteral("NO RESPONSE for query: %1!").arg(body));
    } else {
      Log(TLogLevel::ctResponse, ReplyForLog(ACode, request.Body, reply));
    }
  }
  AResult = reply;
  if (request.SkipErrorCheck) return;
  if (!IsSuccessWord(FirstHashField(reply))) {
    // A failed rollback is not rolled back once more.
    if (InTransaction && ACode != QLatin1String("05")) Session().RollBack();
    if (ReportErrors) ShowServerError(reply);
  }
}

// ---------------------------------------------------------------------------
// Reading a reply

void AP::CutFirstField(QString& AText, QString& AField) {
  if (Terminating) {
    AField = KField;
    return;
  }
  const qsizetype at = FirstFieldEnd(AText);
  if (at < 0) {
    AField = KField;
    return;
  }
  QString field = AText.left(at);
  AText.remove(0, at + 3);  // in place: no copy of the rest for every field
  AField = std::move(field);  // when both name one variable, it ends as the field
}

qsizetype AP::FirstFieldEnd(QStringView AText) {
  const qsizetype f = AText.indexOf(KField);
  // Only a row's end before the field's matters: the search stops there
  // (a search of the whole rest for every field of a long row adds up).
  const qsizetype r = f < 0 ? AText.indexOf(KRow) : AText.first(std::min(AText.size(), f + KRow.size() - 1)).indexOf(KRow);
  qsizetype at = f;
  if (at < 0 || (r >= 0 && r < at)) at = r;
  return at;
}

void AP::CutToSeparator(QString& AText, QString& AField, const QString& ASeparator) {
  if (Terminating) {
    AField = KField;
    return;
  }
  const qsizetype at = ASeparator.isEmpty() ? -1 : AText.indexOf(ASeparator);
  if (at < 0) {
    AField = ASeparator;
    return;
  }
  QString field = AText.left(at);
  AText.remove(0, at + ASeparator.size());
  AField = std::move(field);
}

bool AP::IsResultOK(QString& AReply) {
  QString field;
  CutFirstField(AReply, field);
  return field.trimmed() == QLatin1String("OK");
}

bool AP::IsResultNoNext(QString& AReply) {
  QString field;
  CutFirstField(AReply, field);
  return field == QLatin1String("NONEXT");
}

void AP::CutFieldAsInteger(QString& AText, int& AValue, int ADefault) {
  QString field;
  CutFirstField(AText, field);
  bool ok = false;
  const int v = field.trimmed().toInt(&ok);
  AValue = ok ? v : ADefault;
}

void AP::CutFieldAsFloat(QString& AText, double& AValue, double ADefault) {
  QString field;
  CutFirstField(AText, field);
  field = field.trimmed();
  field.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = field.toDouble(&ok);
  AValue = ok ? v : ADefault;
}

void AP::CutFieldAsSingle(QString& AText, float& AValue, float ADefault) {
  double v = 0;
  CutFieldAsFloat(AText, v, double(ADefault));
  AValue = float(v);
}

void AP::CutFieldAsBoolean(QString& AText, bool& AValue, bool ADefault) {
  QString field;
  CutFirstField(AText, field);
  AValue = Session().ValidBool(field) ? Session().Char2Bool(field) : ADefault;
}

void AP::CutFieldAsDateTime(QString& AText, TDateTime& AValue, TDateTime ADefault) {
  if (ADefault.IsNull()) ADefault = Session().GetServerTime();
  QString field;
  CutFirstField(AText, field);
  AValue = ADefault;
  if (field.isEmpty() || field == QLatin1String("NULL")) return;
  TDateTime when;
  if (TryStrToDateTime(field.trimmed(), when)) AValue = when;
}

QString AP::BoolToDB(bool AValue) { return AValue ? Session().CharTrue() : Session().CharFalse(); }

bool AP::DBToBool(const QString& AValue) { return Session().Char2Bool(AValue); }

void AP::MaskFields(QString& AText, const QList<int>& AFields, const QString& AReplacement) {
  QStringList parts = AText.split(KField);
  for (int n : AFields)
    if (n >= 1 && n <= parts.size()) parts[n - 1] = AReplacement;
  AText = parts.join(KField);
}
