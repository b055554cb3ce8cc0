// The commands of one client session.
#include <algorithm>
#include <cctype>
#include <ctime>
#include <set>

#include "apserver/PolonReport.h"
#include "apserver/ProcText.h"
#include "apserver/Security.h"
#include "apserver/Clock.h"
#include "apserver/Server.h"
#include "apserver/Storage.h"

namespace apserver {

namespace {

const std::set<std::string> kNeverSent = {"10", "13", "32", "36", "37", "38", "40", "48", "50", "56", "61"};

bool Truthy(const TValue& v) { return v && (*v == "T" || *v == "t"); }

// Database messages go into the error field: no separators, one line.
std::string Clean(std::string s) {
  for (const char* sep : {"{#}", "{|}", "{@}", "{$}", "{~}"})
    for (std::size_t p = s.find(sep); p != std::string::npos; p = s.find(sep)) s.replace(p, 3, "(?)");
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

std::optional<long long> Integer(const std::string& s) {
  if (s.empty() || s.size() > 18) return std::nullopt;
  std::size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  for (; i < s.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
  return std::stoll(s);
}

std::string Encode(const std::string& AUtf8, const std::string& AEncoding) {
  if (AEncoding == "Cp1250") return Utf8ToCp1250(AUtf8);
  if (AEncoding == "ISO-8859-1") return Utf8ToLatin1(AUtf8);
  return AUtf8;
}

std::string Decode(const std::string& ABytes, const std::string& AEncoding) {
  if (AEncoding == "Cp1250") return Cp1250ToUtf8(ABytes);
  if (AEncoding == "ISO-8859-1") return Latin1ToUtf8(ABytes);
  return ABytes;
}

// The non-empty items of a "{$}"-joined list.
std::vector<std::string> SplitList(const std::string& AText) {
  std::vector<std::string> items;
  std::size_t s = 0;
  while (s < AText.size()) {
    std::size_t e = AText.find("{$}", s);
    if (e == std::string::npos) e = AText.size();
    if (e > s) items.push_back(AText.substr(s, e - s));
    s = e + 3;
  }
  return items;
}

// A SELECT ends with "{#}" and the number of columns the client reads: the
// statement without it, and the number in AKeep (0 when there is none).
std::string CutColumnCount(const std::string& ASql, std::size_t& AKeep) {
  std::string sql = ASql;
  AKeep = 0;
  const auto mark = sql.rfind("{#}");
  if (mark != std::string::npos) {
    std::string count = sql.substr(mark + 3);
    while (!count.empty() && std::isspace(static_cast<unsigned char>(count.back()))) count.pop_back();
    while (!count.empty() && std::isspace(static_cast<unsigned char>(count.front()))) count.erase(0, 1);
    if (!count.empty() && count.size() <= 4 && Integer(count) && count[0] != '-') {
      AKeep = static_cast<std::size_t>(std::stoul(count));
      sql.erase(mark);
    }
  }
  return sql;
}

}  // namespace

// The signed 32-bit number of an IPv4 address in dotted form.
std::string AddressNumber(const std::string& AAddress) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (std::sscanf(AAddress.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) != 4) return "0";
  const std::uint32_t v = (a << 24) | (b << 16) | (c << 8) | d;
  return std::to_string(static_cast<std::int32_t>(v));
}

TSession::TSession(TServerState& AState, unsigned long long AId, std::string APeerAddress)
    : FState(AState), FId(AId), FPeerAddress(std::move(APeerAddress)) {}

TSession::~TSession() {
  if (FLoggedIn) FState.RemoveSession(FUserCode);
  if (FFile.Active) FState.ReleaseUpload(FFile.Path, FId);
  for (TDbSession* db : {FDb.get(), FStmtDb.get()}) {
    if (db && db->InTransaction()) {
      try {
        db->Rollback();
      } catch (...) {
      }
    }
  }
}

TDbSession& TSession::Db() {
  if (!FDb) FDb = OpenSession(FState.Options().Db);
  return *FDb;
}

TDbSession& TSession::StatementDb() {
  if (!FLoggedIn) return Db();  // the control channel's statements
  if (!FStmtDb) FStmtDb = OpenSession(FState.StatementDb(Db(), FUserCode, FAdmin));
  return *FStmtDb;
}

void TSession::DropStatementDb() {
  if (FPaged.Open()) FPaged.Close(FStmtDb ? FStmtDb.get() : FDb.get());
  if (FStmtDb && FStmtDb->InTransaction()) {
    try {
      FStmtDb->Rollback();
    } catch (...) {
    }
  }
  FStmtDb.reset();
}

void TSession::DropDb() {
  FPaged.Close(nullptr);
  FDb.reset();
  FStmtDb.reset();
}

void TSession::ClosePagedRead() {
  if (FPaged.Open()) FPaged.Close(FLoggedIn ? FStmtDb.get() : FDb.get());
}

void TSession::UseIdle() {
  if (!FPaged.Open() || !FLoggedIn || !FStmtDb) return;
  try {
    FStmtDb->ReadAheadWhileIdle();
  } catch (const std::exception&) {
    // Out of memory at worst; the next page reads its rows as it would have.
  }
}

void TSession::SendRecheck() {
  // The server's own connection: it never carries the client's statements or reads.
  Db().Send(
      Placeholders(FState.Dialect(), "SELECT USRTYPE, ARC, ACCOUNT_ACTIVE, DESKTOP_ACCESS FROM G_USERS WHERE CODE = ?"),
      {TParam::Text(std::to_string(FUserCode))});
}

std::optional<std::string> TSession::TakeRecheck(bool* ADemoted) {
  TResult r = Db().TakeSent();
  std::optional<std::string> refusal;
  if (r.Rows.size() != 1 || Truthy(r.Rows[0][1]) || !Truthy(r.Rows[0][2]))
    refusal = "Konto użytkownika jest nieaktywne";
  else if (!Truthy(r.Rows[0][3]))
    refusal = "Konto nie ma dostępu do aplikacji";
  if (refusal) {
    DropStatementDb();
    FState.RemoveSession(FUserCode);
    FLoggedIn = false;
    FUserId = 0;
    FAdmin = false;
    return Refuse(*refusal);
  }
  if (FAdmin && r.Rows[0][0].value_or("0") != "1") {
    DropStatementDb();
    FAdmin = false;
    if (ADemoted) *ADemoted = true;
  }
  return std::nullopt;
}

template <typename F>
void TSession::Atomic(F AWork) {
  TDbSession& db = Db();
  if (db.InTransaction()) {
    AWork(db);
    return;
  }
  db.Begin();
  try {
    AWork(db);
    db.Commit();
  } catch (...) {
    db.Rollback();
    throw;
  }
}

TSession::TOutcome TSession::Handle(const TRequest& ARequest) {
  TOutcome out;
  const std::string body = Cp1250ToUtf8(ARequest.Body);
  {
    TLogEntry e{FId, 0, ARequest.Code, ARequest.StatementId,
                ARequest.Code == "02" ? std::to_string(ARequest.RowLimit) : "", body, {}};
    if (ARequest.Code == "01" || ARequest.Code == "37") {
      auto f = SplitFields(e.Body);
      if (f.size() > 1) f[1] = "***";
      e.Body.clear();
      for (std::size_t i = 0; i < f.size(); ++i) e.Body += (i ? "{#}" : "") + f[i];
    }
    if (ARequest.Code == "59") {
      // A mail's text and HTML bodies (a password mail carries the password);
      // an empty body stays empty. The queue itself keeps them.
      auto f = SplitFields(e.Body);
      for (std::size_t i : {std::size_t(3), std::size_t(4)})
        if (i < f.size() && !f[i].empty()) f[i] = "***";
      e.Body.clear();
      for (std::size_t i = 0; i < f.size(); ++i) e.Body += (i ? "{#}" : "") + f[i];
    }
    FLogSeq = FState.Log(std::move(e));
  }
  if (ARequest.Code != "02") ClosePagedRead();
  const auto faults = FState.TakeFaults();
  out.DelayMs = faults.DelayMs;
  if (faults.Reset) {
    out.Close = out.Reset = true;
    return out;
  }
  if (faults.Zero) {
    out.Wire = "0{#}";
    return out;
  }
  const TReplyHead head = HeadFor(ARequest);

  TBody reply;
  // The account check runs beside the read of the page, beside a command
  // that only reads, or beside work that stays inside the client's
  // transaction; or a statement carries it (CarryCheck).
  bool beside = false, inTransaction = false, carried = false;
  auto account = [&]() -> std::optional<std::string> {
    inTransaction = StaysInTransaction(ARequest);
    const bool reads = OnlyReads(ARequest);
    const bool continues = !inTransaction && !reads && ContinuesPagedRead(ARequest, body);
    if (!continues && (carried = CarryCheck(ARequest, body))) return std::nullopt;
    beside = inTransaction || reads || continues;
    return CheckAccount(ARequest, &beside);
  };
  // The check a statement carried, ended: passed, nothing more; failed, or
  // never reached (nothing of the request reached the database through the
  // statement connection), the account is looked at here as without it.
  auto carriedCheck = [&](bool* ADemoted, bool* AFailed) -> std::optional<std::string> {
    carried = false;
    const auto state = FStmtDb ? FStmtDb->CheckState() : TDbSession::TCheckState::Pending;
    if (FStmtDb) FStmtDb->EndCheck();
    if (state == TDbSession::TCheckState::Passed) return std::nullopt;
    if (AFailed) *AFailed = state == TDbSession::TCheckState::Failed;
    if (auto failed = StartCheck()) return failed;
    return FinishCheck(ADemoted);
  };
  auto demotedInTransaction = [] {
    return Refuse("Uprawnienia konta zmieniły się w trakcie transakcji; transakcja została wycofana");
  };
  // The request's own work, with its body in UTF-8; lost: the database
  // connection went, and the sessions are dropped once the reply is made.
  TRequest decoded;
  bool lost = false;
  auto run = [&] {
    try {
      reply = Dispatch(decoded);
    } catch (const EDbError& e) {
      lost = e.Kind == EDbError::TKind::ConnectionLost;
      reply.Text = lost ? "FBBREAK{#}" : Err("B021:" + Clean(e.what()));
      reply.Raw = reply.Cp1250 = false;
    } catch (const std::exception& e) {
      reply.Text = Err(std::string("B009:") + Clean(e.what()));
      reply.Raw = reply.Cp1250 = false;
    }
  };
  if (faults.FbBreak)
    reply.Text = "FBBREAK{#}";
  else if (faults.Alter)
    reply.Text = "ALTER{#}";
  else if (faults.Restart)
    reply.Text = "RESTART{#}";
  else if (ARequest.TimeStamp != 0 && std::to_string(ARequest.TimeStamp) != head.TimeStamp)
    reply.Text = "RESTART{#}";  // the configuration changed since the client read it
  else if (auto refusal = Gate(ARequest))
    reply.Text = *refusal;
  else if (auto gone = account())
    reply.Text = *gone;
  else if (auto script = FState.FindScript(ARequest.Code, body)) {
    if (auto late = beside ? FinishCheck(nullptr) : carried ? carriedCheck(nullptr, nullptr) : std::nullopt) {
      reply.Text = *late;
    } else if (script->Reply == "{reset}") {
      // A server that drops the connection on this request, each time.
      out.Close = out.Reset = true;
      return out;
    } else {
      reply.Text = script->Reply;
      out.DelayMs += script->DelayMs;
    }
    beside = false;
  } else {
    decoded = ARequest;
    decoded.Body = body;
    FRawBody = ARequest.Body;
    run();
  }
  // A carried check that failed stopped the statement before it did
  // anything; the account decides as it would have before the request: a
  // refusal, a demoted administrator's request run again without his rights
  // (refused inside a transaction, which is rolled back), or, the account as
  // it was, the request run again as it comes.
  if (carried && lost && FStmtDb) FStmtDb->EndCheck();
  if (carried && !lost) {
    bool demoted = false, failed = false;
    if (auto refusal = carriedCheck(&demoted, &failed)) {
      reply = TBody{};
      reply.Text = *refusal;
    } else if (demoted && inTransaction) {
      reply = TBody{};
      reply.Text = demotedInTransaction();
    } else if (demoted || failed) {
      FCarryOff = FCarryOff || !demoted;
      run();
    }
  }
  // A check beside the request decides before anything of its reply leaves
  // (the reply is made meanwhile): refused, the reply is dropped (and the
  // client's transaction with what the request did in it); an administrator
  // demoted meanwhile had the request run with the rights he no longer has,
  // and a read runs again without them, as it would have had the check come
  // first. True when the reply changed.
  auto settle = [&] {
    if (!beside) return false;
    beside = false;
    bool demoted = false;
    if (auto late = FinishCheck(&demoted)) {
      reply = TBody{};
      reply.Text = *late;
      return true;
    }
    if (!demoted) return false;
    reply = TBody{};
    if (inTransaction) {
      // Done with the rights the account no longer has: the demotion rolled
      // the transaction back, and the request is not run again outside it.
      reply.Text = demotedInTransaction();
      return true;
    }
    lost = false;
    run();
    return true;
  };
  if (faults.ResetAfter) {
    // Done, but the client never hears of it.
    settle();
    if (lost) DropDb();
    out.Close = out.Reset = true;
    return out;
  }
  out.Wire = WireReply(head, ARequest, reply);
  if (settle()) out.Wire = WireReply(head, ARequest, reply);
  if (lost) DropDb();
  return out;
}

TReplyHead TSession::HeadFor(const TRequest& ARequest) const {
  TReplyHead head;
  head.TimeStamp = FState.TimeStamp();
  head.WithServerTime = ARequest.Code != "00";
  head.ServerTime = Now();
  head.TimeToRestart = FState.TimeToRestart();
  return head;
}

std::string TSession::RefuseFrame(const TRequest& APartial, const std::string& AWhy) {
  const TReplyHead head = HeadFor(APartial);
  TBody reply;
  reply.Text = Refuse("Nieprawidłowa postać zapytania: " + Clean(AWhy));
  TRequest plain = APartial;
  plain.Compress = false;
  return WireReply(head, plain, reply);
}

std::string TSession::WireReply(const TReplyHead& AHead, const TRequest& ARequest, TBody& AReply) {
  std::string bytes = AReply.Raw || AReply.Cp1250 ? std::move(AReply.Text) : Utf8ToCp1250(AReply.Text);
  bool compress = ARequest.Compress && bytes.size() >= kCompressThreshold;
  // A file that itself begins like a zlib stream would be inflated by a client
  // that allowed compression; sending it compressed gives that client the file
  // back unchanged. A client that did not allow it inflates nothing.
  if (ARequest.Compress && AReply.Raw && bytes.size() >= 2 && bytes[0] == '\x78' && bytes[1] == '\x9C') compress = true;
  // A body compressed as it was read comes only in that form (its text was
  // never put together), and only where the client allows it.
  if (ARequest.Compress && !AReply.Raw && !AReply.Deflated.empty()) return BuildReplyDeflated(AHead, AReply.Deflated);
  return BuildReply(AHead, bytes, compress);
}

// Before a login only "00", "01" and "42" pass; after it every frame must
// carry the id this session handed out.
std::optional<std::string> TSession::Gate(const TRequest& ARequest) const {
  const std::string& code = ARequest.Code;
  const bool open = code == "00" || code == "01" || code == "42";
  if (!FLoggedIn && !open) return Refuse("Przed zalogowaniem serwer przyjmuje tylko polecenia 00, 01 i 42");
  if (FLoggedIn && !open && ARequest.UserId != FUserId)
    return Refuse("Identyfikator użytkownika w zapytaniu nie odpowiada zalogowanej sesji");
  return std::nullopt;
}

// A logged-in session's account is looked at again before each request.
std::optional<std::string> TSession::CheckAccount(const TRequest& ARequest, bool* ABeside) {
  const std::string& code = ARequest.Code;
  if (!FLoggedIn || code == "00" || code == "01" || code == "42") return std::nullopt;
  // The next page of an open paged read comes from the cursor's batch that
  // is already read or on its way: the check's round trip runs beside it.
  // Anything else waits for the check before it touches the database.
  const bool beside = ABeside && *ABeside && FDb && FDb->SendsAhead() && !FDb->InTransaction();
  if (ABeside) *ABeside = false;
  if (auto failed = StartCheck()) return failed;
  if (beside) {
    *ABeside = true;
    return std::nullopt;
  }
  return FinishCheck(nullptr);
}

bool TSession::StaysInTransaction(const TRequest& ARequest) const {
  if (!FLoggedIn) return false;
  if (ARequest.Code == "03") return !FStmtDb || !FStmtDb->InTransaction();
  return (ARequest.Code == "02" || OnlyReads(ARequest)) && FStmtDb && FStmtDb->InTransaction();
}

// "26" only reads, through the client's own statement connection.
bool TSession::OnlyReads(const TRequest& ARequest) const { return FLoggedIn && ARequest.Code == "26"; }

bool TSession::ContinuesPagedRead(const TRequest& ARequest, const std::string& ABody) {
  if (ARequest.Code != "02" || !FLoggedIn || !FPaged.Open() || !FStmtDb || !FStmtDb->CursorOpen() ||
      FPagedBase.empty() || ARequest.RowLimit <= 0)
    return false;
  // Well inside the idle time, so that the read cannot turn into a new
  // execution of the statement while the check is on its way.
  FPaged.SetIdleTime(FState.PagedReadIdle());
  if (std::chrono::steady_clock::now() - FPagedUse > FState.PagedReadIdle() / 2 || FPaged.Idle()) return false;
  std::size_t keep = 0;
  const std::string sql = CutColumnCount(ABody, keep);
  if (!(FPagedForm == TRowText{keep, true})) return false;
  const auto paging = ParsePaging(FState.Dialect(), sql, static_cast<std::size_t>(ARequest.RowLimit));
  return paging && paging->Skip == FPagedNext && paging->Base == FPagedBase;
}

bool TSession::CarryCheck(const TRequest& ARequest, const std::string& ABody) {
  if (!FLoggedIn || FCarryOff || ARequest.Code != "02" || !FStmtDb || !FStmtDb->ChecksAhead()) return false;
  if (FPaged.Open()) {
    // A page read on from the open cursor comes in the cursor's own
    // snapshot, where the account is not seen as it stands now.
    std::size_t keep = 0;
    const std::string sql = CutColumnCount(ABody, keep);
    FPaged.SetIdleTime(FState.PagedReadIdle());
    if (FPaged.GoesOn(*FStmtDb, sql, ARequest.RowLimit > 0 ? static_cast<std::size_t>(ARequest.RowLimit) : 0))
      return false;
  }
  FStmtDb->CheckFirst("SELECT tarvo_account_check($1)", {TParam::Text(FAdmin ? "true" : "false")});
  return true;
}

std::optional<std::string> TSession::StartCheck() {
  try {
    SendRecheck();
    return std::nullopt;
  } catch (const EDbError& e) {
    return CheckFailed(e);
  }
}

std::optional<std::string> TSession::FinishCheck(bool* ADemoted) {
  try {
    return TakeRecheck(ADemoted);
  } catch (const EDbError& e) {
    return CheckFailed(e);
  }
}

std::string TSession::CheckFailed(const EDbError& AError) {
  if (AError.Kind == EDbError::TKind::ConnectionLost) {
    DropDb();
    return "FBBREAK{#}";
  }
  return Refuse("Nie sprawdzono konta użytkownika: " + Clean(AError.what()));
}

TSession::TBody TSession::Dispatch(const TRequest& ARequest) {
  const std::string& code = ARequest.Code;
  const std::string& body = ARequest.Body;

  if (code == "00") {
    const std::string text = body == "T" || body == "t" ? FState.VersionsText() : FState.ConfigText();
    TBodyBuilder b;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] != '#') b.Field(line);
      start = end + 1;
    }
    return {b.Take()};
  }
  if (code == "01") return Login(body);
  if (code == "42") return {TBodyBuilder().Field(Now()).Take()};
  if (code == "02") {
    TBody reply{{}, false, true, {}};
    reply.Text = RunStatement(ARequest.StatementId, ARequest.RowLimit, body, true,
                              ARequest.Compress ? &reply.Deflated : nullptr);
    return reply;
  }
  if (code == "03" || code == "04" || code == "05") return Transaction(code);
  if (code == "14") return StudyCourses(body);
  if (code == "15") return Units(body, ARequest.Compress);
  if (code == "51") return TeacherHistory(body);
  if (code == "07") return ChangeKey(body);
  if (code == "08") return DeleteCascade(body);
  if (code == "09") return RefreshActivity(body);
  if (code == "26") return CheckConflicts(body);
  if (code == "17") return Register(body);
  if (code == "28") return Unregister(body);
  if (code == "29") return SetCourseMark(body);
  if (code == "11") return SubUnitsEnroll(body);
  if (code == "18") return RecountEntries(body);
  if (code == "19") return RecountHeaders(body);
  if (code == "20") return FrameCourses(body);
  if (code == "23") return SemesterEntry(body);
  if (code == "24") return SemesterPass(body);
  if (code == "30") return RegistrationList(body);
  if (code == "22") return FrameCheck(body);
  if (code == "25") return CountMeans(body);
  if (code == "21") return ProgrammeShortfalls(body);
  if (code == "06") return MoveUnit(body);
  if (code == "52") return GenerateVirtualUnits(body);
  if (code == "27") return StudentDataChange(body);
  if (code == "53") return CopyCourses(body);
  if (code == "54") return ChangeMajor(body);
  if (code == "64") return MoveCourses(body);
  if (code == "58") return CloseMajor(body);
  if (code == "43") return CheckClosing(body);
  if (code == "33") return BlobUpload(body);
  if (code == "34") return BlobDownload(body);
  if (code == "39") return Cache(body);
  if (code == "44") return LoadFile(body);
  if (code == "49") return SaveFile(body);
  if (code == "55") return ConvertFile(body);
  if (code == "57") return DeleteFiles(body);
  if (code == "59") return SendMail(body);
  if (code == "60") return SendSms(body);
  if (code == "62") return SmsLimit(body);
  if (code == "63") return RefreshGenerator(body);
  if (code == "66") return ChargesForPeriod(body);
  if (code == "67") return ChargeHistory(body);
  if (code == "31") return AddVirtualAccount(body);
  if (code == "68") return RightsProbe(body);
  if (code == "69") return KeyTaken(body);
  if (code == "16") return SuggestNumber(body);
  if (code == "41") return EmitSignal(body);
  if (code == "35") return StudentCardExport(body);
  if (code == "12") return GenerateEmails(body);
  if (code == "45") return PolonStudentExport(body);
  if (code == "46") return PolonRecruitExport(body);
  const int n = std::stoi(code);
  if (kNeverSent.count(code) || n > 67) return {Refuse("unknown command " + code)};
  return {Refuse("procedure " + code + " not implemented")};
}

