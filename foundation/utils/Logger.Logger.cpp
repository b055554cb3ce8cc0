/*
 * Passes each message, with secrets masked, to the appenders a logger owns. Info, Error and the
 * other named methods only choose a level and call Log, which runs MaskLogSecrets once and gives
 * the same masked text to each appender. The masking helpers edit one working copy in turn, each
 * looking for a different form in which a secret can occur: login requests, the update location,
 * SQL assignments, INSERT lists, and keys or tickets in free text.
 */
#include "foundation/utils/Logger.Logger.h"

#include "foundation/tools/Tools.Security.h"

#include <QRegularExpression>

TLogger::TLogger(const QString& AName, const QString& AApplication) : FName(AName), FApplication(AApplication) {}

TLogger::~TLogger() = default;

bool TLogger::Contains(const TAppender& AAppender) const {
  for (const auto& a : FAppenders)
    if (a->Equals(AAppender)) return true;
  return false;
}

// Takes ownership. A null appender or one that writes to a place already covered is dropped, and
// the one present keeps its session. The session is registered before the first message can
// arrive, so the header comes first.
void TLogger::AddAppender(std::unique_ptr<TAppender> AAppender) {
  if (!AAppender || Contains(*AAppender)) return;
  AAppender->RegisterSession(Now(), FApplication);
  FAppenders.push_back(std::move(AAppender));
}

void TLogger::Log(TLogLevel ALevel, const QString& Msg, const QString& LogClass) {
  // Saves the masking work when nobody listens.
  if (FAppenders.empty()) return;
  // Taken once, so the same message carries the same time in each appender.
  const TDateTime stamp = Now();
  const QString text = MaskLogSecrets(Msg);
  for (const auto& a : FAppenders) a->LogMessage(text, LogClass, ALevel, stamp);
}

void TLogger::Info(const QString& Msg, const QString& LogClass) { Log(TLogLevel::ctInfo, Msg, LogClass); }
void TLogger::Error(const QString& Msg, const QString& LogClass) { Log(TLogLevel::ctError, Msg, LogClass); }
void TLogger::Warning(const QString& Msg, const QString& LogClass) { Log(TLogLevel::ctWarning, Msg, LogClass); }
void TLogger::Service(const QString& Msg, const QString& LogClass) { Log(TLogLevel::csService, Msg, LogClass); }
void TLogger::Debug(const QString& Msg, const QString& LogClass) { Log(TLogLevel::ctDebug, Msg, LogClass); }
void TLogger::Query(const QString& Msg, const QString& LogClass) { Log(TLogLevel::ctQuery, Msg, LogClass); }
void TLogger::Response(const QString& Msg, const QString& LogClass) { Log(TLogLevel::ctResponse, Msg, LogClass); }

// ------------------------------------------------------------------ masking

