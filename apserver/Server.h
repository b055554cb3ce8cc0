#pragma once
// The stand-in application server: TLS on a loopback port, one thread and one
// database session per connection, and an optional control channel through
// which tests inject faults, script replies and read the request log.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "apserver/Database.h"
#include "apserver/Grants.h"
#include "apserver/Guard.h"
#include "apserver/PagedCursor.h"
#include "apserver/Wire.h"

namespace apserver {

struct TServerOptions {
  TDbConfig Db;
  std::string CertFile, KeyFile;
  int Port = 0;          // 0: any free port
  int ControlPort = -1;  // -1: no control channel; 0: any free port
  std::string ConfigFile;    // server configuration text ("00" with the false character)
  std::string VersionsFile;  // versions list ("00" with the true character)
  std::string StorageRoot;   // files of "44", "49" and "57"
  std::string ScriptFile;    // scripted replies loaded at start
  std::string RequestLogFile;
};

// One scripted reply: a command code, a pattern over the request body ("*"
// and "?" wildcards), the reply body, a delay and whether it is used once.
struct TScript {
  std::string Code, Pattern, Reply;
  int DelayMs = 0;
  bool Once = false;
};

// Parses "CODE<TAB>PATTERN<TAB>REPLY[<TAB>DELAY_MS[<TAB>once]]"; the reply
// "{reset}" resets the connection instead of answering.
std::optional<TScript> ParseScript(const std::string& ALine);
bool GlobMatch(std::string_view APattern, std::string_view AText);

struct TLogEntry {
  unsigned long long Session = 0, Seq = 0;
  std::string Code, StatementId, RowLimit, Body;  // body in UTF-8, passwords masked
  // "02" SELECTs with a row limit: "execute" when the statement ran on the
  // database, "cursor" when it read on from the open paged read.
  std::string Run{};
};

// What the control channel asks of the next replies (any connection).
struct TFaults {
  int FbBreak = 0;
  int BlobBusy = 0;  // BLOB upload starts answered "busy"
  bool Alter = false, Restart = false, Reset = false, Zero = false;
  // The next request is carried out, then its connection is reset unanswered.
  bool ResetAfter = false;
  int DelayMs = 0, DelayCount = 0;
  std::string TimeToRestart;
};

// The state every connection shares.
class TServerState {
public:
  explicit TServerState(TServerOptions AOptions);
  const TServerOptions& Options() const { return FOptions; }
  TDialect Dialect() const { return FOptions.Db.Dialect; }

  std::string TimeStamp();
  void SetTimeStamp(const std::string& AValue);
  // How long an open paged read waits for its next page (control "paged-idle MS").
  std::chrono::milliseconds PagedReadIdle() const { return std::chrono::milliseconds(FPagedIdleMs.load()); }
  void SetPagedReadIdle(std::chrono::milliseconds AIdle) { FPagedIdleMs = AIdle.count(); }
  std::string ConfigText();    // UTF-8, lines
  std::string VersionsText();  // UTF-8, lines
  // Control "config NAME:value": sets one item of the configuration text
  // (an empty value removes it); "versions TEXT": the versions list becomes
  // the blank-separated items of TEXT (none: the file's list again).
  void SetConfigItem(const std::string& AItem);
  void SetVersions(const std::string& AItems);

  // Faults: takes what applies to the reply being made now.
  struct TTaken {
    bool FbBreak = false, Alter = false, Restart = false, Reset = false, Zero = false, ResetAfter = false;
    int DelayMs = 0;
  };
  TTaken TakeFaults();
  std::string TimeToRestart();
  // True when this BLOB upload start is to be answered "busy" (counts one down).
  bool TakeBlobBusy();
  void ChangeFaults(const std::function<void(TFaults&)>& AChange);

  std::optional<TScript> FindScript(const std::string& ACode, const std::string& ABody);
  void AddScript(TScript AScript);
  void ClearScripts();

