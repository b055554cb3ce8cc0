#pragma once
// The link to the application server: one TLS connection, one request at a
// time, on the GUI thread.
//
// AP::SQLSend frames a request, sends it, waits for the reply (asking the user
// when it does not come), restores a lost connection and logs the user in
// again, follows the server's notices and reports error replies. The readers
// (CutFirstField ...) take a reply apart field by field.

#include "foundation/link/DbAP_Const.h"
#include "foundation/link/DbAP_Hooks.h"
#include "foundation/utils/taObserver.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class TIniFile;
class TTLSSocket;

// The waiting-for-the-server sign of the status bar: a 150 ms GUI timer.
// Counter is 1 while a request waits, 2 after it ended, and counts up on each
// tick.
class TWaitForAPThread {
public:
  TWaitForAPThread();
  void Enable();
  void Disable();
  int Counter() const { return FCounter; }
  std::function<void()> OnAnimTimer;
  bool TimerActive() const { return FWaitAnimateTimer.isActive(); }

protected:
  virtual void DoTimer();

private:
  QTimer FWaitAnimateTimer;
  int FCounter = 0;
};

class AP {
public:
  // --- settings (the shell sets them from the ini file) ---
  static inline QString Host = QStringLiteral("127.0.0.1");
  static inline QString Port = QStringLiteral("1100");
  static inline int Timeout = 2000;
  // PEM file of the certificates trusted for the server (ini HOST/CAFILE);
  // empty: the system's trusted roots.
  static inline QString CAFile;
  // Sets CAFile from key CAFILE of section HOST; a relative path is taken from
  // the ini file's folder. No key: the system's roots.
  static void ReadCAFileSetting(const TIniFile& AIni);
  static inline bool LogQueries = false;
  static inline bool LogResponses = false;

  // --- state ---
  static inline bool InTransaction = false;
  // The connection was lost while a server transaction was open: the
  // transaction is gone with the old session. Cleared by the next rollback
  // ("05", answered here without sending) or begin ("03").
  static inline bool TransactionLost = false;
  static inline bool Terminating = false;
  static inline bool ReportErrors = true;
  static inline bool BypassDataRights = false;
  // The data-rights filter: statement in, rewritten statement out; an empty
  // result refuses the statement.
  static inline std::function<QString(const QString&)> OnRequestFilter;
  static inline std::function<void(int)> OnConnectProgress;
  static inline QString ServerTimeStamp = QStringLiteral("0");
  static inline TDateTime LastRequestTime;
  static inline qint64 BytesSent = 0;
  static inline qint64 BytesReceived = 0;
  static int PendingRequests();
  static TObservable& Observable();
  static TWaitForAPThread& WaitIndicator();

  // Body of the request being prepared, shared by all commands.
  static inline QString RequestStream;
  // Body of the last file reply ("34", "44"), as bytes and as text.
  static inline QByteArray ReplyStream;
  static inline QString ReplyTextStream;

  // The connection; null when absent.
  static TTLSSocket* SocketAP();
  static void CreateSocket();
  static void FreeSocket();

  // --- services of the later layers ---
  static void SetApplication(std::shared_ptr<IAPApplication> AApplication);
  static void SetSession(std::shared_ptr<IAPSession> ASession);
  static IAPApplication& Application();
  static IAPSession& Session();

  // --- connection ---
  static TConnectionStatus Connect();
  static void FatalNoConnection(bool AShowMessage);

  // --- sending ---
  static void SQLSend(const QString& AStatementID, const QString& ACode, const QString* AStream,
                      const QString& ARowLimit, int ATimeout, int ATORepeat, bool ACompress,
                      QString& AResult);
  static const QString* MakeRequestStream(const QString& AText);

  // --- reading a reply ---
  static void CutFirstField(QString& AText, QString& AField);
  // Where CutFirstField ends the first field: at the first "{#}", or at a
  // "{|}" before it; -1 with neither.
  static qsizetype FirstFieldEnd(QStringView AText);
  static void CutToSeparator(QString& AText, QString& AField, const QString& ASeparator);
  static bool IsResultOK(QString& AReply);
  static bool IsResultNoNext(QString& AReply);
  static void CutFieldAsInteger(QString& AText, int& AValue, int ADefault);
  static void CutFieldAsFloat(QString& AText, double& AValue, double ADefault);
  static void CutFieldAsSingle(QString& AText, float& AValue, float ADefault);
  static void CutFieldAsBoolean(QString& AText, bool& AValue, bool ADefault);
  static void CutFieldAsDateTime(QString& AText, TDateTime& AValue, TDateTime ADefault);
  static QString BoolToDB(bool AValue);
  static bool DBToBool(const QString& AValue);

  // Replaces the listed fields (from 1, separator "{#}") by AReplacement.
  static void MaskFields(QString& AText, const QList<int>& AFields, const QString& AReplacement);

  // --- server errors ---
  static void ShowServerError(const QString& AReply);

  // Back to the state of a fresh start (tests and finalization).
  static void Reset();

private:
  friend struct TAPRequest;
};
