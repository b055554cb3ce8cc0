/*
 * Holds the parts of the dictionary template that do not depend on the entry class: number and
 * flag texts, line splitting, exception lists, the dump file and the raising of errors. The
 * template builds its line lists as CR LF text; its choice lists cut that text up again with Lines
 * and drop codes through ExceptItems and IsExcepted. For a dump, the base Serialize joins its
 * fields with Pairs and WriteDump puts the lines into one file. The functions keep no state
 * between calls.
 */
#include "dictionaries/DataModel.Dictionary.h"

#include <QFile>

#include <charconv>
#include <system_error>

#include "Components/controls/LigControls.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/CodePages.h"

QString TBaseDictionaryEntry::Serialize() const {
  return DictionaryText::Pairs({{"ID", QString::number(ID)},
                                {"IDX", QString::number(IDX)},
                                {"Short", Short},
                                {"Name", Name},
                                {"NameEN", NameEN},
                                {"Arc", DictionaryText::Bool(Archival)}});
}

namespace DictionaryText {

QString Bool(bool AValue) { return AValue ? QStringLiteral("True") : QStringLiteral("False"); }

namespace {
template <typename F>
QString Shortest(F AValue) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, AValue);
  if (res.ec != std::errc()) return QString();
  QString s = QString::fromLatin1(buf, res.ptr - buf);
  s.replace(u'.', u',');
  return s;
}
}  // namespace

QString Float(double AValue) { return Shortest(AValue); }
QString Single(float AValue) { return Shortest(AValue); }

QString Pairs(std::initializer_list<std::pair<const char*, QString>> APairs) {
  QString r;
  for (const auto& [label, value] : APairs) {
    if (!r.isEmpty()) r += QStringLiteral(", ");
    r += QLatin1String(label) + QStringLiteral(": ") + value;
  }
  return r;
}

QString ReplaceLineBreaks(const QString& AText) {
  QString s = Trim(AText);
  // CR LF has to go first; replaced one by one, the pair would leave two blanks.
  s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  s.replace(u'\n', u' ');
  s.replace(u'\r', u' ');
  return s;
}

// Empty lines are kept as items, because callers pair several lists by index: "a", CR LF, CR LF,
// "b" gives "a", "" and "b".
QStringList Lines(const QString& AText) {
  QStringList r;
  qsizetype start = 0;
  const qsizetype n = AText.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = AText[i];
    if (c != u'\r' && c != u'\n') continue;
    r << AText.mid(start, i - start);
    if (c == u'\r' && i + 1 < n && AText[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) r << AText.mid(start);
  return r;
}

// The text 1, "a b" 2 gives the items 1, a b and 2. Inside quotes a doubled quote stands for one
// quote character, and a missing closing quote lets the item run to the end of the text.
QStringList ExceptItems(const QString& AText) {
  QStringList r;
  const qsizetype n = AText.size();
  qsizetype i = 0;
  auto separator = [](QChar c) { return c == u',' || c.unicode() <= u' '; };
  while (i < n) {
    while (i < n && separator(AText[i])) ++i;
    if (i >= n) break;
    QString item;
    if (AText[i] == u'"') {
      ++i;
      while (i < n) {
        if (AText[i] == u'"') {
          if (i + 1 < n && AText[i + 1] == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += AText[i++];
      }
    } else {
      while (i < n && !separator(AText[i])) item += AText[i++];
    }
    r << item;
  }
  return r;
}

bool IsExcepted(const QStringList& AItems, const QString& ACode) {
  for (const QString& item : AItems)
    if (item.compare(ACode, Qt::CaseInsensitive) == 0) return true;
  return false;
}

void WriteDump(const QString& AFilename, const QString& ADicName, const QStringList& ALines) {
  QString text = QStringLiteral("Dictionary: ") + ADicName + QStringLiteral("\r\n\r\n");
  for (const QString& line : ALines) text += line + QStringLiteral("\r\n");
  QFile f(AFilename);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFilename, f.errorString()));
  // Converted before writing, so that the count returned by write is compared with bytes and not
  // with characters.
  const QByteArray bytes = ToAnsi(text);
  if (f.write(bytes) != bytes.size())
    throw EFCreateError(QStringLiteral("Cannot write file \"%1\". %2").arg(AFilename, f.errorString()));
}

void RaisePlaceholderChange(const char* AOperation) {
  throw EInvalidOperation(QStringLiteral("(TBaseDictionary.%1) Słownik zastępczy \"NULL\" nie może być zmieniany")
                              .arg(QLatin1String(AOperation)));
}

void RaiseOutOfRange() { throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range")); }

const QString& ArchivalMark() { return GreyPrefix; }

QString Flag(bool AValue) { return Bool2Char(AValue); }

QString UpperPL(const QString& AText) { return UpperCasePL(AText); }

}  // namespace DictionaryText