  // Returns the entry's sequence number, for NoteRun.
  unsigned long long Log(TLogEntry AEntry);
  void NoteRun(unsigned long long ASeq, const std::string& ARun);
  std::vector<TLogEntry> LogEntries();
  void ClearLog();

  // The database users of the clients' statements (made at start) and the
  // configuration of a session of one user's statements (AOwner: a session
  // of the owner, which makes the user's own database user when needed).
  void PrepareDbUsers();
  TDbConfig StatementDb(TDbSession& AOwner, long long ACode, bool AAdmin);
  // ---- The statement gate switched off ----
  // Builds with test switches only: the control channel turns the gate off,
  // so that tests show what the database's own privileges hold alone.
  bool GateOff();
  void SetGateOff(bool AOff);
  // ---- end of the statement gate switched off ----
  // Grants on the tables made since the start.
  void RegrantTables(TDbSession& AOwner);

  // Server-kept cache ("39").
  std::optional<std::string> CacheGet(const std::string& AKey);
  void CacheSet(const std::string& AKey, const std::string& AValue, long long ASeconds);
  int CacheDelete(const std::string& APattern);
  std::vector<std::string> CacheKeys(const std::string& APattern);

  // Logged-in sessions per user code (MAXCONN).
  int SessionsOf(long long ACode);
  void AddSession(long long ACode);
  void RemoveSession(long long ACode);

  // Uploads in progress per stored path ("49"): false when another session has it.
  bool ClaimUpload(const std::string& APath, unsigned long long ASession);
  void ReleaseUpload(const std::string& APath, unsigned long long ASession);

  // Failed logins in a row per login name, forgotten at a successful login.
  // An attempt first waits LoginWaitMs of them on its own connection's
  // thread; other connections and other names go on meanwhile.
  long long LoginWait(const std::string& ALogin);
  void LoginFailed(const std::string& ALogin);
  void LoginSucceeded(const std::string& ALogin);
  // Sleeps AMs on the calling thread; false when the server stopped meanwhile.
  bool SleepUnlessStopping(long long AMs);
  // Ends every sleep in progress and the ones to come.
  void StopSleeps();

private:
  TServerOptions FOptions;
  std::mutex FLock;
  std::string FTimeStamp;
  TFaults FFaults;
  std::atomic<long long> FPagedIdleMs{kPagedReadIdle.count()};
  std::vector<TScript> FScripts;
  std::vector<TLogEntry> FLog;
  unsigned long long FLogSeq = 0;
  struct TCacheItem {
    std::string Value;
    std::chrono::steady_clock::time_point Expires;
    bool Expiring = false;
  };
  std::map<std::string, TCacheItem> FCache;
  std::map<long long, int> FSessions;
  std::map<std::string, unsigned long long> FUploads;
  std::map<std::string, std::optional<std::string>> FConfigItems;  // by name; nullopt: removed
  std::optional<std::string> FVersions;
  std::optional<TDbUsers> FDbUsers;
  std::map<long long, std::string> FDbPasswords;  // the users' own database users (PostgreSQL)
  std::mutex FDbUsersLock;                         // making them
  bool FGateOff = false;
  struct TLoginFailures {
    int Count = 0;
    std::chrono::steady_clock::time_point Last;
  };
  std::mutex FLoginLock;  // FLoginFailures and FStopping
  std::map<std::string, TLoginFailures> FLoginFailures;
  std::condition_variable FStopped;
  bool FStopping = false;
};

// The signed 32-bit number of an IPv4 address in dotted form ("0" when it is none).
std::string AddressNumber(const std::string& AAddress);

// One client connection's session: login state, database session,
// transfers in progress. Handle() turns one request into the wire reply.
class TSession {
public:
  TSession(TServerState& AState, unsigned long long AId, std::string APeerAddress);
  ~TSession();