// The user as the gate sees him; whether the administrator's automatic lock
// is on is read through the server's own connection when the gate asks.
TGuardUser TSession::GuardUser() {
  return {FUserCode, FAdmin, [this] {
            const TResult r = Db().Execute("SELECT AUTO_LOCK_APP FROM G_CONFIG");
            return std::any_of(r.Rows.begin(), r.Rows.end(), [](const TRow& ARow) { return Truthy(ARow.at(0)); });
          }};
}

std::optional<std::string> TSession::GateSql(const std::string& ASql) {
  std::vector<TSqlToken> tokens;
  auto refusal = CheckStatement(FState.Dialect(), ASql, GuardUser(), FAdmin ? nullptr : &tokens);
  if (!refusal && !FAdmin) refusal = CheckSecretColumns(tokens);
  return refusal;
}

std::string TSession::RunStatement(const std::string& AStatementId, std::int64_t ARowLimit, const std::string& ASql,
                                   bool ACp1250, std::string* ADeflated) {
  auto encoded = [ACp1250](std::string AText) { return ACp1250 ? Utf8ToCp1250(AText) : AText; };
  std::size_t keep = 0;
  const std::string sql = CutColumnCount(ASql, keep);
  const std::size_t limit = ARowLimit > 0 ? static_cast<std::size_t>(ARowLimit) : 0;
  if (FLoggedIn && !FState.GateOff()) {
    // The secret columns are looked for in the tokens the gate read.
    if (auto refusal = GateSql(sql))
      return encoded("ERROR{#}B009:" + Clean(*refusal) + "{|}02{#}" + Clean(AStatementId) + "{#}" + Clean(sql) +
                     "{#}{|}");
  }
  // (A user's Firebird session names the views of the tables he reaches
  // through one itself: see UserDbConfig.)
  const std::string& run = sql;
  try {
    // A query's rows come as the reply's own text, each row one value. A
    // paged read goes on only in the form its rows had so far: the row
    // read ahead of the last page is in that form.
    const TRowText form{keep, ACp1250};
    if (FPaged.Open() && !(FPagedForm == form)) ClosePagedRead();
    TDbSession& db = StatementDb();
    db.SetRowText(form);
    // A page from a new cursor is compressed as its rows come: the rows of
    // the page (up to the limit; the one beyond only says there are more)
    // go into the stream while the database reads the next ones.
    // A read that goes on from an open cursor is not looked at.
    std::optional<TDeflater> stream;
    std::size_t streamed = 0;
    // A cursor this request does not read on from is closed now, as its
    // read would close it: the request's page comes from a new one.
    FPaged.SetIdleTime(FState.PagedReadIdle());
    if (FPaged.Open() && !FPaged.GoesOn(db, run, limit)) FPaged.Close(&db);
    if (ADeflated && limit && !FPaged.Open()) {
      db.SetRowsRead([&stream, &streamed, limit](const std::vector<TRow>& ARows, std::size_t AFrom) {
        // Rows from the first again: a read that failed part way is read
        // anew another way (a first page, then its cursor).
        if (AFrom == 0 && streamed) {
          stream.reset();
          streamed = 0;
        }
        if (!stream) {
          stream.emplace();
          stream->Feed("OK{#}");
        }
        for (std::size_t i = AFrom; i < ARows.size() && streamed < limit; ++i, ++streamed)
          if (!ARows[i].empty() && ARows[i][0]) stream->Feed(*ARows[i][0]);
      });
    }
    TResult r;
    try {
      FPaged.SetIdleTime(FState.PagedReadIdle());
      r = FPaged.Read(db, run, limit);
    } catch (...) {
      db.SetRowText(std::nullopt);
      db.SetRowsRead(nullptr);
      throw;
    }
    db.SetRowText(std::nullopt);
    db.SetRowsRead(nullptr);
    FPagedForm = form;
    if (FPaged.Open()) {
      // The request that would read on: the same text with the skip of the
      // rows sent so far.
      const auto paging = ParsePaging(FState.Dialect(), run, limit);
      FPagedBase = paging ? paging->Base : std::string();
      FPagedNext = paging ? paging->Skip + limit : 0;
      FPagedUse = std::chrono::steady_clock::now();
    }
    if (limit && FLogSeq && r.Kind == TResult::TKind::Rows)
      FState.NoteRun(FLogSeq, FPaged.LastSource() == TPagedCursor::TSource::Cursor ? "cursor" : "execute");
    TBodyBuilder b;
    if (r.Kind == TResult::TKind::Count) {
      b.Field(std::to_string(r.Affected));
      return b.Take();
    }
    if (r.Kind == TResult::TKind::Returning) {
      if (!r.Rows.empty())
        for (const TValue& v : r.Rows[0]) v ? b.Field(*v) : b.Null();
      return encoded(b.Take());
    }
    const bool more = limit && r.Rows.size() > limit;
    const std::size_t rows = more ? limit : r.Rows.size();
    constexpr std::string_view ok = "OK{#}", end = "NONEXT{#}";
    std::size_t size = ok.size() + (more ? 0 : end.size());
    for (std::size_t i = 0; i < rows; ++i) size += r.Rows[i].empty() || !r.Rows[i][0] ? 0 : r.Rows[i][0]->size();
    // The stream holds the body only when it saw the page's own rows, from
    // its first: a page that went on from an open cursor began with a row
    // read for the page before. A body too short to be sent compressed goes
    // as it is. Compressed, the body's text is never put together.
    if (stream && size >= kCompressThreshold && r.Kind == TResult::TKind::Rows &&
        FPaged.LastSource() == TPagedCursor::TSource::Executed && streamed == rows &&
        stream->Fed() + (more ? 0 : end.size()) == size) {
      if (!more) stream->Feed(end);
      *ADeflated = stream->Finish();
      return {};
    }
    std::string text;
    text.reserve(size);
    text += ok;
    for (std::size_t i = 0; i < rows; ++i)
      if (!r.Rows[i].empty() && r.Rows[i][0]) text += *r.Rows[i][0];
    if (!more) text += end;
    return text;
  } catch (const EDbError& e) {
    if (e.Kind == EDbError::TKind::ConnectionLost || e.Kind == EDbError::TKind::CheckFailed) throw;
    std::string text;
    if (e.Kind == EDbError::TKind::Duplicate)
      text = "attempt to store duplicate value (visible to active transactions) in unique index \"" + e.Detail +
             "\"; " + Clean(e.what());
    else if (e.Kind == EDbError::TKind::Conversion)
      text = "conversion error from string " + Clean(e.Detail);
    else
      text = Clean(e.what());
    return encoded("ERROR{#}B021:" + text + "{|}02{#}" + Clean(AStatementId) + "{#}" + Clean(sql) + "{#}{|}");
  }
}