namespace {

const QString kMask = QStringLiteral("***");
const QString kField = QStringLiteral("{#}");

// Columns whose values are secrets wherever a statement names them.
const QRegularExpression& SecretColumns() {
  // MaskAssignments repeats these names in its own pattern; the two lists must be changed
  // together.
  static const QRegularExpression re(QStringLiteral("^(PASSKEY|MAILPASS|PASS|PASSWORD|TICKET)$"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}

// The login requests ("01", "37"): the second field of the body is the password.
void MaskLoginPassword(QString& AText) {
  if (!AText.startsWith(QLatin1String("01{#}")) && !AText.startsWith(QLatin1String("37{#}"))) return;
  // The search starts at 5, just past "01{#}". In "01{#}user{#}abc{#}x" it finds the end of the
  // login name, and the result is "01{#}user{#}***{#}x".
  const qsizetype loginEnd = AText.indexOf(kField, 5);
  if (loginEnd < 0) return;
  const qsizetype start = loginEnd + kField.size();
  qsizetype end = AText.indexOf(kField, start);
  // With no further separator the password runs to the end of the text.
  if (end < 0) end = AText.size();
  AText.replace(start, end - start, kMask);
}

// The update location of the configuration text: seven parts joined by
// "{@}", the fifth being the password.
void MaskUpdateLocation(QString& AText) {
  const QString key = QStringLiteral("UPDATE_TO:");
  // A replacement changes only text to the right of the key, so searching on from at + 1 remains
  // valid.
  for (qsizetype at = AText.indexOf(key); at >= 0; at = AText.indexOf(key, at + 1)) {
    const qsizetype start = at + key.size();
    qsizetype end = AText.size();
    // The entry ends at whichever of the two separators comes first, or at the end of the text.
    for (const char* sep : {"{#}", "{|}"}) {
      const qsizetype s = AText.indexOf(QLatin1String(sep), start);
      if (s >= 0 && s < end) end = s;
    }
    QStringList parts = AText.mid(start, end - start).split(QStringLiteral("{@}"));
    if (parts.size() < 5) continue;
    parts[4] = kMask;
    AText.replace(start, end - start, parts.join(QStringLiteral("{@}")));
  }
}

// COLUMN = 'value' (SET lists, conditions).
void MaskAssignments(QString& AText) {
  // A doubled apostrophe counts as part of the value, so PASS = 'a''b' becomes PASS = '***' with
  // nothing left behind. The optional quotation mark allows for a quoted column name.
  static const QRegularExpression re(
      QStringLiteral("\\b(PASSKEY|MAILPASS|PASS|PASSWORD|TICKET)(\"?\\s*=\\s*)'(?:[^']|'')*'"),
      QRegularExpression::CaseInsensitiveOption);
  AText.replace(re, QStringLiteral("\\1\\2'***'"));
}

// Splits at the commas outside quotes; positions of the items in AText.
std::vector<std::pair<qsizetype, qsizetype>> SplitValues(const QString& AText, qsizetype AFrom, qsizetype ATo) {
  std::vector<std::pair<qsizetype, qsizetype>> items;
  bool quoted = false;
  int depth = 0;
  qsizetype start = AFrom;
  for (qsizetype i = AFrom; i < ATo; ++i) {
    const QChar c = AText.at(i);
    if (c == u'\'') {
      quoted = !quoted;
    } else if (!quoted && c == u'(') {
      ++depth;
    } else if (!quoted && c == u')') {
      --depth;
    } else if (!quoted && depth == 0 && c == u',') {
      items.emplace_back(start, i);
      start = i + 1;
    }
  }
  items.emplace_back(start, ATo);
  return items;
}

// The end of a parenthesised list that opens at AOpen, or -1.
qsizetype ClosingParenthesis(const QString& AText, qsizetype AOpen) {
  bool quoted = false;
  int depth = 0;
  for (qsizetype i = AOpen; i < AText.size(); ++i) {
    const QChar c = AText.at(i);
    if (c == u'\'') quoted = !quoted;
    if (quoted) continue;
    if (c == u'(') ++depth;
    if (c == u')' && --depth == 0) return i;
  }
  return -1;
}

// INSERT INTO table (columns) VALUES (values): the values of secret columns.
void MaskInsertValues(QString& AText) {
  static const QRegularExpression head(QStringLiteral("INSERT\\s+INTO\\s+[\\w.\"]+\\s*\\("),
                                       QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression values(QStringLiteral("^\\s*VALUES\\s*\\("),
                                         QRegularExpression::CaseInsensitiveOption);
  qsizetype from = 0;
  for (auto m = head.match(AText, from); m.hasMatch(); m = head.match(AText, from)) {
    // Moves on before anything can skip this statement, so the loop always advances.
    from = m.capturedEnd();
    const qsizetype colOpen = m.capturedEnd() - 1;
    const qsizetype colClose = ClosingParenthesis(AText, colOpen);
    if (colClose < 0) return;
    const auto v = values.match(AText.mid(colClose + 1));
    if (!v.hasMatch()) continue;
    // The match was made in the text after colClose, so its positions are relative: colClose + 1 +
    // capturedEnd() - 1 is the opening parenthesis in AText.
    const qsizetype valOpen = colClose + v.capturedEnd();
    const qsizetype valClose = ClosingParenthesis(AText, valOpen);
    if (valClose < 0) return;
    const auto cols = SplitValues(AText, colOpen + 1, colClose);
    const auto vals = SplitValues(AText, valOpen + 1, valClose);
    // Replace from the last item backwards, so earlier positions stay valid.
    for (size_t i = std::min(cols.size(), vals.size()); i-- > 0;) {
      // Column and value belong together by position. Quotation marks are removed because the name
      // must match as a whole.
      const QString col = AText.mid(cols[i].first, cols[i].second - cols[i].first).trimmed().remove(u'"');
      if (!SecretColumns().match(col).hasMatch()) continue;
      qsizetype lo = vals[i].first, hi = vals[i].second;
      while (lo < hi && AText.at(lo).isSpace()) ++lo;
      while (hi > lo && AText.at(hi - 1).isSpace()) --hi;
      AText.replace(lo, hi - lo, QStringLiteral("'***'"));
    }
  }
}

// Password keys and service tickets wherever they stand (replies included).
void MaskKeysAndTickets(QString& AText) {
  // The alphabet is inserted as it is into a character class, so its characters must keep their
  // plain meaning there.
  static const QRegularExpression key(QStringLiteral("[%1]{8}\\$[0-9a-fA-F]{40}").arg(PasswordAlphabet));
  static const QRegularExpression ticket(QStringLiteral("ST-\\d+-[%1]{32}").arg(PasswordAlphabet));
  // The cheap search for a fixed character spares most messages the regular expression.
  if (AText.contains(u'$')) AText.replace(key, kMask);
  if (AText.contains(QLatin1String("ST-"))) AText.replace(ticket, QStringLiteral("ST-***"));
}

}  // namespace

// Works on a copy, so the caller's text stays as it was. The login form is recognised only at the
// very start of the text.
QString MaskLogSecrets(const QString& AText) {
  QString text = AText;
  MaskLoginPassword(text);
  if (text.contains(QLatin1String("UPDATE_TO:"))) MaskUpdateLocation(text);
  // Each name in the secret column list contains PASS or TICKET; a new name without either would
  // also have to be added to this test, or its values would never be looked at.
  if (text.contains(QLatin1String("PASS"), Qt::CaseInsensitive) ||
      text.contains(QLatin1String("TICKET"), Qt::CaseInsensitive)) {
    MaskAssignments(text);
    MaskInsertValues(text);
  }
  MaskKeysAndTickets(text);
  return text;
}
