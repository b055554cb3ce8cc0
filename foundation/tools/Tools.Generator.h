#pragma once
// Tools.Generator: successive class codes from a pattern of six parts, some of
// which count on by one base-36 digit after each code.

#include <QList>
#include <QString>
#include <QStringList>

enum class TFormatOptions { foOriginal, foAutoInc };

class TFormatData {
public:
  QStringList values;             // the parts of the code, in order; six are used
  QList<TFormatOptions> params;   // one option per part
};

class TUnitCodeGenerator {
public:
  // Keeps the reference; the caller owns and frees the pattern.
  explicit TUnitCodeGenerator(TFormatData* AFormatData) : FFormatData(AFormatData) {}

  // The pattern as it stands, then counts the auto-incremented parts on. Once
  // a counter has passed "Z" the pattern would repeat its first code, so the
  // next call raises EInvalidOperation instead.
  QString GetNext();

  bool Exhausted() const { return FExhausted; }

private:
  TFormatData* FFormatData;
  bool FExhausted = false;
};