// The workstation registration of a user (REG_MACHINE): 0 checks the
// fingerprint against the stored ones ("," joined) when any is stored; 1
// stores this one in place of them; 2 adds it to them. After 1 or 2 the
// column goes back to 0, so the next login is checked. The fingerprint is
// what the client says of itself: this is a registration check that keeps
// an account to its workstations, not a proof of who is connecting.
std::optional<std::string> TSession::CheckWorkstation(long long ACode, long long ARegMachine,
                                                      const std::string& AStored, const std::string& APrint) {
  std::vector<std::string> prints;
  for (std::size_t at = 0; at <= AStored.size();) {
    const std::size_t end = std::min(AStored.find(',', at), AStored.size());
    if (end > at) prints.push_back(AStored.substr(at, end - at));
    at = end + 1;
  }
  const bool known = std::find(prints.begin(), prints.end(), APrint) != prints.end();
  if (ARegMachine != 1 && ARegMachine != 2) {
    if (prints.empty() || known) return std::nullopt;
    return Refuse("Stanowisko nie jest zarejestrowane dla tego użytkownika");
  }
  if (APrint.empty()) return Refuse("Brak identyfikatora stanowiska do rejestracji");
  if (ARegMachine == 1) prints = {APrint};
  else if (!known) prints.push_back(APrint);
  std::string joined;
  for (const std::string& p : prints) joined += (joined.empty() ? "" : ",") + p;
  Db().Execute(Placeholders(FState.Dialect(), "UPDATE G_USERS SET FINGERPRINTS = ?, REG_MACHINE = 0 WHERE CODE = ?"),
               {TParam::Text(joined), TParam::Text(std::to_string(ACode))});
  return std::nullopt;
}

