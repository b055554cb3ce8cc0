/*
 * Finds "$NAME(...)" calls in a text and puts the result of each known function in their place.
 * The registry holds one shared object per name, and a call goes through the count check, the
 * trimming of its arguments and Execute, in that order. Execute leaves its result in the object,
 * so it must be read before the same function runs again. Number functions fall back to their
 * first argument when the computation raises; the other functions let an exception through to the
 * caller.
 */
#include "printouts/engine/TextFunctions.h"

#include "printouts/engine/NodeParser.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Classes.h"
#include "platform/core/DateTime.h"
#include "platform/core/RtlMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Blanks go first, because the quotes must stand at the very ends to count as enclosing. Blanks
// inside the quotes survive this step.
QString TrimAndUnquote(const QString& S) { return RemoveEnclosingQuotes(Trim(S)); }

// Every argument followed by ",".
QString ArgumentsText(const QStringList& AParams) {
  QString r;
  for (const QString& p : AParams) r += p + u',';
  return r;
}

QStringList SplitAt(const QString& S, QChar ASep) {
  TStringList l;
  SplitOutsideQuotes(S, ASep, l);
  return l.ToQStringList();
}

// Number reading of the functions: "." read as the system separator, 0 for a
// text that is no number.
double ReadNumber(const QString& S) { return StrAsFloatDefDot(S, 0); }

// "." and "," both read as the system separator; false for no number.
bool TryReadEitherSeparator(const QString& S, double& AValue) {
  return TryStrToFloat(FixDecimalSeparator(S), AValue);
}

// An index past the end gives an empty text, so the functions can ask for optional arguments
// without checking the count.
QString Param(const QStringList& AParams, int AIndex) { return AParams.value(AIndex); }

// The decimals argument: the default when absent; a text that is no integer
// raises (the caller falls back); clamped to 0..18.
int DecimalsParam(const QStringList& AParams, int AIndex, int ADefault) {
  // The argument is trimmed here because "ASFLOAT" is registered without trim options. "25"
  // becomes 18 and "-3" becomes 0.
  const int d = AIndex < AParams.size() ? StrToInt(Trim(AParams[AIndex])) : ADefault;
  return std::clamp(d, 0, 18);
}

// Rounded half away from zero to ADecimals (0..18) with "." as separator. A
// double carries 17 significant digits: the 18th decimal is always a zero.
QString AsFloatText(const QString& AValue, int ADecimals) {
  QString r = FormatDecimalStr(AValue, std::min(ADecimals, 17), rpDefault);
  // The zero is added only behind a decimal point and never to an exponent form: appended to a
  // bare "10" it would change the value to 100.
  if (ADecimals > 17 && r.contains(u'.') && !r.contains(u'E')) r += u'0';
  return r;
}

TDateTime DateOrNow(const QString& S) {
  TDateTime d;
  // A missing or unreadable date counts as the present moment, so a span with one such argument
  // measures the distance to now.
  return TryStrToDateTime(Trim(S), d) ? d : Now();
}

double DaysApart(const QStringList& AParams) {
  // The absolute value makes the order of the two dates irrelevant.
  return std::fabs(DaySpan(DateOrNow(Param(AParams, 0)), DateOrNow(Param(AParams, 1))));
}

}  // namespace

// ----------------------------------------------------------------- the base

TTextFunction::TTextFunction(const QString& AName, int ARequiredCount, int AMaxCount, const QString& ATrimOptions,
                             bool AIgnoreCommas, bool AConvertCommas)
    : FName(UpperCasePL(AName)),
      FRequiredParamsCount(ARequiredCount),
      FMaxParamsCount(AMaxCount),
      FIgnoreCommas(AIgnoreCommas),
      FConvertCommas(AConvertCommas) {
  // Builds one trimmer for each position up to the maximum count. Only "1" keeps blanks that stood
  // inside quotes: the argument " a " in double quotes stays " a " under "1" and becomes "a" under
  // "0", "2" or "3", which all take the last branch.
  for (int i = 0; i < AMaxCount; ++i) {
    if (i >= ATrimOptions.size())
      FTrimFunctions.push_back([](const QString& S) { return S; });
    else if (ATrimOptions[i] == u'1')
      FTrimFunctions.push_back(TrimAndUnquote);
    else
      FTrimFunctions.push_back([](const QString& S) { return Trim(TrimAndUnquote(S)); });
  }
}

