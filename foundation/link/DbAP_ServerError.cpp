// AP::ShowServerError: the server's error text as one message box.

#include "foundation/link/DbAP.h"
#include "platform/core/Messages.h"

namespace {

// Name is searched for as a case-sensitive substring of the server text, so a longer constraint
// name containing it matches too; an entry written with its double quotes matches only the
// complete quoted name. Message may carry markup, since it is shown inside <big>.
struct TDuplicateKey {
  const char* Name;
  const char* Message;
};

// Unique constraints and indexes of the database that users meet, first match wins.
const TDuplicateKey KDuplicateKeys[] = {
    {"\"CBANKREPDET_BANKREPID_POSNO\"", "Próba wprowadzenia powtarzającej się wartości w polu: <BB>Numer pozycji</BB>"},
    {"OFRFRM_CD", "Próba wprowadzenia powtarzającej się wartości w polu: <BB>Forma kursu</BB>"},
    {"C_PLUGIN_ID", "Próba wprowadzenia powtarzającej się wartości w polu: <BB>Funkcja na serwerze</BB>"},
    {"DICACCTEMPL_CD", "Próba wprowadzenia powtarzającej się wartości w polu: <BB>Kod</BB>"},
    {"CFINNO_FINNO", "Próba wprowadzenia powtarzającej się wartości w polu: <BB>Numer finansowy</BB>"},
    {"GLOCKNO_ALL", "Dodawany numer jest już zajęty"},
    {"ESTUDENTS_UNV_ALBUM_DEGNO", "Kombinacja pól <BB>Uczelnia, Album, Fakultet</BB> już istnieje w bazie studentów"},
    {"IDX_DOFRFRM_LIMIT", "Próba wprowadzenia powtarzającej się formy kursu"},
    {"DPLACES_OBJ_CD_CODE", "W danym obiekcie (budynku) już istnieje miejsce zajęć (sala) o podanym kodzie!"},
    {"DSTDSEM_UNV_ALBUM_DEGNO_SEM",
     "Próba wprowadzenia powtarzającej się dla danego studenta wartości w polu: <BB>Semestr</BB>"},
};

}  // namespace

// Cuts the first field off, turns wire separators into message line breaks, then picks the box by
// the code the remaining text starts with: Z000 stays silent, B009 warns, B021 is examined further
// and other codes show an error. Nothing is shown for an empty reply or while the program is
// terminating.
void AP::ShowServerError(const QString& AReply) {
  if (AReply.isEmpty() || Terminating) return;
  QString text = AReply;
  QString status;
  CutFirstField(text, status);
  // Numeric codes the user is not shown, then rows and fields as line breaks.
  text.replace(QStringLiteral("{#}90{#}"), QStringLiteral("{#}"), Qt::CaseInsensitive);
  // These codes have to go while their separators still stand: "a{#}110{#}b" becomes "a{#}b" here
  // and "a||b" below. Once "{#}" is replaced, the pattern could no longer match.
  text.replace(QStringLiteral("{#}110{#}"), QStringLiteral("{#}"), Qt::CaseInsensitive);
  text.replace(QStringLiteral("{#}150{#}"), QStringLiteral("{#}"), Qt::CaseInsensitive);
  // Runs before the two general replacements, which would otherwise break up this longer sequence
  // and leave its "02" in the text.
  text.replace(QStringLiteral("{|}02{#}"), QStringLiteral("||||"), Qt::CaseInsensitive);
  text.replace(QStringLiteral("{#}"), QStringLiteral("||"), Qt::CaseInsensitive);
  text.replace(QStringLiteral("{|}"), QStringLiteral(" | "), Qt::CaseInsensitive);

  if (text.startsWith(QLatin1String("Z000:"))) return;
  if (text.startsWith(QLatin1String("B009:"))) {
    MsgWarning(text);
    return;
  }
  if (!text.startsWith(QLatin1String("B021:"))) {
    MsgError(text);
    return;
  }
  if (text.contains(QLatin1String("attempt to store duplicate value"))) {
    for (const TDuplicateKey& key : KDuplicateKeys) {
      if (text.contains(QString::fromUtf8(key.Name))) {
        MsgWarning(QStringLiteral("<big>") + QString::fromUtf8(key.Message) + QStringLiteral("</big>"));
        return;
      }
    }
    // Reached when no listed name occurs in the text, so the raw server text is added to let the
    // constraint be identified.
    MsgWarning(QStringLiteral("Próba wprowadzenia powtarzającej się wartości w polu ID/CD||") + text);
    return;
  }
  static const QString phrase = QStringLiteral("conversion error from string");
  const qsizetype at = text.indexOf(phrase);
  if (at >= 0) {
    const qsizetype from = at + phrase.size();
    // The bad value ends at the " | " that the replacement of "{|}" produced above. Without that
    // mark its end is unknown, and the text falls through to the plain error box.
    const qsizetype bar = text.indexOf(QLatin1String(" | "), from);
    if (bar >= 0) {
      const QString value = text.mid(from, bar - from).trimmed();
      MsgWarning(QStringLiteral("Błąd przy konwersji tekstu: <BB>") + value +
                 QStringLiteral("</BB>||Upewnij się, że dane są wpisane poprawnie.||") + text);
      return;
    }
  }
  MsgError(text);
}