TSession::TBody TSession::Login(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  if (FLoggedIn) {
    FState.RemoveSession(FUserCode);
    FLoggedIn = false;
    FUserId = 0;
  }
  // A new login may be of another kind: its statements get their own connection.
  DropStatementDb();
  FAdmin = false;
  if (f.size() < 2) return {Refuse("Niepełne dane logowania")};
  const std::string login = Upper(f[0]);
  const std::string wrong = "Nieprawidłowy login lub hasło";
  // Guessing is slowed down per login name: after three failures in a row
  // each attempt waits first, here on its own connection.
  if (const long long wait = FState.LoginWait(login); wait > 0 && !FState.SleepUnlessStopping(wait))
    return {Refuse(wrong)};
  // The password is checked in the bytes it came in (Windows-1250).
  const std::string password = SplitFields(FRawBody).at(1);
  TResult r = Db().Execute(
      Placeholders(FState.Dialect(),
                   "SELECT CODE, PASSKEY, SETUP, ARC, ACCOUNT_ACTIVE, DESKTOP_ACCESS, MAXCONN, REG_MACHINE, FINGERPRINTS, "
                   "USRTYPE "
                   "FROM G_USERS WHERE LOGIN = ?"),
      {TParam::Text(login)}, 2);
  if (r.Rows.size() != 1 || !r.Rows[0][1] || !CheckPasswordKey(*r.Rows[0][1], password)) {
    FState.LoginFailed(login);
    return {Refuse(wrong)};
  }
  const TRow& u = r.Rows[0];
  if (Truthy(u[3]) || !Truthy(u[4])) return {Refuse("Konto użytkownika jest nieaktywne")};
  if (!Truthy(u[5])) return {Refuse("Konto nie ma dostępu do aplikacji")};
  const long long code = std::stoll(*u[0]);
  const long long maxconn = u[6] ? Integer(*u[6]).value_or(0) : 0;
  if (maxconn > 0 && FState.SessionsOf(code) >= maxconn)
    return {Refuse("Przekroczona liczba jednoczesnych połączeń użytkownika")};
  if (auto refusal = CheckWorkstation(code, u[7] ? Integer(*u[7]).value_or(0) : 0, u[8].value_or(""),
                                      f.size() > 3 ? f[3] : std::string()))
    return {*refusal};
  FState.LoginSucceeded(login);
  FLoggedIn = true;
  FUserCode = code;
  FAdmin = u[9].value_or("0") == "1";
  FUserId = RandomId();
  FState.AddSession(code);
  TBodyBuilder b;
  b.Field(u[2].value_or("")).Field(*u[0]).Field(AddressNumber(FPeerAddress)).Field(std::to_string(FUserId));
  return {b.Take()};
}

