/*
 * Turns the text of a condition into a tree and calculates it on demand. Parse works downwards: a
 * condition is cut at its joining words into comparisons, each comparison is cut at its operator
 * into one or two values, and each value goes to its own calculator. CalcResult then goes back up
 * the same tree, passing results as text. Faults found while cutting are reported to the script
 * and make Parse return false, while exceptions raised in a calculation end in an error box at the
 * level that catches them. Parse has to run before CalcResult, which otherwise finds no
 * calculators or parts to work with.
 */
#include "printouts/engine/Expressions.h"

#include "foundation/sql/Core.DB.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "printouts/engine/MainScript.h"

namespace {

// Without a script the message is dropped, so callers must still go by the false that Parse
// returns.
void ReportError(TMainScript* AMainScript, const QString& AMessage) {
  if (AMainScript) AMainScript->ScriptError(AMessage);
}

QString LinesAsBlanks(const QString& S) {
  QString r = S;
  // The pair goes first so that one line break becomes one blank; replacing the single characters
  // first would leave two.
  r.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  r.replace(u'\r', u' ');
  r.replace(u'\n', u' ');
  return r;
}

// "T"/"Y" and "F"/"N" (either case, blanks around) become the dialect's
// texts for true and false.
QString NormaliseTruth(const QString& AValue) {
  const QString t = Trim(AValue).toUpper();
  // Only the test uses the trimmed upper-case copy; any other value goes back unchanged, with its
  // blanks and case.
  if (t == u"T" || t == u"Y") return DBCharTrue();
  if (t == u"F" || t == u"N") return DBCharFalse();
  return AValue;
}

// A number with the system decimal separator or ".".
bool ReadsAsNumber(const QString& AValue, double& ANumber) {
  // The text is read twice with different fallbacks. Unreadable text gives -1 and then -2, which
  // differ, while a genuine "-1" gives -1 both times and counts as a number. After a false result
  // ANumber holds the fallback and must not be used.
  ANumber = StrAsFloatDefDot(AValue, -1);
  return ANumber == StrAsFloatDefDot(AValue, -2);
}

// The default branch stands for coLowerEq, so only the four ordering operators may be passed in.
template <class T>
bool Ordered(TCompareOperator AOperator, const T& L, const T& R) {
  switch (AOperator) {
    case coGreater: return L > R;
    case coLower: return L < R;
    case coGreaterEq: return L >= R;
    default: return L <= R;
  }
}

// Each operator has one spelling here, so a condition written with "==" or "!=" shows up in
// messages with "=" or "<>".
const char* OperatorText(TCompareOperator AOperator) {
  switch (AOperator) {
    case coGreater: return " > ";
    case coLower: return " < ";
    case coGreaterEq: return " >= ";
    case coLowerEq: return " <= ";
    case coEqual: return " = ";
    case coNotEqual: return " <> ";
    default: return "";
  }
}

}  // namespace

// ------------------------------------------------------------------ value

bool TExpresionMath::Parse(const QString& AText) {
  SL = AText;
  // A new calculator for each Parse keeps nothing of an earlier text; SL holds the source for
  // DebugScript and the error message.
  FCalculator = std::make_unique<TONPCalculator>();
  FCalculator->Parse(AText);
  return true;
}

QString TExpresionMath::DebugScript() const { return LinesAsBlanks(Trim(SL)); }

QString TExpresionMath::CalcResult() {
  if (MainScript) MainScript->SetStartingRemainScriptSht(DebugScript());
  if (!FCalculator) return QString();
  try {
    // The parsed expression is kept and may be calculated many times, so the calculator is reset
    // before each run.
    FCalculator->Reset();
    QString result;
    FCalculator->Calculate(result);
    return result;
  } catch (const Exception& e) {
    // The exception stops here, so an enclosing comparison receives an empty operand and still
    // goes on to a result.
    MsgError(QStringLiteral("Błąd obliczania wartości wyrażenia matematycznego (") + SL + QStringLiteral("): ") +
             e.Message());
    return QString();
  }
}

// ------------------------------------------------------------- comparison