  struct TOutcome {
    std::string Wire;        // bytes to send; empty with Close
    bool Close = false;      // close the connection without a reply
    bool Reset = false;      // ... abruptly
    int DelayMs = 0;
  };
  TOutcome Handle(const TRequest& ARequest);
  // The refusal of a whole frame whose content is malformed (AWhy): its
  // length was sound, so the connection stays usable for the next one.
  std::string RefuseFrame(const TRequest& APartial, const std::string& AWhy);
  // A paged read left open between its pages, and its end when it idles.
  bool PagedReadOpen() const { return FPaged.Open(); }
  void ClosePagedRead();
  // Between two requests of an open paged read: its next rows made ready.
  void UseIdle();

  // "02" on this session, body in UTF-8, reply in UTF-8 (the control
  // channel's) or in Windows-1250 (ACp1250, the wire's).
  // ADeflated given (a client that takes compressed replies): a query page
  // read from a new cursor is compressed as its rows come and its body's
  // zlib stream left there (else it is left empty).
  std::string RunStatement(const std::string& AStatementId, std::int64_t ARowLimit, const std::string& ASql,
                           bool ACp1250 = false, std::string* ADeflated = nullptr);
  // Grants on tables made since the start, through this session's own connection.
  void Regrant() { FState.RegrantTables(Db()); }

private:
  struct TBody {
    std::string Text;   // UTF-8 reply body (converted to Windows-1250 on the way out)
    bool Raw = false;   // a file reply: bytes as they are
    bool Cp1250 = false;  // Text is in Windows-1250 already
    std::string Deflated{};  // Text compressed already, when not empty
  };
  std::optional<std::string> Gate(const TRequest& ARequest) const;
  // *ABeside true (the request only reads the next page of the open paged
  // read, is a command that only reads, or all it does stays inside the
  // client's transaction): the check is sent and left to run beside the
  // request's work, and FinishCheck decides before the reply is made;
  // *ABeside is cleared when the check was made at once instead.
  std::optional<std::string> CheckAccount(const TRequest& ARequest, bool* ABeside = nullptr);
  TBody Dispatch(const TRequest& ARequest);
  // The head of the reply to ARequest.
  TReplyHead HeadFor(const TRequest& ARequest) const;
  // The reply as it goes on the wire (AReply's text is taken).
  std::string WireReply(const TReplyHead& AHead, const TRequest& ARequest, TBody& AReply);
  // The server's own work runs on Db(); a logged-in client's statements on
  // StatementDb(), as the database user of its kind.
  TDbSession& Db();
  TDbSession& StatementDb();
  void DropStatementDb();
  void DropDb();
  // The account as it stands now: refused when it may no longer work; an
  // administrator demoted since the login loses the rights from here on
  // (*ADemoted set). SendRecheck asks, TakeRecheck judges the answer.
  void SendRecheck();
  std::optional<std::string> TakeRecheck(bool* ADemoted);
  // ---- The account check beside a page ----
  std::optional<std::string> StartCheck();
  std::optional<std::string> FinishCheck(bool* ADemoted);
  std::string CheckFailed(const EDbError& AError);
  // ---- The account check in the statement's own pipeline ----
  // A statement (PostgreSQL, the client's statement connection open, no
  // open paged read it goes on from) carries the check itself: the
  // database's account check goes just before it, in its transaction
  // (TDbSession::CheckFirst). True when it was so set.
  bool CarryCheck(const TRequest& ARequest, const std::string& ABody);
  // ---- end of the account check in the statement's own pipeline ----
  // Whether ARequest asks for exactly the next page of the open paged read.
  bool ContinuesPagedRead(const TRequest& ARequest, const std::string& ABody);
  // Whether all ARequest does stays inside the client's transaction, which
  // a refusal rolls back: a statement inside it, or its begin.
  bool StaysInTransaction(const TRequest& ARequest) const;
  // Whether ARequest is a command that only reads (its reply is all it does).
  bool OnlyReads(const TRequest& ARequest) const;
  // ---- end of the account check beside a page ----
  TGuardUser GuardUser();
  // The gate's look at a statement the server writes with the client's text
  // in it (a condition, an order, a field list), as at the client's own
  // statements ("02"): its rules, and for a user who is no administrator
  // the secret columns. A refusal text, or nullopt.
  std::optional<std::string> GateSql(const std::string& ASql);
  // Whether the session's user reaches a stored file (AChange: writes or
  // deletes it): an administrator every one; a user those stored for him,
  // and reads those stored for nobody. A refusal text, or nullopt.
  std::optional<std::string> CheckStoredFile(const std::string& APath, bool AChange);
  // "33", "34", "63": the gate's check of a table and column named by the
  // client, and no secret column read but by an administrator.
  std::optional<std::string> CheckColumn(const std::string& ATable, const std::string& AColumn, bool AWrite);