TSession::TBody TSession::Transaction(const std::string& ACode) {
  TDbSession& db = StatementDb();
  if (ACode == "03") {
    if (db.InTransaction()) return {Refuse("Poprzednia transakcja nie została zakończona")};
    db.Begin();
  } else if (ACode == "04") {
    db.Commit();
  } else {
    db.Rollback();
  }
  return {"OK{#}"};
}

TSession::TBody TSession::BlobUpload(const std::string& ABody) {
  const auto head = SplitFields(ABody, 2);
  const std::string& phase = head[0];
  if (phase == "0") {
    const auto f = SplitFields(ABody);
    if (f.size() < 8) return {Refuse("Niepełny początek transmisji BLOB")};
    for (std::size_t i : {2u, 4u, 5u})
      if (!IsIdentifier(f[i])) return {Refuse("Niedozwolona nazwa tabeli lub kolumny: " + f[i])};
    if (!f[3].empty() && !IsIdentifier(f[3])) return {Refuse("Niedozwolona nazwa kolumny: " + f[3])};
    for (const auto& [column, write] : {std::pair{f[3], true}, {f[4], true}, {f[5], false}})
      if (auto refusal = CheckColumn(f[2], column, write)) return {Refuse(*refusal)};
    const auto size = Integer(f[1]);
    if (!size || *size < 0) return {Refuse("Niepoprawny rozmiar danych")};
    // Busy with another transfer: the client asks again later; nothing starts.
    if (FState.TakeBlobBusy()) return {"OK{#}1{#}"};
    FBlob = {true, static_cast<std::size_t>(*size), f[2], f[3], f[4], f[5], f[6], f[7], {}};
    return {"OK{#}0{#}"};
  }
  if (phase == "1") {
    // The data travel as bytes, one per character: take them as they came.
    const auto raw = SplitFields(FRawBody, 2);
    std::string data = raw.size() > 1 ? raw[1] : std::string();
    if (!FBlob.Active || FBlob.Data.size() + data.size() > FBlob.Size) {
      FBlob = {};
      return {"OK{#}3{#}"};
    }
    FBlob.Data += data;
    return {"OK{#}0{#}"};
  }
  if (phase == "2") {
    if (!FBlob.Active) return {Refuse("Nie rozpoczęto transmisji BLOB")};
    TBlobUpload up = std::move(FBlob);
    FBlob = {};
    if (up.Data.size() != up.Size)
      return {Refuse("Otrzymano " + std::to_string(up.Data.size()) + " z " + std::to_string(up.Size) + " bajtów")};
    const std::string key = head.size() > 1 ? head[1] : "";
    const bool binary = up.OutputType == "blob";
    std::string sql = "UPDATE " + up.Table + " SET " + up.BlobColumn + " = ?";
    std::vector<TParam> params{binary ? TParam::Bytes(up.Data) : TParam::Text(Decode(up.Data, up.Encoding))};
    if (!up.SizeColumn.empty()) {
      sql += ", " + up.SizeColumn + " = ?";
      params.push_back(TParam::Text(std::to_string(up.Data.size())));
    }
    sql += " WHERE " + up.KeyColumn + " = ?";
    params.push_back(TParam::Text(key));
    TResult r = StatementDb().Execute(Placeholders(FState.Dialect(), sql), params);
    if (r.Affected != 1) return {Refuse("Nie znaleziono wiersza o kluczu " + key)};
    return {"OK{#}"};
  }
  return {Refuse("Nieznana faza transmisji BLOB")};
}

