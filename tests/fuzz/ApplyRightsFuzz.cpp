// Arbitrary statement text through the data-rights filter of a faculty
// editor, in both dialects. It never throws or hangs; what it lets through
// is one statement; a SELECT it lets through that names the students' table
// carries the exclusion of the major kept from the editor. Nothing reaches a
// server: UPDATE, DELETE and the checks that would read records refuse
// (the reads fail) and must refuse, never pass.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QRegularExpression>

#include "foundation/link/DbAP.h"
#include "foundation/sql/Core.DB.h"
#include "platform/sql/SqlTokenizer.h"
#include "security/taDBAccess.h"
#include "tests/fuzz/QuietMessages.h"
#include "tests/security/SampleRights.h"

namespace {

TDBAccessCUBE& Cube() {
  static TDBAccessCUBE* cube = [] {
    // No server behind the link: every read of records comes back empty.
    AP::Terminating = true;
    auto* c = new TDBAccessCUBE;
    FillSampleRights(*c);
    DataRightsSettings().SQLSelectMdf = [] { return QStringLiteral("T"); };
    return c;
  }();
  return *cube;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  InstallQuietMessages();
  const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  for (int driver : {0, 1}) {
    TDatabase::ClearDriver();
    TDatabase::SetDriver(CreateDriverForIniValue(driver));
    QString out = Cube().ApplyRights(sql);
    if (out.isEmpty()) continue;
    // The field count after "{#}" travels beside the statement, not in it.
    static const QRegularExpression fieldCount(QStringLiteral("(\\{#\\}\\d*\\s*)+$"));
    out.remove(fieldCount);
    // What passes is one statement of the tokenizer's reading.
    QVector<TSqlToken> tokens;
    try {
      tokens = TSqlTokenizer::Tokenize(out, TDatabase::Dialect(), false);
    } catch (const std::exception&) {
      std::abort();
    }
    for (int i = 0; i + 1 < tokens.size(); ++i)
      if (tokens[i].IsSymbol(u';')) std::abort();
    if (tokens.isEmpty() || !tokens[0].IsWord("SELECT")) continue;
    bool students = false;
    for (const TSqlToken& t : tokens)
      students = students || (t.Kind == TSqlTokenKind::tkWord && out.mid(t.Pos, t.Len).compare(
                                                                       QLatin1String("E_STUDENTS"), Qt::CaseInsensitive) == 0);
    if (students && !out.contains(QLatin1String("MJR<>3"))) std::abort();
  }
  TDatabase::ClearDriver();
  return 0;
}