// Both limits are inclusive. The count is checked before trimming, so an empty argument still
// counts as one.
void TTextFunction::Validate(const QStringList& AParams) {
  const int n = int(AParams.size());
  if (n < FRequiredParamsCount || n > FMaxParamsCount)
    throw EValidationException(QStringLiteral("Nieprawidłowa liczba argumentów funkcji ") + FName +
                               Format(QStringLiteral(" : oczekiwana liczba argumentów: [%d,%d], otrzymano: %d (%s)"),
                                      {FRequiredParamsCount, FMaxParamsCount, n, ArgumentsText(AParams)}));
}

void TTextFunction::TrimParams(QStringList& AParams) {
  for (qsizetype i = 0; i < AParams.size() && i < qsizetype(FTrimFunctions.size()); ++i)
    AParams[i] = FTrimFunctions[size_t(i)](AParams[i]);
}

// The list is taken by value, so trimming does not change the caller's arguments.
QString TTextFunction::Call(QStringList AParams) {
  Validate(AParams);
  TrimParams(AParams);
  Execute(AParams);
  return FResult;
}

QStringList TTextFunction::SplitParams(const QString& AParamsText) const {
  // The order of the tests matters: IgnoreCommas wins over both separators. With ConvertCommas a
  // single ";" makes every "," plain text, so "1,5;2" gives "1,5" and "2", while "1.5,2" is cut at
  // the comma.
  if (FIgnoreCommas) return {AParamsText};
  if (FConvertCommas && AParamsText.contains(u';')) return SplitAt(AParamsText, u';');
  return SplitAt(AParamsText, u',');
}