TSession::TBody TSession::BlobDownload(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  auto fail = [](const std::string& AText) { return TBody{"0{#}ERROR{#}B009:" + AText + "{#}", true}; };
  if (f.size() < 7) return fail("Niepełne polecenie pobrania BLOB");
  if (!IsIdentifier(f[0]) || !IsIdentifier(f[2]) || !IsIdentifier(f[4]))
    return fail("Niedozwolona nazwa tabeli lub kolumny");
  for (const std::string& column : {f[2], f[4]})
    if (auto refusal = CheckColumn(f[0], column, false)) return fail(*refusal);
  const std::string sql = "SELECT " + f[2] + " FROM " + f[0] + " WHERE " + f[4] + " = ?";
  std::optional<TValue> v;
  try {
    v = StatementDb().FetchBlob(Placeholders(FState.Dialect(), sql), {TParam::Text(f[3])});
  } catch (const EDbError& e) {
    if (e.Kind == EDbError::TKind::ConnectionLost) throw;
    return fail(Clean(e.what()));
  }
  if (!v) return fail("Nie znaleziono wiersza o kluczu " + Clean(f[3]));
  const std::string data = v->value_or("");
  return {f[5] == "blob" ? data : Encode(data, f[6]), true};
}

TSession::TBody TSession::Cache(const std::string& ABody) {
  const auto f = SplitFields(ABody, 4);
  if (f.size() < 2) return {Refuse("Niepełne polecenie pamięci podręcznej")};
  const std::string& op = f[0];
  const std::string& key = f[1];
  if (op == "GET") return {TBodyBuilder().Field(FState.CacheGet(key).value_or("")).Take()};
  if (op == "SET") {
    if (key.find_first_of("*?") != std::string::npos) return {Refuse("Klucz nie może zawierać znaków * i ?")};
    const long long ttl = f.size() > 3 ? Integer(f[3]).value_or(0) : 0;
    FState.CacheSet(key, f.size() > 2 ? f[2] : "", ttl);
    return {"OK{#}1{#}"};
  }
  if (op == "DEL") {
    const int n = FState.CacheDelete(key);
    if (n < 0) return {Refuse("Wzorzec klucza musi wskazywać jedną przestrzeń nazw")};
    return {TBodyBuilder().Field(std::to_string(n)).Take()};
  }
  if (op == "KEYS") {
    std::string joined;
    for (const auto& k : FState.CacheKeys(key)) joined += (joined.empty() ? "" : ",") + k;
    return {TBodyBuilder().Field(joined).Take()};
  }
  return {Refuse("Nieznana operacja pamięci podręcznej: " + op)};
}