bool TExpresionBool::Parse(const QString& AText) {
  const QString text = Trim(AText);
  if (text.isEmpty()) {
    ReportError(MainScript,
                QStringLiteral("Polecenie przypisania wartości do zmiennej nie zawiera prawidłowego wyrażenia matematycznego!"));
    return false;
  }
  bool quoted = false, escape = false;
  qsizetype position = -1;
  int length = 0;
  // Looks for the first operator outside quotes. In "$A >= 5" it stops at position 3 with length
  // 2, which leaves "$A " and " 5" as the operands. The scan relies on Operator being coNone on
  // entry, which AddPart ensures by making a new object for each part.
  for (qsizetype i = 0; i < text.size() && position < 0; ++i) {
    const QChar c = text.at(i);
    if (quoted) {
      // A backslash takes the special meaning from the next character, so \" does not end the
      // quoted text.
      if (escape) escape = false;
      else if (c == u'\\') escape = true;
      else if (c == u'"') quoted = false;
      continue;
    }
    if (c == u'"') {
      quoted = true;
      continue;
    }
    if (c == u'(' || c == u')') {
      ReportError(MainScript, QStringLiteral("Wyrażenie logiczne nie może zawierać nawiasów poza cudzysłowami."));
      return false;
    }
    // Two-character operators are tried first; otherwise ">=" would be taken as ">" and the "="
    // would land in the right operand. At the last character the view is one long and matches none
    // of them.
    const QStringView two = QStringView(text).mid(i, 2);
    if (two == u">=") Operator = coGreaterEq;
    else if (two == u"<=") Operator = coLowerEq;
    else if (two == u"<>" || two == u"!=") Operator = coNotEqual;
    else if (two == u"==") Operator = coEqual;
    if (Operator != coNone) {
      position = i;
      length = 2;
      break;
    }
    if (c == u'=') Operator = coEqual;
    else if (c == u'>') Operator = coGreater;
    else if (c == u'<') Operator = coLower;
    if (Operator != coNone) {
      position = i;
      length = 1;
    }
  }
  MathExpr1 = std::make_unique<TExpresionMath>(MainScript);
  // With no operator the whole text is one value: MathExpr2 stays null and Operator stays coNone,
  // which CalcResult treats as a truth test.
  if (position < 0) return MathExpr1->Parse(text);
  MathExpr2 = std::make_unique<TExpresionMath>(MainScript);
  return MathExpr1->Parse(text.left(position)) && MathExpr2->Parse(text.mid(position + length));
}

QString TExpresionBool::CalcResult() {
  try {
    const QString left = NormaliseTruth(MathExpr1 ? MathExpr1->CalcResult() : QString());
    const QString right = NormaliseTruth(MathExpr2 ? MathExpr2->CalcResult() : QString());
    double l = 0, r = 0;
    const bool leftNumber = ReadsAsNumber(left, l);
    const bool rightNumber = ReadsAsNumber(right, r);
    bool result = false;
    switch (Operator) {
      case coNone:
        // A lone number is true unless it is zero, so "2" gives "1" and "0" gives "0". Other text
        // is true only when it equals the dialect's true text, which NormaliseTruth has already
        // put in place of "T" or "Y".
        result = leftNumber ? l != 0 : left.compare(DBCharTrue(), Qt::CaseInsensitive) == 0;
        break;
      case coGreater:
      case coLower:
      case coGreaterEq:
      case coLowerEq:
        // One number is enough for a numeric ordering, and the other side then counts as 0: "abc"
        // < 5 becomes 0 < 5 and gives "1". With two texts, the sign of compare is set against 0,
        // so "B" > "A" is true.
        if (leftNumber || rightNumber)
          result = Ordered(Operator, leftNumber ? l : 0.0, rightNumber ? r : 0.0);
        else
          result = Ordered(Operator, left.compare(right), 0);
        break;
      case coEqual:
        // Unlike the orderings, this needs numbers on both sides: "1.0" equals "1", but a number
        // beside a text is compared as text.
        result = leftNumber && rightNumber ? l == r : Trim(left) == Trim(right);
        break;
      case coNotEqual:
        result = leftNumber && rightNumber ? l != r : UpperCasePL(Trim(left)) != UpperCasePL(Trim(right));
        break;
    }
    return result ? QStringLiteral("1") : QStringLiteral("0");
  } catch (const Exception& e) {
    MsgError(QStringLiteral("Błąd obliczania wartości wyrażenia logicznego (") + DebugScript() + QStringLiteral("): ") +
             e.Message());
    // TExpresionLogical tests for "1", so this empty result counts there as false.
    return QString();
  }
}