namespace {

int GDefaultMeanMode = 0;

// A function whose failure gives its first argument unchanged.
class TNumberTextFunction : public TTextFunction {
public:
  using TTextFunction::TTextFunction;
  // Final, so that every number function gets the same fallback; subclasses write only Compute and
  // may raise in it. With the arguments "12.5" and "x" for "ASFLOAT", DecimalsParam raises and the
  // result is "12.5".
  void Execute(const QStringList& AParams) final {
    try {
      FResult = Compute(AParams);
    } catch (const std::exception&) {
      FResult = Param(AParams, 0);
    }
  }

protected:
  virtual QString Compute(const QStringList& AParams) = 0;
};

// A function that computes its result from its arguments alone.
class TPlainTextFunction : public TTextFunction {
public:
  using TCompute = QString (*)(const QStringList&);
  TPlainTextFunction(const QString& AName, int ARequired, int AMax, const QString& ATrim, bool AIgnore, bool AConvert,
                     TCompute ACompute)
      : TTextFunction(AName, ARequired, AMax, ATrim, AIgnore, AConvert), FCompute(ACompute) {}
  void Execute(const QStringList& AParams) override { FResult = FCompute(AParams); }

private:
  // A plain function pointer, so a lambda given here must not capture anything.
  TCompute FCompute;
};

// Gives a function its own type with the inherited constructor; what it computes comes from the
// pointer passed at registration.
#define TARVO_PLAIN_FUNCTION(Class)                   \
  class Class : public TPlainTextFunction {           \
  public:                                             \
    using TPlainTextFunction::TPlainTextFunction;     \
  }

class TAsFloatTextFunction : public TNumberTextFunction {
public:
  using TNumberTextFunction::TNumberTextFunction;

protected:
  int FPrecision = 2;
  QString Compute(const QStringList& P) override {
    FPrecision = DecimalsParam(P, 1, 2);
    return AsFloatText(Param(P, 0), FPrecision);
  }
};

class TAsMeanTextFunction : public TNumberTextFunction {
public:
  using TNumberTextFunction::TNumberTextFunction;

protected:
  int FPrecision = 2;
  int FRound = 0;
  QString Compute(const QStringList& P) override {
    FPrecision = DecimalsParam(P, 1, 2);
    const QString mode = Param(P, 2);
    // The mode names compare exactly, letter case included. A missing or unknown name takes the
    // shared default, which is read anew on each call.
    FRound = mode == u"STD" ? 0 : mode == u"DOWN" ? 1 : mode == u"CUT" ? 2 : DefaultMeanMode();
    // Any mode other than 1 and 2 rounds like "STD", also an odd value given to
    // SetDefaultMeanMode.
    if (FRound != 1 && FRound != 2) return AsFloatText(Param(P, 0), FPrecision);
    const QChar sep = FormatSettings().DecimalSeparator;
    // Both cutting modes format with spare decimals and then cut the text. "DOWN" has one spare
    // digit, so rounding there can still carry over; "CUT" has ten. With 1.2996 and two decimals,
    // "DOWN" gets 1.300 and gives 1.30, while "CUT" gets 1.299600000000 and gives 1.29.
    QString r = FloatToStrF(ReadNumber(Param(P, 0)), TFloatFormat::ffFixed, 17, FPrecision + (FRound == 1 ? 1 : 10));
    const qsizetype p = r.indexOf(sep);
    if (p >= 0) r.truncate(p + 1 + FPrecision);
    return ReplaceChar(sep, u'.', r);
  }
};

// The body is taken as __VA_ARGS__ because a comma outside parentheses would otherwise split it
// into several macro arguments.
#define TARVO_NUMBER_FUNCTION(Class, ...)                        \
  class Class : public TNumberTextFunction {                      \
  public:                                                         \
    using TNumberTextFunction::TNumberTextFunction;               \
                                                                  \
  protected:                                                      \
    QString Compute(const QStringList& P) override { __VA_ARGS__ }       \
  }

TARVO_NUMBER_FUNCTION(TRoundTextFunction, return IntToStr(Round(ReadNumber(Param(P, 0)))););
TARVO_NUMBER_FUNCTION(TFloorTextFunction, return IntToStr(Floor(ReadNumber(Param(P, 0)))););
TARVO_NUMBER_FUNCTION(TCeilTextFunction, return IntToStr(Ceil(ReadNumber(Param(P, 0)))););
// Rounds first, then converts. Values above 1000000 come back as the text given, which also keeps
// the cast to int in range. Zero, negative numbers and texts that are no number give an empty
// result.
TARVO_NUMBER_FUNCTION(TAsRomanTextFunction, {
  const qint64 v = Round(ReadNumber(Param(P, 0)));
  if (v > 1000000) return Param(P, 0);
  return v <= 0 ? QString() : IntAsRoman(int(v));
});
// Infinity and NaN have no fraction to show, so the argument comes back as it was. The result uses
// "." whatever the system separator is.
TARVO_NUMBER_FUNCTION(TFracTextFunction, {
  const double v = ReadNumber(Param(P, 0));
  if (!std::isfinite(v)) return Param(P, 0);
  return ReplaceChar(FormatSettings().DecimalSeparator, u'.', FloatToStr(Frac(v)));
});
// A text that is no number comes back unchanged here, and is not taken as 0 as in the rounding
// functions.
TARVO_NUMBER_FUNCTION(TInWordsTextFunction, {
  double v;
  if (!TryReadEitherSeparator(Param(P, 0), v)) return Param(P, 0);
  return AmountInWords(v, FormatSettings().CurrencyString, QStringLiteral("gr"));
});
// The decimals are dropped, not rounded: "12,9" is worded as 12.
TARVO_NUMBER_FUNCTION(TWordNumberTextFunction, {
  double v;
  if (!TryReadEitherSeparator(Param(P, 0), v)) return Param(P, 0);
  return NumberInWords(Trunc(v));
});

class TAsNumberTextFunction : public TNumberTextFunction {
public:
  using TNumberTextFunction::TNumberTextFunction;

protected:
  TFormatSettings FormatSettings_;
  QString Compute(const QStringList& P) override {
    const int decimals = DecimalsParam(P, 1, 2);
    // Works on a copy, so the separators chosen for this call do not reach the shared settings.
    FormatSettings_ = FormatSettings();
    const QString thousands = Param(P, 2);
    FormatSettings_.ThousandSeparator = thousands.isEmpty() ? QChar(u' ') : thousands.at(0);
    // The decimal separator is "," unless the thousands are already split by ",". With two
    // decimals 1234567.5 gives "1 234 567,50" by default and "1,234,567.50" with "," as the third
    // argument.
    FormatSettings_.DecimalSeparator = FormatSettings_.ThousandSeparator == u',' ? u'.' : u',';
    return FloatToStrF(ReadNumber(Param(P, 0)), TFloatFormat::ffNumber, 15, decimals, FormatSettings_);
  }
};

TARVO_PLAIN_FUNCTION(TLowerTextFunction);
TARVO_PLAIN_FUNCTION(TUpperTextFunction);
TARVO_PLAIN_FUNCTION(TAsLatinTextFunction);
TARVO_PLAIN_FUNCTION(TReplaceTextFunction);
TARVO_PLAIN_FUNCTION(TTrimTextFunction);
TARVO_PLAIN_FUNCTION(TAsNameTextFunction);
TARVO_PLAIN_FUNCTION(TTokenStrTextFunction);
TARVO_PLAIN_FUNCTION(TTokenStrRightTextFunction);
TARVO_PLAIN_FUNCTION(TTokenStrRTextFunction);
TARVO_PLAIN_FUNCTION(TTokenCountTextFunction);
TARVO_PLAIN_FUNCTION(TPosTextFunction);
TARVO_PLAIN_FUNCTION(TLengthTextFunction);
TARVO_PLAIN_FUNCTION(TCutLastTextFunction);
TARVO_PLAIN_FUNCTION(TCutFirstTextFunction);
TARVO_PLAIN_FUNCTION(TDaySpanTextFunction);
TARVO_PLAIN_FUNCTION(TMonthSpanTextFunction);
TARVO_PLAIN_FUNCTION(TYearSpanTextFunction);
TARVO_PLAIN_FUNCTION(TAsDateTextFunction);
TARVO_PLAIN_FUNCTION(TGroupCode);

class TCopyTextFunction : public TTextFunction {
public:
  using TTextFunction::TTextFunction;
  void Execute(const QStringList& P) override {
    const QString text = Param(P, 0);
    // Unlike the number functions, this one raises on a position or length that is no integer, and
    // that ends the whole run of the applicator.
    if (!TryStrToInt(Param(P, 1), FPosition) || !TryStrToInt(Param(P, 2), FCopyLength))
      throw EValidationException(
          QStringLiteral("Funkcja $Copy zawiera pozycję początkową lub długość nie będącą liczbą:||Pozycja: \"") +
          Param(P, 1) + QStringLiteral("\"||Długość: \"") + Param(P, 2) + QStringLiteral("\"!||||Argumenty: \"") +
          ArgumentsText(P) + u'"');
    // Positions count from 1, and anything below 1 is read as 1. "ABCDEF" with position 2 and
    // length 3 gives "BCD"; a start past the end or a length of 0 or less gives an empty text.
    const qsizetype from = std::max(FPosition, 1) - 1;
    FResult = from >= text.size() || FCopyLength <= 0 ? QString() : text.mid(from, FCopyLength);
  }

private:
  qint32 FPosition = 0;
  qint32 FCopyLength = 0;
};

class TTokenIdTextFunction : public TTextFunction {
public:
  using TTextFunction::TTextFunction;
  void Execute(const QStringList& P) override {
    const QString text = Param(P, 0), key = Param(P, 1), fallback = Param(P, 2);
    // The key counts only at the start of the text or right after a blank. In "XID:5 ID:7" the key
    // "ID:" is passed over at index 1, behind the "X", and taken at index 6, which gives "7".
    qsizetype i = text.indexOf(key);
    while (i > 0 && text.at(i - 1) != u' ') i = text.indexOf(key, i + 1);
    FPosition = int(i);
    if (i < 0) {
      FResult = fallback;
      return;
    }
    QString value = text.mid(i + key.size(), 9999);
    // A key without a colon has a one-word value that ends at the first blank.
    if (!key.contains(u':')) {
      const qsizetype blank = value.indexOf(u' ');
      if (blank >= 0) value.truncate(blank);
    } else if (const qsizetype colon = value.indexOf(u':'); colon >= 0) {
      value.truncate(colon);
      // With a colon in the key the value may hold several words. It runs up to the next colon,
      // and the last word is then dropped as the name of the next key: in "NAME:red box SIZE:5"
      // the key "NAME:" first yields "red box SIZE", then "red box".
      if (value.indexOf(u' ', 1) >= 1) value = Trim(value.left(value.lastIndexOf(u' ')));
    }
    // A value of blanks alone counts as missing, just like a key that is not found.
    FResult = Trim(value).isEmpty() ? fallback : value;
  }

private:
  int FPosition = 0;
};

class TCutFromTextFunction : public TTextFunction {
public:
  using TTextFunction::TTextFunction;
  void Execute(const QStringList& P) override {
    const QString text = Param(P, 0), part = Param(P, 1);
    // An empty part would be found at index 0 and cut away the whole text, so it is treated as not
    // found and the text stays whole.
    FPosition = part.isEmpty() ? -1 : int(text.indexOf(part));
    FResult = FPosition < 0 ? text : text.left(FPosition);
  }

private:
  int FPosition = 0;
};

// ------------------------------------------------------- plain computations

// Item N of the text cut at the separator; an empty separator sees one item.
QString TokenItem(const QStringList& P, bool AFromRight) {
  const QString text = Param(P, 0), sep = Param(P, 1);
  // An item number that is no integer means the first item.
  const int n = StrAsIntDef(Trim(Param(P, 2)), 1);
  if (sep.isEmpty()) return n == 1 ? text : QString();
  return AFromRight ? TokenFromRight(text, sep, n) : GetToken(text, sep, n);
}

// The groups of a coded list: cut at ASep and at line breaks, outside double
// quotes; empty pieces dropped.
QStringList CodedPieces(const QString& S, QChar ASep) {
  QStringList out;
  QString piece;
  bool quoted = false;
  for (QChar c : S) {
    // The quotes stay in the piece. A quote that is never closed keeps the rest of the text in one
    // piece, line breaks included.
    if (c == u'"') quoted = !quoted;
    if (!quoted && (c == ASep || c == u'\r' || c == u'\n')) {
      if (!piece.isEmpty()) out << piece;
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.isEmpty()) out << piece;
  return out;
}

QString GroupCodeValue(const QStringList& P) {
  const QString text = Param(P, 0), code = Param(P, 1);
  const int index = StrAsIntDef(Trim(Param(P, 2)), 0);
  const QString tag = code + u':';
  QStringList values;
  QString result;
  for (const QString& group : CodedPieces(text, u'#')) {
    if (!group.contains(tag)) continue;
    // The list grows over all matching groups, so an index counts on across them: for code "A" in
    // "A:1|2#A:3|4", index 3 gives "4". The last group for which the index is in range sets the
    // result.
    values << CodedPieces(group, u'|');
    if (index < 0 || index >= values.size()) continue;
    if (index >= 1)
      result = values[index];
    else
      result = group.size() > tag.size() ? group.mid(tag.size(), group.size() - tag.size() - 1) : QString();
  }
  return result;
}

QString TrimmedParam(const QStringList& P, int AIndex) { return Trim(Param(P, AIndex)); }

const TPlainTextFunction::TCompute kLower = [](const QStringList& P) { return LowerCasePL(Param(P, 0)); };
const TPlainTextFunction::TCompute kUpper = [](const QStringList& P) { return UpperCasePL(Param(P, 0)); };
const TPlainTextFunction::TCompute kAsLatin = [](const QStringList& P) { return RemoveDiacritics(Param(P, 0)); };
const TPlainTextFunction::TCompute kReplace = [](const QStringList& P) {
  const QString oldText = Param(P, 0), newText = Param(P, 1), text = Param(P, 2);
  // "SPACE" replaces every blank and disregards the first argument. A quoted blank cannot be
  // passed there, since the trim option "0" reduces it to an empty text.
  if (P.size() > 3 && Param(P, 3) == u"SPACE") return QString(text).replace(u' ', newText);
  if (oldText.isEmpty()) return text;
  return ReplaceAll(oldText, newText, text, true);
};
const TPlainTextFunction::TCompute kTrim = [](const QStringList& P) { return Trim(Param(P, 0)); };
const TPlainTextFunction::TCompute kAsName = [](const QStringList& P) { return StrAsSurname(Param(P, 0)); };
const TPlainTextFunction::TCompute kTokenStr = [](const QStringList& P) { return TokenItem(P, false); };
const TPlainTextFunction::TCompute kTokenStrRight = [](const QStringList& P) { return TokenItem(P, true); };
const TPlainTextFunction::TCompute kTokenCount = [](const QStringList& P) {
  // CountStrOutsideQuotes counts the items between the tokens: one more than
  // the tokens in a text that is not empty.
  const QString text = Param(P, 0), token = Param(P, 1);
  return token.isEmpty() || text.isEmpty() ? QStringLiteral("0") : IntToStr(CountStrOutsideQuotes(text, token) - 1);
};
const TPlainTextFunction::TCompute kPos = [](const QStringList& P) {
  // Positions count from 1 and 0 means not found. The empty part needs its own case, because
  // indexOf finds it at 0 and the result would be 1.
  return Param(P, 1).isEmpty() ? QStringLiteral("0") : IntToStr(Param(P, 0).indexOf(Param(P, 1)) + 1);
};
const TPlainTextFunction::TCompute kLength = [](const QStringList& P) { return IntToStr(Param(P, 0).size()); };
const TPlainTextFunction::TCompute kCutLast = [](const QStringList& P) {
  const QString text = Param(P, 0);
  // A negative or unreadable count cuts nothing; a count beyond the length leaves an empty text.
  const qsizetype n = std::max(StrAsIntDef(TrimmedParam(P, 1), 0), 0);
  return text.left(std::max<qsizetype>(text.size() - n, 0));
};
const TPlainTextFunction::TCompute kCutFirst = [](const QStringList& P) {
  const QString text = Param(P, 0);
  const qsizetype n = std::max(StrAsIntDef(TrimmedParam(P, 1), 0), 0);
  return n >= text.size() ? QString() : text.mid(n);
};
const TPlainTextFunction::TCompute kDaySpan = [](const QStringList& P) {
  // A started day counts as a full one: 1.25 days give 2.
  return IntToStr(qint64(std::ceil(DaysApart(P))));
};
const TPlainTextFunction::TCompute kMonthSpan = [](const QStringList& P) {
  // 30.4375 is 365.25 / 12, the mean length of a month in days. 61 days give 2.004, thus 2.
  return IntToStr(Round(DaysApart(P) / 30.4375));
};
const TPlainTextFunction::TCompute kYearSpan = [](const QStringList& P) {
  return IntToStr(Round(DaysApart(P) / 365.25));
};
const TPlainTextFunction::TCompute kAsDate = [](const QStringList& P) {
  TDateTime d;
  // An unreadable date gives an empty text here, not the present date as in the span functions.
  return TryStrToDateTime(Trim(Param(P, 0)), d) ? FormatDateTime(QStringLiteral("yyyy-mm-dd"), d) : QString();
};
const TPlainTextFunction::TCompute kGroupCode = GroupCodeValue;

// The arguments after the name are the least and greatest count, the trim options, IgnoreCommas
// and ConvertCommas. Where the options are empty the arguments arrive untrimmed, so the
// computation has to trim what it needs trimmed.
void RegisterAll(TTextFunctionRegistry& R) {
  const auto add = [&R](auto AFunction) { R.Register(std::move(AFunction)); };
  const QString none;
  add(std::make_unique<TAsFloatTextFunction>("ASFLOAT", 1, 2, none, false, true));
  add(std::make_unique<TAsMeanTextFunction>("ASMEAN", 1, 3, "333", false, true));
  add(std::make_unique<TRoundTextFunction>("ROUND", 1, 1, none, true, false));
  add(std::make_unique<TFloorTextFunction>("FLOOR", 1, 1, none, true, false));
  add(std::make_unique<TCeilTextFunction>("CEIL", 1, 1, none, true, false));
  add(std::make_unique<TAsRomanTextFunction>("ASROMAN", 1, 1, none, false, false));
  add(std::make_unique<TFracTextFunction>("FRAC", 1, 1, none, true, false));
  add(std::make_unique<TLowerTextFunction>("LOWER", 1, 1, none, true, false, kLower));
  add(std::make_unique<TUpperTextFunction>("UPPER", 1, 1, none, true, false, kUpper));
  add(std::make_unique<TAsLatinTextFunction>("ASLATIN", 1, 1, none, true, false, kAsLatin));
  add(std::make_unique<TReplaceTextFunction>("REPLACE", 3, 4, "0333", false, false, kReplace));
  // Same computation as "REPLACE", but option "1" for the new text and the searched text keeps
  // blanks inside quotes. A quoted blank as the new text therefore works here, while "REPLACE"
  // trims it to nothing.
  add(std::make_unique<TReplaceTextFunction>("REPLACE_SPC", 3, 4, "0113", false, false, kReplace));
  add(std::make_unique<TTrimTextFunction>("TRIM", 1, 1, "3", true, false, kTrim));
  add(std::make_unique<TInWordsTextFunction>("INWORDS", 1, 1, none, true, false));
  add(std::make_unique<TWordNumberTextFunction>("WORDNUMBER", 1, 1, none, true, false));
  add(std::make_unique<TAsNumberTextFunction>("ASNUMBER", 1, 3, "331", false, false));
  add(std::make_unique<TAsNameTextFunction>("ASNAME", 1, 1, "1", true, false, kAsName));
  add(std::make_unique<TCopyTextFunction>("COPY", 3, 3, "100", false, false));
  add(std::make_unique<TTokenIdTextFunction>("TOKENID", 3, 3, "331", false, false));
  // The separator has option "1", so a quoted blank stays usable as separator.
  add(std::make_unique<TTokenStrTextFunction>("TOKENSTR", 3, 3, "212", false, false, kTokenStr));
  add(std::make_unique<TTokenStrRightTextFunction>("TOKENSTRRIGHT", 3, 3, "212", false, false, kTokenStrRight));
  add(std::make_unique<TTokenStrRTextFunction>("TOKENSTRR", 3, 3, "212", false, false, kTokenStrRight));
  add(std::make_unique<TTokenCountTextFunction>("TOKENCOUNT", 2, 2, "21", false, false, kTokenCount));
  add(std::make_unique<TPosTextFunction>("POS", 2, 2, "11", false, false, kPos));
  add(std::make_unique<TLengthTextFunction>("LENGTH", 1, 1, "1", false, false, kLength));
  add(std::make_unique<TCutFromTextFunction>("CUTFROM", 2, 2, "21", false, false));
  add(std::make_unique<TCutLastTextFunction>("CUTLAST", 2, 2, "23", false, false, kCutLast));
  add(std::make_unique<TCutFirstTextFunction>("CUTFIRST", 2, 2, "23", false, false, kCutFirst));
  add(std::make_unique<TDaySpanTextFunction>("DAYSPAN", 2, 2, none, false, false, kDaySpan));
  add(std::make_unique<TMonthSpanTextFunction>("MONTHSPAN", 2, 2, none, false, false, kMonthSpan));
  add(std::make_unique<TYearSpanTextFunction>("YEARSPAN", 2, 2, none, false, false, kYearSpan));
  add(std::make_unique<TAsDateTextFunction>("ASDATE", 1, 1, none, false, false, kAsDate));
  add(std::make_unique<TGroupCode>("GROUPCODE", 3, 3, "333", false, false, kGroupCode));
}

}  // namespace

int DefaultMeanMode() { return GDefaultMeanMode; }
void SetDefaultMeanMode(int AMode) { GDefaultMeanMode = AMode; }

// ----------------------------------------------------------------- registry

void TTextFunctionRegistry::Register(std::unique_ptr<TTextFunction> AFunction) {
  const QString name = AFunction->Name();
  // The registry takes ownership. Replacing a name destroys the earlier object, and pointers that
  // Find gave out for it become invalid.
  FFunctions[name] = std::move(AFunction);
}

TTextFunction* TTextFunctionRegistry::Find(const QString& AName) const {
  // The map compares exactly, and the constructor stored the name in upper case, so the searched
  // name must be raised the same way. The pointer stays owned by the registry.
  const auto it = FFunctions.find(UpperCasePL(AName));
  return it == FFunctions.end() ? nullptr : it->second.get();
}

QStringList TTextFunctionRegistry::Names() const {
  QStringList r;
  for (const auto& [name, f] : FFunctions) r << name;
  // The hash map has no useful order, so sorting makes the list stable.
  r.sort();
  return r;
}

TTextFunctionRegistry& TTextFunctionRegistry::Instance() {
  // Filled once, on first use. The registry can be moved out of the lambda but not copied, since
  // it owns its functions.
  static TTextFunctionRegistry registry = [] {
    TTextFunctionRegistry r;
    RegisterAll(r);
    return r;
  }();
  return registry;
}

// --------------------------------------------------------------- applicator

QString ReadCallParams(const QString& AText, qsizetype AOpen, qsizetype& AEnd) {
  QString r;
  // The "(" at AOpen is already counted. For "$UPPER(a(b)c) d" with AOpen 6 the inner pair raises
  // and lowers the depth, the text read is "a(b)c" and AEnd is 12.
  int depth = 1;
  bool quoted = false, escaped = false;
  for (qsizetype i = AOpen + 1; i < AText.size(); ++i) {
    const QChar c = AText.at(i);
    if (escaped) {
      escaped = false;
    } else if (c == u'\\') {
      escaped = true;
    } else if (c == u'"') {
      quoted = !quoted;
    } else if (!quoted && c == u'(') {
      ++depth;
    } else if (!quoted && c == u')' && --depth == 0) {
      // The depth falls only for a ")" outside quotes. An inner ")" goes on to be added to the
      // text, the closing one does not.
      AEnd = i;
      return r;
    }
    // Quotes and backslashes stay in the argument text, because the split and the trimming that
    // follow still need the quotes.
    r += c;
  }
  AEnd = -1;
  return r;
}

namespace {

bool IsIdentifierChar(QChar C) {
  const char16_t u = C.unicode();
  // Only ASCII letters, digits and the underscore belong to a name; an accented letter ends it.
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}

}  // namespace

bool TTextFunctionApplicator::Apply(QString& AText, QString& AErrorMessage) {
  // The text is trimmed even when it holds no call, and positions refer to the trimmed text.
  FText = Trim(AText);
  AErrorMessage.clear();
  AText = FText;
  FPosition = 0;
  while (true) {
    ProfStart(QStringLiteral("Fetch"));
    FFunctionPosition = FText.indexOf(u'$', FPosition);
    // A "$" as the last character cannot start a call, so it ends the scan as well.
    if (FFunctionPosition < 0 || FFunctionPosition + 1 >= FText.size()) {
      ProfStop(QStringLiteral("Fetch"));
      break;
    }
    qsizetype i = FFunctionPosition + 1;
    while (i < FText.size() && IsIdentifierChar(FText.at(i))) ++i;
    FTextUpper = UpperCasePL(FText.mid(FFunctionPosition + 1, i - FFunctionPosition - 1));
    FFunctionName = FTextUpper;
    TTextFunction* function = nullptr;
    if (!FFunctionName.isEmpty() && i < FText.size() && FText.at(i) == u'(')
      function = TTextFunctionRegistry::Instance().Find(FFunctionName);
    ProfStop(QStringLiteral("Fetch"));
    if (!function) {
      // An unknown name, or one without "(" right behind it, stays in the text. The scan moves at
      // least past the "$", so the loop always advances.
      FPosition = i;
      continue;
    }
    FParamsPosition = i;
    ProfStart(QStringLiteral("Params"));
    FParamsExpression = ReadCallParams(FText, FParamsPosition, FFunctionEndPosition);
    ProfStop(QStringLiteral("Params"));
    ProfStart(QStringLiteral("Split"));
    FParams = SplitAt(FParamsExpression, u',');
    ProfStop(QStringLiteral("Split"));
    ProfStart(QStringLiteral("Validate"));
    // The steps of Call run singly here, which gives each its own timing section. Validate must
    // precede the others, as it is what bounds the argument count.
    function->Validate(FParams);
    ProfStop(QStringLiteral("Validate"));
    ProfStart(QStringLiteral("Trim"));
    function->TrimParams(FParams);
    ProfStop(QStringLiteral("Trim"));
    ProfStart(QStringLiteral("Execute"));
    function->Execute(FParams);
    ProfStop(QStringLiteral("Execute"));
    ProfStart(QStringLiteral("Insert"));
    const QString result = function->Result();
    // A call that is never closed has taken the rest of the text as its arguments, so nothing is
    // left to put behind the result.
    const QString tail = FFunctionEndPosition >= 0 ? FText.mid(FFunctionEndPosition + 1) : QString();
    FText = FText.left(FFunctionPosition) + result + tail;
    // Handed back after every call, so if a later one raises, the caller's text already holds the
    // earlier results.
    AText = FText;
    // Continues behind the inserted result. "A $LENGTH(abcd) B" becomes "A 4 B" and the scan goes
    // on at index 3. Calls inside arguments are not run either: "$UPPER($LOWER(x))" gives
    // "$LOWER(X)".
    FPosition = FFunctionPosition + result.size();
    ProfStop(QStringLiteral("Insert"));
  }
  return true;
}

TTextFunctionApplicator& TTextFunctionApplicator::Instance() {
  // The shared object keeps its working state in members, so one Apply must end before the next
  // begins on it.
  static TTextFunctionApplicator applicator;
  return applicator;
}