std::optional<std::string> TSession::CheckStoredFile(const std::string& APath, bool AChange) {
  if (FAdmin) return std::nullopt;
  const std::string& root = FState.Options().StorageRoot;
  const auto owner = StoredFileOwner(root, APath);
  if (owner && *owner == FUserCode) return std::nullopt;
  if (!owner && (!AChange || !StoredFileExists(root, APath))) return std::nullopt;
  return "Plik " + APath + " nie jest dostępny";
}

TSession::TBody TSession::LoadFile(const std::string& ABody) {
  std::string data;
  if (auto refusal = CheckStoredFile(ABody, false)) return {"0{#}ERROR{#}B009:" + *refusal + "{#}", true};
  const std::string err = ReadStoredFile(FState.Options().StorageRoot, ABody, data);
  if (!err.empty()) return {"0{#}ERROR{#}B009:" + err + "{#}", true};
  return {data, true};
}

TSession::TBody TSession::SaveFile(const std::string& ABody) {
  const auto f = SplitFields(ABody, 5);
  if (f.size() < 4) return {Refuse("Niepełne polecenie zapisu pliku")};
  const std::string& phase = f[0];
  const std::string& root = FState.Options().StorageRoot;
  // Field 2 is the folder, field 3 the file name: the file is stored as
  // folder "/" name, the path a later "44" asks for.
  std::string path = f[1];
  while (!path.empty() && path.back() == '/') path.pop_back();
  path = path.empty() ? f[2] : path + "/" + f[2];
  if (phase == "0") {
    if (FFile.Active) FState.ReleaseUpload(FFile.Path, FId);
    FFile = {};
    const auto size = Integer(f[3]);
    if (!size || *size < 0) return {"OK{#}2{#}"};
    if (!StoredPathParts(path)) return {Refuse("Niedozwolona ścieżka pliku: " + path)};
    if (auto refusal = CheckStoredFile(path, true)) return {Refuse(*refusal)};
    if (!FState.ClaimUpload(path, FId)) return {"OK{#}1{#}"};
    FFile = {true, false, static_cast<std::size_t>(*size), path, {}};
    return {"OK{#}0{#}"};
  }
  if (phase == "1" || phase == "2") {
    if (!FFile.Active || FFile.Complete || path != FFile.Path) return {"OK{#}3{#}"};
    const auto raw = SplitFields(FRawBody, 5);
    FFile.Data += raw.size() > 4 ? raw[4] : std::string();
    if (FFile.Data.size() > FFile.Size || (phase == "2" && FFile.Data.size() != FFile.Size)) {
      FState.ReleaseUpload(FFile.Path, FId);
      FFile = {};
      return {"OK{#}2{#}"};
    }
    if (phase == "2") FFile.Complete = true;
    return {"OK{#}0{#}"};
  }
  if (phase == "3") {
    if (!FFile.Active || !FFile.Complete) {
      if (FFile.Active) FState.ReleaseUpload(FFile.Path, FId);
      FFile = {};
      return {"OK{#}3{#}"};
    }
    TFileUpload up = std::move(FFile);
    FFile = {};
    FState.ReleaseUpload(up.Path, FId);
    if (auto refusal = CheckStoredFile(up.Path, true)) return {Refuse(*refusal)};
    const std::string err = WriteStoredFile(root, up.Path, up.Data, FUserCode);
    if (!err.empty()) return {Refuse("Nie zapisano pliku: " + err)};
    return {"OK{#}0{#}"};
  }
  return {Refuse("Nieznana faza zapisu pliku")};
}

// The stored file converted into the target file. Only the register's
// validation report ("polon") has a converter.
TSession::TBody TSession::ConvertFile(const std::string& ABody) {
  const auto f = SplitFields(ABody, 4);
  if (f.size() < 3) return {Refuse("Niepełne polecenie konwersji pliku")};
  if (f[2] != "polon") return {Refuse("Nieznany format konwersji: " + f[2])};
  const std::string& root = FState.Options().StorageRoot;
  for (const auto& [path, change] : {std::pair<std::string, bool>{f[0], false}, {f[1], true}})
    if (auto refusal = CheckStoredFile(path, change)) return {Refuse(*refusal)};
  std::string data;
  std::string err = ReadStoredFile(root, f[0], data);
  if (!err.empty()) return {Refuse("Nie odczytano pliku: " + err)};
  std::string csv;
  err = ConvertPolonReport(data, csv);
  if (!err.empty()) return {Refuse("Nie przekonwertowano pliku " + f[0] + ": " + err)};
  err = WriteStoredFile(root, f[1], csv, FUserCode);
  if (!err.empty()) return {Refuse("Nie zapisano pliku: " + err)};
  return {"OK{#}"};
}

TSession::TBody TSession::DeleteFiles(const std::string& ABody) {
  std::string failed;
  std::size_t start = 0;
  while (start <= ABody.size()) {
    std::size_t end = ABody.find(',', start);
    if (end == std::string::npos) end = ABody.size();
    const std::string path = ABody.substr(start, end - start);
    if (!path.empty()) {
      const auto refusal = CheckStoredFile(path, true);
      const std::string err = refusal ? *refusal : DeleteStoredFile(FState.Options().StorageRoot, path);
      if (!err.empty()) failed += (failed.empty() ? "" : ", ") + path + " (" + err + ")";
    }
    start = end + 1;
  }
  if (!failed.empty()) return {Refuse("Nie usunięto plików: " + failed)};
  return {"OK{#}"};
}

std::optional<std::string> TSession::CheckColumn(const std::string& ATable, const std::string& AColumn, bool AWrite) {
  if (auto refusal = CheckTableColumn(ATable, AColumn, AWrite, GuardUser())) return refusal;
  if (!FAdmin && !AWrite && IsSecretColumn(Upper(ATable), Upper(AColumn)))
    return "Kolumna " + Upper(AColumn) + " nie jest dostępna";
  return std::nullopt;
}

// A later part of a mail or SMS continues a message of the same user.
void TSession::CheckOwnMessage(TDbSession& ADb, const std::string& AQueue, long long AId) {
  TResult r = ADb.Execute(Placeholders(FState.Dialect(), "SELECT USER_CODE FROM " + AQueue + " WHERE ID = ?"),
                          {TParam::Text(std::to_string(AId))});
  if (r.Rows.empty() || r.Rows[0][0].value_or("") != std::to_string(FUserCode))
    throw std::runtime_error("Nie ma wiadomości " + std::to_string(AId));
}