  TBody Login(const std::string& ABody);
  std::optional<std::string> CheckWorkstation(long long ACode, long long ARegMachine, const std::string& AStored,
                                              const std::string& APrint);
  TBody Transaction(const std::string& ACode);
  TBody BlobUpload(const std::string& ABody);
  TBody BlobDownload(const std::string& ABody);
  TBody Cache(const std::string& ABody);
  TBody LoadFile(const std::string& ABody);
  TBody SaveFile(const std::string& ABody);
  TBody DeleteFiles(const std::string& ABody);
  TBody ConvertFile(const std::string& ABody);
  TBody SendMail(const std::string& ABody);
  TBody SendSms(const std::string& ABody);
  TBody SmsLimit(const std::string& ABody);
  TBody RefreshGenerator(const std::string& ABody);
  // Courses.cpp
  TBody StudyCourses(const std::string& ABody);
  // ACompress: the client takes a compressed reply.
  TBody Units(const std::string& ABody, bool ACompress = false);
  TBody TeacherHistory(const std::string& ABody);
  // Didactics.cpp
  TBody ChangeKey(const std::string& ABody);
  TBody DeleteCascade(const std::string& ABody);
  TBody RefreshActivity(const std::string& ABody);
  TBody CheckConflicts(const std::string& ABody);
  TBody CheckClosing(const std::string& ABody);
  std::optional<std::string> CheckOwnTemplate(long long ATemplate);
  // Exports.cpp
  static std::optional<std::vector<long long>> IdList(const std::string& AText);
  std::optional<std::string> UserRead(const std::string& ASelect, TResult& AResult);
  TBody StudentCardExport(const std::string& ABody);
  // Emails.cpp
  TBody GenerateEmails(const std::string& ABody);
  TBody PolonStudentExport(const std::string& ABody);
  TBody PolonRecruitExport(const std::string& ABody);
  TBody PolonReply(const std::string& AKind, const std::string& APackage, const std::string& AReport,
                   const std::string& AStatus, const std::string& AMessage);
  // Registration.cpp
  TBody Register(const std::string& ABody);
  TBody Unregister(const std::string& ABody);
  TBody SetCourseMark(const std::string& ABody);
  TBody SubUnitsEnroll(const std::string& ABody);
  // Semesters.cpp
  TBody RecountEntries(const std::string& ABody);
  TBody RecountHeaders(const std::string& ABody);
  TBody FrameCourses(const std::string& ABody);
  TBody SemesterEntry(const std::string& ABody);
  TBody SemesterPass(const std::string& ABody);
  TBody RegistrationList(const std::string& ABody);
  TBody FrameCheck(const std::string& ABody);
  TBody CountMeans(const std::string& ABody);
  TBody ProgrammeShortfalls(const std::string& ABody);
  std::string FrameOfStudent(TDbSession& ADb, long long AUnv, long long AAlbum, long long ADegno);
  // UnitMoves.cpp
  TBody MoveUnit(const std::string& ABody);
  TBody GenerateVirtualUnits(const std::string& ABody);
  // Rights.cpp
  TBody RightsProbe(const std::string& ABody);
  TBody KeyTaken(const std::string& ABody);
  // Whether the user may edit each row of a rights-governed table under
  // AWhere by his data rights, as it is and with the fields AChanged gives
  // (those of the rights' walk) changed: the error reply of the first that
  // he may not; nothing for an administrator or any other table.
  std::optional<std::string> CheckRecordRights(const std::string& ATable, const std::string& AWhere,
                                               const std::map<std::string, std::optional<long long>>& AChanged);
  // Students.cpp
  TBody StudentDataChange(const std::string& ABody);
  // StudentMoves.cpp
  TBody ChangeMajor(const std::string& ABody);
  TBody CopyCourses(const std::string& ABody);
  TBody MoveCourses(const std::string& ABody);
  TBody CloseMajor(const std::string& ABody);
  // Recruitment.cpp
  TBody SuggestNumber(const std::string& ABody);
  TBody EmitSignal(const std::string& ABody);
  // Charges.cpp
  TBody ChargeHistory(const std::string& ABody);
  // ChargesForPeriod.cpp
  TBody ChargesForPeriod(const std::string& ABody);
  TBody AddVirtualAccount(const std::string& ABody);
  // Runs a SELECT of a procedure through the statement gate on the
  // statement connection; the error reply when the gate refuses it.
  std::optional<std::string> GatedRead(const std::string& ASql, TResult& AResult);
  template <typename F>
  void Atomic(F AWork);
  void CheckOwnMessage(TDbSession& ADb, const std::string& AQueue, long long AId);

