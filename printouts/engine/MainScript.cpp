/*
 * Prepares the text of a script for parsing and keeps the reading position that the parser moves
 * through it. PrepareForParsing unifies line ends, drops comments and repeated blanks, and stores
 * the result with two search copies, one in capitals and one also without line ends. The skipping
 * methods then advance a shared 1-based index together with the line and column, which ScriptError
 * and ScriptWarning use to say where a problem lies. Macros are found through a cache that
 * UpdateMacros builds from the instructions and GetMacro reads, so it has to be filled before the
 * first lookup.
 */
#include "printouts/engine/MainScript.h"

#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"

namespace {

constexpr QChar CR = u'\r';

// Deletes comments outside double quotes; ABraceLine gets the line of a "{"
// that nothing closes (the text from it on is then kept), else 0.
QString RemoveComments(const QString& S, int& ABraceLine) {
  ABraceLine = 0;
  QString out;
  out.reserve(S.size());
  bool quoted = false;
  qsizetype i = 0;
  while (i < S.size()) {
    const QChar c = S.at(i);
    if (c == u'"') quoted = !quoted;
    if (c == u'{' && !quoted) {
      // Comments do not nest: the first "}" ends one, and quotes inside it are jumped over without
      // being counted.
      const qsizetype close = S.indexOf(u'}', i + 1);
      if (close < 0) {
        ABraceLine = int(out.count(CR)) + 1;
        out += S.mid(i);
        break;
      }
      i = close + 1;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

QString CollapseBlanks(const QString& S) {
  QString out;
  out.reserve(S.size());
  bool quoted = false;
  for (qsizetype i = 0; i < S.size(); ++i) {
    const QChar c = S.at(i);
    if (c == u'"') quoted = !quoted;
    // A run of blanks outside quotes shrinks to one; inside quotes it is kept, being part of a
    // text.
    if (c == u' ' && !quoted && !out.isEmpty() && out.back() == u' ' && i > 0 && S.at(i - 1) == u' ') continue;
    out += c;
  }
  return out;
}

} // namespace

bool TMainScript::PrepareForParsing(const QString& AText) {
  ClearInstructions();
  QString text = TrimRight(AText);
  text.replace(u'\n', CR);
  // A CR LF pair has become two CRs by now and turns into one.
  text.replace(QStringLiteral("\r\r"), QStringLiteral("\r"));
  text.replace(u'\t', u' ');
  text = TrimRight(text);
  int braceLine = 0;
  text = RemoveComments(text, braceLine);
  // Has to follow the removal of comments, which can leave the blanks from both sides of a comment
  // next to each other.
  text = CollapseBlanks(text);
  // The added blank means that the buffer is never empty and the last word always has a character
  // after it.
  ScriptTxt = TrimRight(text) + u' ';
  ScriptLength = int(ScriptTxt.size());
  ScriptTxtUpr = UpperCasePL(ScriptTxt);
  ScriptTxtNoBR = ScriptTxtUpr;
  ScriptTxtNoBR.replace(CR, u' ');
  FCurrLine = 1;
  FCurrChar = 1;
  CharIndex = 1;
  SkipBlanks();
  FStartingRemainScriptSht = ScriptRemainSht();
  ExecutionAborted = false;
  FRemainScriptLength = ScriptLength - CharIndex + 1;
  if (braceLine == 0) return true;
  // Reported only now, because the message needs the excerpt and position set above.
  FCurrLine = braceLine;
  ScriptError(QStringLiteral("Komentarz rozpoczęty znakiem { nie został zakończony znakiem }!"));
  return false;
}

TMainScript::TMainScript() : TScript(this, nullptr, 0) {}

TMainScript::~TMainScript() { ClearInstructions(); }

void TMainScript::ClearInstructions() {
  // The cache holds plain pointers to instructions that Items owns, so it is emptied before they
  // are freed.
  MacroCache.clear();
  FreeAndClear();
}

TInstruction* TMainScript::GetMacro(const QString& AName) const {
  // The keys are in capitals and trimmed, and the search is exact, so AName must come in the same
  // form.
  const auto it = MacroCache.find(AName);
  if (it == MacroCache.end()) throw EUndefinedMacro(AName);
  return it->second;
}

bool TMainScript::UpdateMacros() {
  MacroCache.clear();
  for (const auto& instruction : Items) {
    if (!instruction || instruction->Kind != cmdNewMacro) continue;
    const QString name = UpperCasePL(Trim(instruction->FParams.join(u'\n')));
    // The first definition stays; a second one with the same name stops the build and returns
    // false.
    if (!MacroCache.emplace(name, instruction.get()).second) {
      ScriptError(QStringLiteral("Makro o nazwie %1 zostało już zdefiniowane!").arg(name));
      return false;
    }
  }
  return true;
}

// Needs CharIndex within the text, and leaves FRemainScriptLength to the caller.
void TMainScript::StepOver() {
  if (ScriptTxt.at(CharIndex - 1) == CR) {
    ++FCurrLine;
    FCurrChar = 1;
  } else {
    ++FCurrChar;
  }
  ++CharIndex;
}

void TMainScript::Advance(int ACount) {
  for (; ACount > 0 && CharIndex <= ScriptLength; --ACount) StepOver();
  FRemainScriptLength = ScriptLength - CharIndex + 1;
}

void TMainScript::SkipWhile(bool ASemicolons) {
  while (CharIndex <= ScriptLength) {
    const QChar c = ScriptTxt.at(CharIndex - 1);
    // Codes up to 32 include CR, so line ends are skipped and counted as well.
    if (c.unicode() > 32 && !(ASemicolons && c == u';')) break;
    StepOver();
  }
  FRemainScriptLength = ScriptLength - CharIndex + 1;
}

void TMainScript::SkipBlanks() { SkipWhile(false); }

void TMainScript::SkipBlanksAndSemicolon() { SkipWhile(true); }

void TMainScript::Skip(int ACount) {
  // Counts columns only, so the skipped characters must lie within one line.
  FCurrChar += ACount;
  CharIndex += ACount;
  if (CharIndex > ScriptLength + 1) CharIndex = ScriptLength + 1;
  SkipBlanks();
}

QString TMainScript::ScriptRemainSht() const {
  QString excerpt = Trim(ScriptTxt.mid(CharIndex - 1, ExcerptLength));
  // Searching from index 2 keeps at least two characters in the excerpt.
  const qsizetype cr = excerpt.indexOf(CR, 2);
  if (cr >= 0) excerpt = Trim(excerpt.left(cr));
  return excerpt;
}

void TMainScript::ScriptError(const QString& AMessage) {
  ErrorLine = FCurrLine;
  ErrorChar = FCurrChar;
  const QString format = ErrorLine > 0
                             ? QStringLiteral("<big>Analiza skryptu</big>||||<rb>%1</rb>||||<bold>%2</bold>||||Błąd w linii: %3")
                             : QStringLiteral("<big>Analiza skryptu</big>||||%1||||<bold>%2</bold>||||Błąd w linii: %3");
  MsgWarning(format.arg(FStartingRemainScriptSht, AMessage, QString::number(ErrorLine)));
}

void TMainScript::ScriptWarning(const QString& AMessage) {
  if (!ShowWarnings) return;
  ErrorLine = FCurrLine;
  ErrorChar = FCurrChar;
  MsgInfo(QStringLiteral("<big>Ostrzeżenie</big>||||<rb>%1||||</rb><b>%2</b>||||Dotyczy linii: %3")
              .arg(FStartingRemainScriptSht, AMessage, QString::number(ErrorLine)));
}