TSession::TBody TSession::SendMail(const std::string& ABody) {
  const auto f = SplitFields(ABody, 7);
  if (f.size() < 7) return {Refuse("Niepełne polecenie wysłania poczty")};
  const auto id = Integer(f[0]);
  if (!id || *id < 0) return {Refuse("Niepoprawny identyfikator wiadomości")};
  const TDialect d = FState.Dialect();
  long long mailId = *id;
  Atomic([&](TDbSession& db) {
    if (mailId == 0) {
      TResult r = db.Execute(Placeholders(d, "INSERT INTO AP_MAIL_QUEUE (SENDER, SUBJECT, BODY_TEXT, BODY_HTML, USER_CODE, "
                                             "CREATE_TIME) VALUES (?, ?, ?, ?, ?, CURRENT_TIMESTAMP) RETURNING ID"),
                             {TParam::Text(f[1]), TParam::Text(f[2]), TParam::Text(f[3]), TParam::Text(f[4]),
                              TParam::Text(std::to_string(FUserCode))});
      mailId = std::stoll(r.Rows.at(0).at(0).value());
    } else {
      CheckOwnMessage(db, "AP_MAIL_QUEUE", mailId);
    }
    const std::string mid = std::to_string(mailId);
    // Later parts repeat the attachments of the first; the mail has them already.
    for (const std::string& att : SplitList(*id == 0 ? f[5] : std::string())) {
      // "display name,stored path,size": the name may hold commas, the rest not.
      const auto c2 = att.rfind(',');
      const auto c1 = c2 == std::string::npos || c2 == 0 ? std::string::npos : att.rfind(',', c2 - 1);
      if (c1 == std::string::npos) throw std::runtime_error("Niepoprawny opis załącznika: " + att);
      // An attachment is a file of the store that the user reaches as his own.
      const std::string stored = att.substr(c1 + 1, c2 - c1 - 1);
      if (!StoredPathParts(stored) ||
          (!FAdmin && (!StoredFileExists(FState.Options().StorageRoot, stored) || CheckStoredFile(stored, true))))
        throw std::runtime_error("Niedozwolony załącznik: " + stored);
      db.Execute(Placeholders(d, "INSERT INTO AP_MAIL_ATT (MAIL_ID, DISPLAY_NAME, STORED_PATH, FILE_SIZE) VALUES (?, ?, ?, ?)"),
                 {TParam::Text(mid), TParam::Text(att.substr(0, c1)), TParam::Text(att.substr(c1 + 1, c2 - c1 - 1)),
                  TParam::Text(std::to_string(Integer(att.substr(c2 + 1)).value_or(0)))});
    }
    for (const std::string& rcpt : SplitList(f[6]))
      db.Execute(Placeholders(d, "INSERT INTO AP_MAIL_RCPT (MAIL_ID, RECIPIENT) VALUES (?, ?)"),
                 {TParam::Text(mid), TParam::Text(rcpt)});
  });
  return {TBodyBuilder().Field(std::to_string(mailId)).Take()};
}

TSession::TBody TSession::SendSms(const std::string& ABody) {
  const auto f = SplitFields(ABody, 5);
  if (f.size() < 5) return {Refuse("Niepełne polecenie wysłania SMS")};
  const auto id = Integer(f[0]);
  const auto config = Integer(f[1]);
  if (!id || *id < 0 || !config) return {Refuse("Niepoprawny identyfikator wiadomości lub konfiguracji SMS")};
  const TDialect d = FState.Dialect();
  long long smsId = *id;
  Atomic([&](TDbSession& db) {
    if (smsId == 0) {
      TResult r = db.Execute(Placeholders(d, "INSERT INTO AP_SMS_QUEUE (SMS_CONFIG_ID, MESSAGE, SENDER, USER_CODE, CREATE_TIME) "
                                             "VALUES (?, ?, ?, ?, CURRENT_TIMESTAMP) RETURNING ID"),
                             {TParam::Text(std::to_string(*config)), TParam::Text(f[2]), TParam::Text(f[3]),
                              TParam::Text(std::to_string(FUserCode))});
      smsId = std::stoll(r.Rows.at(0).at(0).value());
    } else {
      CheckOwnMessage(db, "AP_SMS_QUEUE", smsId);
    }
    for (const std::string& rcpt : SplitList(f[4]))
      db.Execute(Placeholders(d, "INSERT INTO AP_SMS_RCPT (SMS_ID, RECIPIENT) VALUES (?, ?)"),
                 {TParam::Text(std::to_string(smsId)), TParam::Text(rcpt)});
  });
  return {TBodyBuilder().Field(std::to_string(smsId)).Take()};
}

TSession::TBody TSession::SmsLimit(const std::string& ABody) {
  const auto id = Integer(SplitFields(ABody)[0]);
  if (!id) return {Refuse("Niepoprawny identyfikator konfiguracji SMS")};
  TResult r = Db().Execute(Placeholders(FState.Dialect(), "SELECT POINTS, PRO_COUNT, ECO_COUNT FROM SMS_CONFIG WHERE ID = ?"),
                           {TParam::Text(std::to_string(*id))});
  if (r.Rows.empty()) return {Refuse("Nie ma konfiguracji SMS " + std::to_string(*id))};
  TBodyBuilder b;
  for (const TValue& v : r.Rows[0]) b.Field(v.value_or("0"));
  return {b.Take()};
}

TSession::TBody TSession::RefreshGenerator(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  if (f.size() < 3) return {Refuse("Niepełne polecenie odświeżenia generatora")};
  std::string generator = f[2];
  // The client may hand the name as its catalogue query cut it, with an apostrophe.
  while (!generator.empty() && generator.back() == '\'') generator.pop_back();
  while (!generator.empty() && generator.front() == '\'') generator.erase(0, 1);
  if (!IsIdentifier(f[0]) || !IsIdentifier(f[1]) || !IsIdentifier(generator))
    return {Refuse("Niedozwolona nazwa tabeli, kolumny lub generatora")};
  if (auto refusal = CheckColumn(f[0], f[1], false)) return {Refuse(*refusal)};
  if (IsQueueTable(Upper(generator))) return {Refuse("Kolejki poczty i SMS nie są dostępne")};
  // The generator is the server's work, and so is the highest key: the
  // client's database user may see only some of the rows, and a generator
  // set below the others' keys would collide with them.
  TDbSession& db = Db();
  TResult r = db.Execute("SELECT MAX(" + f[1] + ") FROM " + f[0]);
  const long long max = r.Rows.empty() || !r.Rows[0][0] ? 0 : Integer(*r.Rows[0][0]).value_or(0);
  if (FState.Dialect() == TDialect::Firebird)
    db.Execute("SET GENERATOR " + generator + " TO " + std::to_string(max));
  else if (max > 0)
    db.Execute("SELECT setval($1, $2)", {TParam::Text(generator), TParam::Text(std::to_string(max))});
  else
    db.Execute("SELECT setval($1, 1, false)", {TParam::Text(generator)});
  return {"OK{#}"};
}

}  // namespace apserver