  TServerState& FState;
  unsigned long long FId;
  std::string FRawBody;  // the request body as it came (bytes of uploads)
  std::string FPeerAddress;
  std::unique_ptr<TDbSession> FDb;
  TPagedCursor FPaged;
  TRowText FPagedForm;  // the form of the open paged read's rows
  // ---- The open paged read's next request, as the last page left it ----
  std::string FPagedBase;  // the statement without its paging words
  std::size_t FPagedNext = 0;  // the skip of the next page
  std::chrono::steady_clock::time_point FPagedUse;
  // ---- end of the open paged read's next request ----
  unsigned long long FLogSeq = 0;  // the log entry of the request being handled
  // A carried check failed while the account was as it had been (a database
  // without the check's function): the session looks at the account itself.
  bool FCarryOff = false;
  bool FLoggedIn = false;
  unsigned long long FUserId = 0;  // the id handed out at login
  long long FUserCode = 0;
  bool FAdmin = false;                  // USRTYPE 1
  std::unique_ptr<TDbSession> FStmtDb;  // the statements' connection

  struct TBlobUpload {
    bool Active = false;
    std::size_t Size = 0;
    std::string Table, SizeColumn, BlobColumn, KeyColumn, OutputType, Encoding, Data;
  } FBlob;
  struct TFileUpload {
    bool Active = false, Complete = false;
    std::size_t Size = 0;
    std::string Path, Data;
  } FFile;
};

class TServer {
public:
  explicit TServer(TServerOptions AOptions);
  ~TServer();
  // Binds the ports; afterwards Port() and ControlPort() are known.
  void Start();
  int Port() const { return FPort; }
  int ControlPort() const { return FControlPort; }
  // The secret a control client sends first ("auth TOKEN").
  const std::string& ControlToken() const { return FControlToken; }
  // Serves until Stop() (callable from a signal handler through the pipe).
  void Run();
  void Stop();

private:
  void Serve(int AFd, std::string APeer);
  void Control(int AFd);
  std::string ControlCommand(const std::string& ALine, bool& AOk);

  TServerState FState;
  void* FSsl = nullptr;  // SSL_CTX
  int FListen = -1, FControl = -1, FPort = 0, FControlPort = -1;
  int FWake[2] = {-1, -1};
  std::string FControlToken;
  std::atomic<unsigned long long> FNextSession{1};
  std::mutex FLock;
  std::map<unsigned long long, std::pair<std::thread, int>> FThreads;  // connection threads and their sockets
  std::vector<unsigned long long> FFinished;
  std::unique_ptr<TSession> FControlSession;
  std::mutex FControlLock;
};

}  // namespace apserver