QString TExpresionBool::DebugScript() const {
  QString r = MathExpr1 ? MathExpr1->DebugScript() : QString();
  if (Operator != coNone) r += QLatin1String(OperatorText(Operator)) + (MathExpr2 ? MathExpr2->DebugScript() : QString());
  return r;
}

// -------------------------------------------------------------- condition

bool TExpresionLogical::AddPart(const QString& AText, TBoolOperator AOperator) {
  // AOperator is the word that follows this part, not the one before it. A part that fails to
  // parse is discarded, while those added earlier stay in FItems.
  auto part = std::make_unique<TExpresionBool>(MainScript, AOperator);
  if (!part->Parse(AText)) return false;
  FItems.push_back(std::move(part));
  return true;
}

bool TExpresionLogical::Parse(const QString& AText) {
  FItems.clear();
  if (Trim(AText).isEmpty()) {
    ReportError(MainScript, QStringLiteral("Puste wyrażenie logiczne!"));
    return false;
  }
  // The joining words are sought in an upper-case copy, but the parts are cut from AText to keep
  // their case. The positions are shared, so both texts must have the same length.
  const QString upper = UpperCasePL(AText);
  const QStringView view(upper);
  bool quoted = false;
  qsizetype start = 0, i = 0;
  while (i < upper.size()) {
    if (upper.at(i) == u'"') quoted = !quoted;
    if (!quoted) {
      // The blanks belong to the word, so "BRAND" is not split. "A=1 OR B=2 AND C=3" is cut at 3
      // and 10, giving "A=1" with boOr, "B=2" with boAnd and the tail "C=3" with boNone.
      const bool isAnd = view.mid(i, 5) == u" AND ";
      const bool isOr = !isAnd && view.mid(i, 4) == u" OR ";
      if (isAnd || isOr) {
        if (!AddPart(AText.mid(start, i - start), isAnd ? boAnd : boOr)) return false;
        i += isAnd ? 5 : 4;
        start = i;
        // Skips the increment below, so the first character after the word is examined too; it may
        // be an opening quote.
        continue;
      }
    }
    ++i;
  }
  if (quoted) {
    ReportError(MainScript, QStringLiteral("Wyrażenie logiczne zawiera cudzysłów otwierający bez zamykającego."));
    return false;
  }
  if (start < AText.size()) return AddPart(AText.mid(start), boNone);
  return true;
}

QString TExpresionLogical::CalcResult() {
  bool result = false;
  if (!FItems.empty()) {
    try {
      result = FItems[0]->CalcResult() == u"1";
      TBoolOperator op = FItems[0]->BoolOperator;
      for (size_t i = 1; i < FItems.size() && op != boNone; ++i) {
        const bool v = FItems[i]->CalcResult() == u"1";
        // The operator comes from the item to the left. "1=1 OR 1=1 AND 1=2" is worked out as
        // (true OR true) AND false and gives "0", although AND binding tighter would give "1".
        result = op == boOr ? result || v : result && v;
        op = FItems[i]->BoolOperator;
      }
    } catch (const Exception& e) {
      MsgError(QStringLiteral("Błąd obliczania wartości pełnego wyrażenia logicznego (") + DebugScript() +
               QStringLiteral("): ") + e.Message());
    }
  }
  return result ? QStringLiteral("1") : QStringLiteral("0");
}

QString TExpresionLogical::DebugScript() const {
  QString r;
  for (const auto& item : FItems) {
    r += item->DebugScript();
    if (item->BoolOperator == boOr) r += QStringLiteral(" OR ");
    else if (item->BoolOperator == boAnd) r += QStringLiteral(" AND ");
  }
  return r;
}
