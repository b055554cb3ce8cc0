/*
 * Evaluates arithmetic text in two steps: InfixToPostfix cuts it into tokens and reorders them
 * with a stack, and PostfixEval runs the space-separated outcome on a stack of its own. Values on
 * that stack are texts, written by FloatText and read back by ReadNumber, so rounding happens
 * after each operation and not just at the end. Both steps look names up in the same three symbol
 * tables, so changing a table in between changes what a postfix text means. SetExpression and
 * SetPostfixExpression run the steps and keep the texts and the result; errors leave as exceptions
 * raised through Fail.
 */
#include "foundation/tools/Tools.Eval.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace Eval {

namespace {

constexpr int MaxNameLength = 255;

// The noreturn mark lets functions such as TSymbolList::Find end in a call of Fail without a
// return statement.
[[noreturn]] void Fail(const QString& AText) { throw Exception(AText); }

QString UnknownSymbol(const QString& AText) {
  return QStringLiteral("Nieznany symbol: \"%1\".").arg(AText);
}

// Folds the 26 ASCII letters only and leaves other characters alone. The length stays the same,
// which Lookup relies on when it compares sizes before folding a name.
QString LowerAZ(const QString& AText) {
  QString r = AText;
  for (QChar& c : r)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  return r;
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool IsNameChar(QChar c) {
  return IsDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Functions and constants must pass this check: ASCII letters and digits, not starting with a
// digit. "log2" passes, "2log" is refused, since a leading digit would compete with a number in
// the tokenizer.
void CheckName(const QString& AName) {
  if (AName.isEmpty()) Fail(QStringLiteral("Nazwa nie może być pusta."));
  if (IsDigit(AName.at(0))) Fail(QStringLiteral("Nazwa nie może zaczynać się od cyfry."));
  for (QChar c : AName)
    if (!IsNameChar(c)) Fail(QStringLiteral("Niedozwolona nazwa: \"%1\".").arg(AName));
}

// Length of the longest prefix of AText from APos that is an unsigned number:
// digits with an optional "." and an optional exponent; 0 when none.
int NumberPrefix(const QString& AText, int APos) {
  const int n = static_cast<int>(AText.size());
  int i = APos, digits = 0;
  while (i < n && IsDigit(AText.at(i))) ++i, ++digits;
  if (i < n && AText.at(i) == QLatin1Char('.')) {
    ++i;
    while (i < n && IsDigit(AText.at(i))) ++i, ++digits;
  }
  // A "." needs a digit on at least one side: "5." and ".5" are numbers, a lone "." is not.
  if (digits == 0) return 0;
  // The exponent counts only when a digit follows it. "2e3" is taken whole, while "2e" and "2e+"
  // stop after the "2", which leaves the "e" to be read as a name.
  if (i < n && (AText.at(i) == QLatin1Char('e') || AText.at(i) == QLatin1Char('E'))) {
    int j = i + 1;
    if (j < n && (AText.at(j) == QLatin1Char('+') || AText.at(j) == QLatin1Char('-'))) ++j;
    int expDigits = 0;
    while (j < n && IsDigit(AText.at(j))) ++j, ++expDigits;
    if (expDigits > 0) i = j;
  }
  return i - APos;
}

bool IsNumberSyntax(const QString& AText, bool AAllowMinus) {
  int start = 0;
  if (AAllowMinus && AText.startsWith(QLatin1Char('-'))) start = 1;
  if (start >= AText.size()) return false;
  // The number must reach to the end of the text; "12a" has a prefix of 2 out of 3 characters and
  // fails.
  return NumberPrefix(AText, start) == AText.size() - start;
}

// Catches results such as sqrt(-1) or ln(0), which the math library returns as NaN or infinity,
// before FloatText has to write them; the message names the operation.
void CheckFinite(TFloat AValue, const QString& ASymbol) {
  if (!std::isfinite(AValue))
    Fail(QStringLiteral("Wynik operacji \"%1\" nie jest skończoną liczbą.").arg(ASymbol));
}

TFloat ReadNumber(const QString& AText) {
  TFloat v = 0;
  if (!TEval::TextFloat(AText, v)) Fail(QStringLiteral("Liczba poza zakresem: \"%1\".").arg(AText));
  return v;
}

// Whole exponents up to 2147483647 in size use repeated squaring, which also serves negative
// bases; the limit keeps the cast to long long in range. For 2^10 the bits of 10 are 1010, so x
// runs through 2, 4, 16, 256 and the result is 4 * 256 = 1024.
TFloat Power(TFloat ABase, TFloat AExponent) {
  if (AExponent == std::trunc(AExponent) && std::fabs(AExponent) <= 2147483647.0L) {
    long long n = static_cast<long long>(AExponent);
    const bool negative = n < 0;
    unsigned long long m = static_cast<unsigned long long>(negative ? -n : n);
    TFloat result = 1, x = ABase;
    while (m) {
      if (m & 1) result *= x;
      m >>= 1;
      if (m) x *= x;
    }
    if (negative) {
      // A negative exponent inverts the result, so a zero here, as in 0^-1, has to be refused
      // first.
      if (result == 0) Fail(QStringLiteral("Dzielenie przez zero."));
      result = 1 / result;
    }
    return result;
  }
  if (ABase == 0) return 0;
  // For a negative base with a fractional exponent the logarithm is NaN; PostfixEval then refuses
  // the result through CheckFinite.
  return std::exp(AExponent * std::log(ABase));
}

// Runs of blanks give no empty items, so hand-written postfix text may be spaced freely.
QStringList SplitItems(const QString& AText) {
  return AText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Checks before popping so that the error names the operator or function lacking an argument,
// where Pop would only say that the stack is empty.
QString PopOperand(TStringStack& AStack, const QString& ASymbol) {
  if (AStack.IsEmpty()) Fail(QStringLiteral("Brak argumentu dla \"%1\".").arg(ASymbol));
  return AStack.Pop();
}

}  // namespace

// ---------------------------------------------------------------- TSymbolList

bool TSymbolList::SameName(const QString& A, const QString& B) const {
  if (FCaseSensitive) return A == B;
  return LowerAZ(A) == LowerAZ(B);
}

// The name is cut before the lookup so that it is compared in the form in which it is stored.
// Without ASafeAdd a second symbol of the same name stays hidden behind the first, because Lookup
// stops at the first match.
void TSymbolList::AddItem(const TSymbol& AItem, bool ASafeAdd) {
  TSymbol item = AItem;
  if (item.Name.size() > MaxNameLength) item.Name.truncate(MaxNameLength);
  if (ASafeAdd) {
    const int i = Lookup(item.Name);
    if (i != -1) Delete(i);
  }
  FItems.push_back(std::move(item));
}

void TSymbolList::Delete(int AIndex) {
  if (FItems.empty() || AIndex < 0 || AIndex >= Count())
    Fail(QStringLiteral("Indeks symbolu poza zakresem (%1).").arg(AIndex));
  FItems.erase(FItems.begin() + AIndex);
}

// Returns a copy: changing it does not change the table.
TSymbol TSymbolList::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count())
    Fail(QStringLiteral("Indeks symbolu poza zakresem (%1).").arg(AIndex));
  return FItems[static_cast<size_t>(AIndex)];
}

// Searches from the front and folds case unless the table is case sensitive. ASymbol is written
// only on a match, so after -1 it still holds what the caller put there.
int TSymbolList::Lookup(const QString& AName, TSymbol* ASymbol) const {
  const QString key = FCaseSensitive ? AName : LowerAZ(AName);
  for (size_t i = 0; i < FItems.size(); ++i) {
    const QString& name = FItems[i].Name;
    if (name.size() != key.size()) continue;
    if ((FCaseSensitive ? name : LowerAZ(name)) == key) {
      if (ASymbol) *ASymbol = FItems[i];
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Strips a single sign: "-pi" is accepted when "pi" is a constant, but "--pi" is looked up as
// "-pi" and fails. The operator "-" alone becomes an empty name, so operators are tested with
// IsMember.
bool TSymbolList::IsMember2(const QString& AName) const {
  return IsMember(AName.startsWith(QLatin1Char('-')) ? AName.mid(1) : AName);
}

// Tries the full name first, so that the operator "-" is found as itself, then the name without
// its sign. The symbol returned for "-sin" is plain "sin"; applying the sign is left to the
// caller.
TSymbol TSymbolList::Find(const QString& AName) const {
  TSymbol s;
  if (Lookup(AName, &s) != -1) return s;
  if (AName.startsWith(QLatin1Char('-')) && Lookup(AName.mid(1), &s) != -1) return s;
  Fail(UnknownSymbol(AName));
}

// A larger APriority binds tighter. Digits are refused, but other characters, letters included,
// are allowed.
void TOperators::Add(const QString& AName, TMathFunction2 AOperation, std::uint8_t APriority,
                     bool AAssociativeRight, bool ASafeAdd) {
  if (AName.isEmpty()) Fail(QStringLiteral("Nazwa nie może być pusta."));
  for (QChar c : AName)
    if (IsDigit(c)) Fail(QStringLiteral("Operator nie może zawierać cyfr."));
  TSymbol s;
  s.Name = AName;
  s.Operation2 = std::move(AOperation);
  s.Priority = APriority;
  s.AssociativeRight = AAssociativeRight;
  AddItem(s, ASafeAdd);
}

void TFunctions::Add(const QString& AName, TMathFunction1 AOperation, bool ASafeAdd) {
  CheckName(AName);
  TSymbol s;
  s.Name = AName;
  s.Operation1 = std::move(AOperation);
  AddItem(s, ASafeAdd);
}

void TConstants::Add(const QString& AName, TFloat AValue, bool ASafeAdd) {
  CheckName(AName);
  TSymbol s;
  s.Name = AName;
  s.Value = AValue;
  AddItem(s, ASafeAdd);
}

// ---------------------------------------------------------------- TStringStack

QString TStringStack::Peek() const {
  if (FItems.isEmpty()) Fail(QStringLiteral("Stos jest pusty."));
  return FItems.last();
}

QString TStringStack::Pop() {
  if (FItems.isEmpty()) Fail(QStringLiteral("Stos jest pusty."));
  return FItems.takeLast();
}

void TStringStack::DeleteEmpty() {
  // Runs backwards because a removal shifts the items behind it, which have already been visited.
  for (qsizetype i = FItems.size() - 1; i >= 0; --i)
    if (FItems.at(i).trimmed().isEmpty()) FItems.removeAt(i);
}

// ---------------------------------------------------------------- TEval

TEval::TEval(bool ADefaultSet) {
  if (ADefaultSet) {
    Default();
  } else {
    // The small set still holds what InfixToPostfix needs for a unary minus: "-" to recognise the
    // sign and "*" because "-(" is rewritten as "-1 * (".
    FOperators.Add(QStringLiteral("-"), [](TFloat a, TFloat b) { return a - b; }, 0, false);
    FOperators.Add(QStringLiteral("*"), [](TFloat a, TFloat b) { return a * b; }, 1, false);
  }
}

void TEval::Default() {
  // The tables are emptied first because the additions below do not replace symbols of the same
  // name; symbols added by a caller are lost as well.
  FOperators.Clear();
  FFunctions.Clear();
  FConstants.Clear();

  FOperators.Add(QStringLiteral("+"), [](TFloat a, TFloat b) { return a + b; }, 0, false);
  FOperators.Add(QStringLiteral("-"), [](TFloat a, TFloat b) { return a - b; }, 0, false);
  FOperators.Add(QStringLiteral("*"), [](TFloat a, TFloat b) { return a * b; }, 1, false);
  FOperators.Add(
      QStringLiteral("/"),
      [](TFloat a, TFloat b) {
        // Checked here to give a message of its own; otherwise CheckFinite would report only a
        // result that is not finite.
        if (b == 0) Fail(QStringLiteral("Dzielenie przez zero."));
        return a / b;
      },
      1, false);
  FOperators.Add(QStringLiteral("^"), Power, 2, true);

  using std::numbers::pi_v;
  // The trigonometric functions work in radians. Arguments outside a function's domain are not
  // checked here; PostfixEval tests the result.
  FFunctions.Add(QStringLiteral("sqrt"), [](TFloat x) { return std::sqrt(x); });
  FFunctions.Add(QStringLiteral("sin"), [](TFloat x) { return std::sin(x); });
  FFunctions.Add(QStringLiteral("cos"), [](TFloat x) { return std::cos(x); });
  FFunctions.Add(QStringLiteral("tan"), [](TFloat x) { return std::tan(x); });
  FFunctions.Add(QStringLiteral("cot"), [](TFloat x) { return 1 / std::tan(x); });
  FFunctions.Add(QStringLiteral("arcsin"), [](TFloat x) { return std::asin(x); });
  FFunctions.Add(QStringLiteral("arccos"), [](TFloat x) { return std::acos(x); });
  FFunctions.Add(QStringLiteral("arctan"), [](TFloat x) { return std::atan(x); });
  // Zero is handled apart to avoid 1 / 0. For a negative argument the result is negative:
  // arccot(-1) gives -pi/4.
  FFunctions.Add(QStringLiteral("arccot"),
                 [](TFloat x) { return x == 0 ? pi_v<TFloat> / 2 : std::atan(1 / x); });
  FFunctions.Add(QStringLiteral("sinh"), [](TFloat x) { return std::sinh(x); });
  FFunctions.Add(QStringLiteral("cosh"), [](TFloat x) { return std::cosh(x); });
  FFunctions.Add(QStringLiteral("tanh"), [](TFloat x) { return std::tanh(x); });
  FFunctions.Add(QStringLiteral("coth"), [](TFloat x) { return 1 / std::tanh(x); });
  FFunctions.Add(QStringLiteral("ln"), [](TFloat x) { return std::log(x); });
  FFunctions.Add(QStringLiteral("log"), [](TFloat x) { return std::log10(x); });
  FFunctions.Add(QStringLiteral("log2"), [](TFloat x) { return std::log2(x); });
  FFunctions.Add(QStringLiteral("abs"), [](TFloat x) { return std::fabs(x); });

  FConstants.Add(QStringLiteral("pi"), pi_v<TFloat>);
  FConstants.Add(QStringLiteral("e"), std::numbers::e_v<TFloat>);
}

QString TEval::FloatText(TFloat AValue) {
  if (!std::isfinite(AValue)) Fail(QStringLiteral("Wartość nie jest skończoną liczbą."));
  if (AValue == 0) return QStringLiteral("0");
  char buf[64];
  // 15 significant digits: d.dddddddddddddde[+-]x
  const auto res = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::scientific, 14);
  const std::string s(buf, res.ptr);
  const bool negative = s[0] == '-';
  const size_t ePos = s.find('e');
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < ePos; ++i)
    if (s[i] != '.') digits += s[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::stoi(s.substr(ePos + 1));

  std::string out = negative ? "-" : "";
  const int count = static_cast<int>(digits.size());
  // Fixed form covers exponents -5 to 14: 0.00001 stays "0.00001", while 0.000001 becomes "1E-6"
  // and 10^15 becomes "1E15".
  if (exponent >= 15 || exponent < -5) {
    out += digits[0];
    if (count > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exponent);
  } else if (exponent < 0) {
    // For 0.00025 the exponent is -4 and the digits are "25", so three zeros go in between.
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else if (count <= exponent + 1) {
    // Puts back the zeros that were stripped: 1200 has digits "12" and exponent 3, so two zeros
    // are added.
    out += digits + std::string(static_cast<size_t>(exponent + 1 - count), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<size_t>(exponent + 1));
  }
  return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

// AValue is written only on success. The leading "+" is removed because std::from_chars does not
// accept one.
bool TEval::TextFloat(const QString& AText, TFloat& AValue) {
  QString t = AText;
  if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
  // This check keeps out "inf" and "nan", which std::from_chars would read, and ensures plain
  // ASCII, so toLatin1 loses nothing.
  if (!IsNumberSyntax(t, true)) return false;
  const QByteArray a = t.toLatin1();
  TFloat v = 0;
  const auto res = std::from_chars(a.constData(), a.constData() + a.size(), v);
  if (res.ec != std::errc() || res.ptr != a.constData() + a.size() || !std::isfinite(v)) return false;
  AValue = v;
  return true;
}

bool TEval::IsUnsignedNumber(const QString& AText) const { return IsNumberSyntax(AText, false); }

bool TEval::IsNumber(const QString& AText) const { return IsNumberSyntax(AText, true); }

// Works in four stages: cut the text into tokens, report unknown characters, join unary minuses to
// what follows, then order the tokens with a stack. Blanks go first, since the returned text uses
// them as separators.
QString TEval::InfixToPostfix(const QString& AValue) const {
  QString text = AValue;
  text.remove(QLatin1Char(' '));

  // The longest name in the tables limits how many characters the tokenizer has to try at each
  // place.
  int maxName = 0;
  for (const TSymbolList* list :
       {static_cast<const TSymbolList*>(&FOperators), static_cast<const TSymbolList*>(&FFunctions),
        static_cast<const TSymbolList*>(&FConstants)})
    for (int i = 0; i < list->Count(); ++i)
      maxName = std::max(maxName, static_cast<int>(list->Items(i).Name.size()));

  // Tokens: at each place the longest text that is a number, a name or a bracket.
  QStringList tokens;
  bool faulty = false;
  const int n = static_cast<int>(text.size());
  int p = 0;
  while (p < n) {
    int len = NumberPrefix(text, p);
    // Tries names from the longest down, and only those longer than the number found at this
    // place. So "log2(8)" yields "log2" and not "log" followed by 2.
    for (int l = std::min(maxName, n - p); l > len; --l) {
      const QString cand = text.mid(p, l);
      if (FFunctions.IsMember(cand) || FConstants.IsMember(cand) || FOperators.IsMember(cand)) {
        len = l;
        break;
      }
    }
    if (len == 0 && (text.at(p) == QLatin1Char('(') || text.at(p) == QLatin1Char(')'))) len = 1;
    if (len == 0) {
      // Scanning goes on after an unknown character so that the message below can show the whole
      // unknown run.
      faulty = true;
      ++p;
      continue;
    }
    tokens.append(text.mid(p, len));
    p += len;
  }

  if (faulty) {
    QString unknown;
    if (tokens.isEmpty()) {
      unknown = text;
    } else {
      // Finds the first unknown run by comparing the text with the joined tokens; a blank inserted
      // for each missing character keeps both aligned. For "1+x$*2" the tokens join to "1+*2"; "x"
      // and "$" differ, the "*" matches again and ends the search, so "x$" is reported.
      QString joined = tokens.join(QString());
      bool differs = false;
      for (int i = 0; i < n; ++i) {
        if (i < joined.size() && text.at(i) == joined.at(i)) {
          if (differs) break;
          continue;
        }
        unknown += text.at(i);
        joined.insert(i, QLatin1Char(' '));
        differs = true;
      }
    }
    Fail(UnknownSymbol(unknown));
  }

  // Unary minus: joined to what follows an operator or "(" (and at the start).
  auto isOperatorOrOpen = [this](const QString& t) {
    return t == QLatin1String("(") || FOperators.IsMember(t);
  };
  // Before "(" the minus becomes the two tokens "-1" and "*"; otherwise it is glued to the next
  // token, giving "-3", "-pi" or "-sin". The signed names are what the IsMember2 tests below and
  // in PostfixEval accept.
  auto joinMinus = [&tokens](int i) {
    if (i + 1 >= tokens.size()) Fail(QStringLiteral("Brak argumentu po znaku \"-\"."));
    if (tokens.at(i + 1) == QLatin1String("(")) {
      tokens[i] = QStringLiteral("-1");
      tokens.insert(i + 1, QStringLiteral("*"));
    } else {
      tokens[i] = QLatin1Char('-') + tokens.at(i + 1);
      tokens.removeAt(i + 1);
    }
  };
  // Going from right to left keeps the positions still to be visited valid while tokens are merged
  // or inserted. In "1--3" the second minus becomes part of "-3" and the first stays an operator.
  // Token 0 has no predecessor and is handled separately.
  for (int i = static_cast<int>(tokens.size()) - 1; i >= 1; --i)
    if (tokens.at(i) == QLatin1String("-") && isOperatorOrOpen(tokens.at(i - 1))) joinMinus(i);
  if (!tokens.isEmpty() && tokens.at(0) == QLatin1String("-")) joinMinus(0);

  // Shunting.
  QStringList output;
  TStringStack stack;
  auto isFunction = [this](const QString& t) { return FFunctions.IsMember2(t); };
  // Operands go straight to the output, while functions, operators and "(" wait on the stack.
  // "2+3*4" becomes "2 3 4 * +": the "+" stays below the stronger "*" until the end.
  for (const QString& token : tokens) {
    if (IsNumber(token) || FConstants.IsMember2(token)) {
      output.append(token);
    } else if (isFunction(token)) {
      stack.Push(token);
    } else if (token == QLatin1String("(")) {
      stack.Push(token);
    } else if (token == QLatin1String(")")) {
      bool opened = false;
      while (!stack.IsEmpty()) {
        const QString top = stack.Pop();
        if (top == QLatin1String("(")) {
          opened = true;
          break;
        }
        output.append(top);
      }
      if (!opened) Fail(QStringLiteral("Źle umieszczone nawiasy."));
      // The bracket just closed may have held a function's argument; the function then follows it
      // into the output.
      if (!stack.IsEmpty() && isFunction(stack.Peek())) output.append(stack.Pop());
    } else if (FOperators.IsMember(token)) {
      const TSymbol op = FOperators.Find(token);
      while (!stack.IsEmpty() && stack.Peek() != QLatin1String("(") &&
             FOperators.IsMember(stack.Peek())) {
        const TSymbol top = FOperators.Find(stack.Peek());
        // On equal priority a left-associative operator lets the earlier one out first: "8-3-2"
        // gives "8 3 - 2 -", which is 3. A right-associative one does not: "2^3^2" gives "2 3 2 ^
        // ^", which is 512.
        const bool moves = op.AssociativeRight ? top.Priority > op.Priority : top.Priority >= op.Priority;
        if (!moves) break;
        output.append(stack.Pop());
      }
      stack.Push(token);
    } else {
      // Such as the "--3" of a doubled minus: no number, name or operator.
      Fail(UnknownSymbol(token));
    }
  }
  while (!stack.IsEmpty()) {
    const QString top = stack.Pop();
    // A "(" still on the stack had no closing bracket.
    if (top == QLatin1String("(")) Fail(QStringLiteral("Źle umieszczone nawiasy."));
    output.append(top);
  }
  return output.join(QLatin1Char(' '));
}

QString TEval::PostfixEval(const QString& AValue) const {
  QStringList items = SplitItems(AValue);
  // Constants are replaced by number text before the run, so the loop below meets only numbers,
  // functions and operators.
  for (QString& item : items) {
    if (!FConstants.IsMember2(item)) continue;
    // Find drops the sign of a name such as "-pi", so it is noted here and applied to the value.
    const bool negated = item.startsWith(QLatin1Char('-')) && !FConstants.IsMember(item);
    const TSymbol c = FConstants.Find(negated ? item.mid(1) : item);
    item = FloatText(negated ? -c.Value : c.Value);
  }

  TStringStack stack;
  for (const QString& item : items) {
    if (IsNumber(item)) {
      ReadNumber(item);  // a number out of range is refused here already
      stack.Push(item);
    } else if (FFunctions.IsMember2(item)) {
      // The sign of "-sin" applies to the function's result, not to its argument.
      const bool negated = item.startsWith(QLatin1Char('-')) && !FFunctions.IsMember(item);
      const TSymbol f = FFunctions.Find(negated ? item.mid(1) : item);
      const TFloat x = ReadNumber(PopOperand(stack, item));
      TFloat r = f.Operation1(x);
      CheckFinite(r, f.Name);
      stack.Push(FloatText(negated ? -r : r));
    } else if (FOperators.IsMember(item)) {
      const TSymbol op = FOperators.Find(item);
      // The top of the stack is the right operand: "8 2 /" pops 2, then 8, and gives 4. Swapping
      // these lines would break "-", "/" and "^".
      const QString right = PopOperand(stack, item);
      const QString left = PopOperand(stack, item);
      const TFloat r = op.Operation2(ReadNumber(left), ReadNumber(right));
      CheckFinite(r, op.Name);
      stack.Push(FloatText(r));
    } else {
      Fail(UnknownSymbol(item));
    }
  }
  // One value remains for a complete expression; several come back separated by blanks, and an
  // empty text gives an empty result.
  return stack.Items().join(QLatin1Char(' '));
}

// Each operator result is wrapped in brackets, so priorities need no attention: "2 3 4 * +" builds
// "(2+(3*4))" and returns "2+(3*4)". That wrapping also means that a lone result beginning with
// "(" has its partner at the very end.
QString TEval::PostfixToInfix(const QString& AValue) const {
  TStringStack stack;
  for (const QString& item : SplitItems(AValue)) {
    if (IsNumber(item) || FConstants.IsMember2(item)) {
      stack.Push(item);
    } else if (FFunctions.IsMember2(item)) {
      const QString x = PopOperand(stack, item);
      stack.Push(item + QLatin1Char('(') + x + QLatin1Char(')'));
    } else if (FOperators.IsMember(item)) {
      const QString right = PopOperand(stack, item);
      const QString left = PopOperand(stack, item);
      // An operator named "@" is written as "*" in the infix text; it must still be in the
      // operator table to get here.
      const QString op = item == QLatin1String("@") ? QStringLiteral("*") : item;
      stack.Push(QLatin1Char('(') + left + op + right + QLatin1Char(')'));
    } else {
      Fail(UnknownSymbol(item));
    }
  }
  QString result = stack.Items().join(QLatin1Char(' '));
  // The outer brackets of the one remaining expression go.
  if (stack.Count() == 1 && result.startsWith(QLatin1Char('(')) && result.endsWith(QLatin1Char(')')))
    result = result.mid(1, result.size() - 2);
  return result;
}

// The new text is stored before it is converted, so when the conversion or evaluation raises,
// Expression already shows it while EvalResult keeps its earlier value. A blank text also leaves
// the result untouched.
void TEval::SetExpression(const QString& AValue) {
  FExpression = AValue;
  FPostfixExpression.clear();
  if (AValue.trimmed().isEmpty()) return;
  FPostfixExpression = InfixToPostfix(AValue);
  FResult = PostfixEval(FPostfixExpression);
}

// The reverse direction: the given postfix text is evaluated first and the infix text is derived
// last, so Expression stays empty when either step raises.
void TEval::SetPostfixExpression(const QString& AValue) {
  FPostfixExpression = AValue;
  FExpression.clear();
  if (AValue.trimmed().isEmpty()) return;
  FResult = PostfixEval(AValue);
  FExpression = PostfixToInfix(AValue);
}

}  // namespace Eval
