#pragma once
// Text functions of the templates ("$ASFLOAT(x;2)", "$UPPER(x)", ...): one
// object per name in a registry, and the applicator that runs them in place
// over a finished text (the page header and footer).

#include "platform/core/SysUtils.h"
#include "printouts/engine/StringHash.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

TARVO_DECLARE_EXCEPTION(EValidationException, Exception);

class TTextFunction {
public:
  using TTrimFunction = std::function<QString(const QString&)>;

  // ATrimOptions: one character per argument position, "1" trims blanks and
  // control characters and drops enclosing double quotes, any other
  // character does the same and trims once more; positions past the text
  // leave their argument alone.
  TTextFunction(const QString& AName, int ARequiredCount, int AMaxCount, const QString& ATrimOptions,
                bool AIgnoreCommas, bool AConvertCommas);
  virtual ~TTextFunction() = default;
  TTextFunction(const TTextFunction&) = delete;
  TTextFunction& operator=(const TTextFunction&) = delete;

  // Raises EValidationException when the count lies outside the function's range.
  virtual void Validate(const QStringList& AParams);
  virtual void TrimParams(QStringList& AParams);
  // Computes Result.
  virtual void Execute(const QStringList& AParams) = 0;

  // Validate, TrimParams, Execute; the result.
  QString Call(QStringList AParams);
  // The arguments of an argument text as the function takes them: the whole
  // text with IgnoreCommas; cut at ";" with ConvertCommas when it holds one;
  // otherwise at ",". Separators inside quotes, apostrophes and parentheses
  // do not cut.
  QStringList SplitParams(const QString& AParamsText) const;

  const QString& Name() const { return FName; }
  const QString& Result() const { return FResult; }
  bool IgnoreCommas() const { return FIgnoreCommas; }
  bool ConvertCommas() const { return FConvertCommas; }
  int RequiredParamsCount() const { return FRequiredParamsCount; }
  int MaxParamsCount() const { return FMaxParamsCount; }

protected:
  QString FName;
  int FRequiredParamsCount;
  int FMaxParamsCount;
  QString FResult;
  std::vector<TTrimFunction> FTrimFunctions;
  bool FIgnoreCommas;
  bool FConvertCommas;
};

// The shared default mode of "ASMEAN" when a call names none: 0 "STD",
// 1 "DOWN", 2 "CUT". The shell sets it from the system settings.
int DefaultMeanMode();
void SetDefaultMeanMode(int AMode);

class TTextFunctionRegistry {
public:
  // Registered under its name, upper-cased; replaces one of the same name.
  void Register(std::unique_ptr<TTextFunction> AFunction);
  // Null when no function has that name (letter case ignored).
  TTextFunction* Find(const QString& AName) const;
  QStringList Names() const;

  // Every function of the program.
  static TTextFunctionRegistry& Instance();

private:
  TTextMap<std::unique_ptr<TTextFunction>> FFunctions;
};

// The argument text of a call whose "(" stands at AOpen (0-based): quotes
// toggle, "(" nests, a backslash makes the next character plain; AEnd gets
// the position of the closing ")" or -1 when none closes the call (the rest
// of the text is then the argument text).
QString ReadCallParams(const QString& AText, qsizetype AOpen, qsizetype& AEnd);

class TTextFunctionApplicator {
public:
  // Runs every registered function called in AText in place; results are not
  // scanned again. A wrong argument count raises EValidationException.
  bool Apply(QString& AText, QString& AErrorMessage);

  static TTextFunctionApplicator& Instance();

private:
  QString FText;
  QString FTextUpper;
  qsizetype FPosition = 0;
  qsizetype FFunctionPosition = 0;
  qsizetype FParamsPosition = 0;
  qsizetype FFunctionEndPosition = 0;
  QString FParamsExpression;
  QStringList FParams;
  QString FFunctionName;
};
