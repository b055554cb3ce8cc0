/*
 * Decides whether a person in E_STUDENTS may take an album, IDKEY or PESEL, and converts between
 * the IDKEY text and its parts. The checks read through TOOL_SelectRows first; when that finds no
 * holder, they ask SQLKeyTaken, because the user's own read can miss records outside his data
 * rights. What a failed read means differs: the album and key checks refuse, while the PESEL check
 * lets saving go on. Codes in the rows found become dictionary names for the messages. Rows are
 * read by column position, so a field list and the r.value indexes below it must change together.
 */
#include "shell/tools/taTools_Keys.h"

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "security/taDBAccess.h"
#include "shell/tools/taSelectRows.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// A text value inside an SQL string literal.
QString Lit(const QString& AValue) { return QString(AValue).replace(u'\'', QStringLiteral("''")); }

// Gate for an ID that goes unquoted into a WHERE clause: "15" and "-5" pass, while an empty text,
// "1a" and "1 or 1" do not. Blanks are not allowed for, so callers trim first.
bool IsPlainInteger(const QString& AText) {
  static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
  return number.match(AText).hasMatch();
}

// Whether each text (blanks around it aside) is of digits only, as the
// parts of the keys the server counts must be.
bool AllDigits(const QStringList& ATexts) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  // The "+" in the pattern makes an empty part fail, so a key with a missing part counts as not of
  // digits and is not put to the server.
  return std::all_of(ATexts.begin(), ATexts.end(),
                     [](const QString& t) { return digits.match(t.trimmed()).hasMatch(); });
}

// Who holds a key among the records the user's data rights keep from his
// reads: the server tells that one does, not who.
const QString kOutsideRights = QStringLiteral("spoza Twoich uprawnień do danych");

// Text that is no number gives 0, so an empty code is looked up as code 0.
int Int(const QString& AText) { return AText.trimmed().toInt(); }

// Names of the codes a message shows.
QString MajorsName(int AUnv, int AFac, int AMjr) {
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  if (!majors) return QString();
  for (const TMajorsEntry* e : *majors) {
    const TStudyVector& v = e->StudyVector;
    // Zero in the lower levels marks the entry of a higher one: (1, 0, 0) finds university 1, (1,
    // 3, 0) its faculty 3 and (1, 3, 7) major 7 there. Entries with a speciality or specialization
    // are passed over, since they would match the same three codes. Without a match the name is
    // empty and the message is shown without it.
    if (v.FUniversity == AUnv && v.FFaculty == AFac && v.FMajor == AMjr && v.FSpeciality == 0 &&
        v.FSpecialization == 0)
      return e->Name;
  }
  return QString();
}
QString DicName(const char* ADictionary, const QString& ACode) {
  return TDicLibrary::Instance().GetDictionary(QLatin1String(ADictionary))->GetByID(Int(ACode))->Name;
}

// The ID condition that leaves the record itself out; empty for a new record.
QString OtherThan(const QString& AID) { return AID.isEmpty() ? QString() : QStringLiteral(" and (ID<>%1)").arg(AID); }

}  // namespace

// ------------------------------------------------------------ album reservations

void TOOL_ClearOldAlbumLocks() {
  const TDateTime now = TFunctions::GetServerTime();
  if (now.Value() <= 0) return;  // no server time: nothing can be judged old
  // The value counts days, so 1.0 / 24 is one hour.
  const TDateTime hourAgo(now.Value() - 1.0 / 24);
  // The date is written from year down to second with fixed widths; "nn" is the minutes, as "mm"
  // is already the month.
  SQL::Delete(QStringLiteral("G_LOCKNO"),
              QStringLiteral("(CREATE_TIME < '%1')").arg(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), hourAgo)),
              true);
}

bool TOOL_CheckAlbumForImport(const QString& AUnv, const QString& ANewAlbum, const QString& AOldAlbum,
                              QString& ADegNo, const QString& AOldUnv) {
  // Set before the first check, so that every refusal and every free album leave "0"; only the
  // confirmed path at the end changes it.
  ADegNo = QStringLiteral("0");
  // Must run before the G_LOCKNO read below, which refuses on whatever row it finds, however old.
  TOOL_ClearOldAlbumLocks();
  const QString where = QStringLiteral("ALBUM='%1' and UNV='%2'").arg(Lit(ANewAlbum), Lit(AUnv));
  TRows rows;
  // A reservation matters only when the number or the university changes; a record keeping both
  // skips this test. A failed read refuses just as a found row does, with the same message.
  if (ANewAlbum != AOldAlbum || AUnv != AOldUnv) {
    if (!TOOL_SelectRows(QStringLiteral("ID00050021"), QStringLiteral("ALBUM"), QStringLiteral("G_LOCKNO"), where,
                         QString(), rows) ||
        !rows.isEmpty()) {
      MsgWarning(
          QStringLiteral("<B>UWAGA:</B> Numer albumu <BB>%1</BB> został niedawno zajęty na innym stanowisku!").arg(ANewAlbum));
      return false;
    }
  }
  // Positions used below: 1 candidate number, 3 NAME, 4 FORENAME, 5 FAC, 6 MJR, 9 SSYS, 10 STYP.
  // The same condition serves both tables, so both need columns named ALBUM and UNV.
  if (!TOOL_SelectRows(QStringLiteral("ID00050022"),
                       QStringLiteral("REC_KIND, ENR_CAND_NO, DEGNO, NAME, FORENAME, FAC, MJR, SPC, BRANCH, SSYS, STYP"),
                       QStringLiteral("E_STUDENTS"), where, QStringLiteral("DEGNO"), rows)) {
    // The holders cannot be read: the album is not given out blind.
    MsgWarning(QStringLiteral("<B>UWAGA:</B> Nie można sprawdzić numeru albumu <BB>%1</BB>.").arg(ANewAlbum));
    return false;
  }
  QString text = QStringLiteral("<B>UWAGA:</B> Numer albumu <BB>%1</BB> jest już zajęty na wybranej uczelni przez:||")
                     .arg(ANewAlbum);
  bool candidate = false;
  if (rows.isEmpty()) {
    // The user's own read sees only the records his rights let him read:
    // the server tells whether another holds the album, and whether a
    // candidate does.
    if (!AllDigits({AUnv, ANewAlbum})) return true;
    const QString unv = AUnv.trimmed(), album = ANewAlbum.trimmed();
    // The two empty parts stand where TOOL_CheckIdKeyUnique passes DEGNO and the record's ID; here
    // the question is about the album at the university alone.
    const int held = SQLKeyTaken(QStringLiteral("ALBUM"), {unv, album, QString(), QString()});
    if (held == 0) return true;
    // Only a clear 1 leads to the second question. Another non-zero answer becomes -1 and ends in
    // the refusal below, so an unclear reply is not taken for a free album.
    const int byCandidate = held == 1 ? SQLKeyTaken(QStringLiteral("CANDALBUM"), {unv, album}) : -1;
    if (byCandidate < 0) {
      MsgWarning(QStringLiteral("<B>UWAGA:</B> Nie można sprawdzić numeru albumu <BB>%1</BB>.").arg(ANewAlbum));
      return false;
    }
    candidate = byCandidate == 1;
    // The hidden holder's line is added here because the loop below has no rows to run over in
    // this case; the decision after the loop is then shared by both cases.
    text += (candidate ? QStringLiteral("<RB>Kandydata</RB> ") : QStringLiteral("<RB>Studenta</RB> ")) +
            kOutsideRights + QStringLiteral("||||");
  }
  for (const QStringList& r : rows) {
    const QString kind = r.value(0).trimmed();
    // Kinds 3 and 103 both count as a candidate. One such holder among several students is enough
    // to refuse the import, as the flag is not reset.
    if (kind == QLatin1String("3") || kind == QLatin1String("103")) {
      candidate = true;
      text += QStringLiteral("<RB>Kandydata:</RB> ") + r.value(4) + u' ' + r.value(3) + QStringLiteral(" (Nr kand.:") +
              r.value(1) + QStringLiteral(")||");
    } else {
      text += QStringLiteral("<RB>Studenta:</RB> ") + r.value(4) + u' ' + r.value(3) + QStringLiteral(" (Album:") +
              ANewAlbum + QStringLiteral(")||");
    }
    // Major 0 gives the faculty's name; the next line then names the major within it.
    text += MajorsName(Int(AUnv), Int(r.value(5)), 0) + QStringLiteral("||");
    text += MajorsName(Int(AUnv), Int(r.value(5)), Int(r.value(6))) + QStringLiteral("||");
    text += QStringLiteral("System: ") + DicName("DIC_SSYS", r.value(9)) + QStringLiteral(" Typ: ") +
            DicName("DIC_STYP", r.value(10)) + QStringLiteral("||||");
  }
  if (candidate) {
    MsgWarning(text + QStringLiteral("<B>Istnieje już kandydat z numerem albumu %1 dlatego nie można go importować.</B>")
                          .arg(ANewAlbum));
    return false;
  }
  // The number filled in here and the "2" put into ADegNo below must stay the same, since the user
  // agrees to the number he is shown.
  text += QStringLiteral("<B>Czy mimo tego importować ten numer albumu?</B>||<B><TAK></B> - kandydatowi zostanie "
                         "dodatkowo nadany unikalny numer fakultetu <BB>%1</BB>")
              .arg(2);
  // The second question appears only after a yes to the first; a no to either leaves ADegNo at
  // "0".
  if (!MsgQuestion(text) || !MsgQuestion(QStringLiteral("<RB>Jesteś pewien?</RB>"))) return false;
  ADegNo = QStringLiteral("2");
  return true;
}

// ------------------------------------------------------------ keys

bool TOOL_KeyExists(const QString& AUnv, const QString& AAlbum, const QString& ADegNo) {
  // Works on trimmed copies, so blanks around a part neither hide an existing key nor get past the
  // test for empty parts.
  const QString unv = AUnv.trimmed(), album = AAlbum.trimmed(), degNo = ADegNo.trimmed();
  if (unv.isEmpty() || album.isEmpty() || degNo.isEmpty()) {
    MsgWarning(QStringLiteral("TOOL_KeyExists) Przekazano pusty łańcuch (Unv, Album, DegNo: %1, %2, %3) ")
                   .arg(unv, album, degNo));
    // This false means the question was not asked, as opposed to the false at the end, which means
    // that no holder was found.
    return false;
  }
  // A holder the user's data rights hide still holds the key.
  TRows rows;
  const bool read = TOOL_SelectRows(QStringLiteral("ID00050005"), QStringLiteral("COUNT(*)"), QStringLiteral("E_STUDENTS"),
                                    QStringLiteral("UNV='%1' and ALBUM='%2' and DEGNO='%3'").arg(Lit(unv), Lit(album), Lit(degNo)),
                                    QString(), rows, true);
  // Tells a real count of 0 from a text that is no number, which toInt would also turn into 0. It
  // stays false when the read fails or gives other than one row.
  bool counted = false;
  const int count = read && rows.size() == 1 ? rows[0].value(0).trimmed().toInt(&counted) : 0;
  // A count that cannot be made answers "taken": a free answer would let a duplicate key through.
  if (!counted || count > 0) return true;
  // The user's own count sees only the records his rights let him read;
  // the server counts the others.
  return SQLKeyTaken(QStringLiteral("ALBUM"), {unv, album, degNo}) != 0;
}

bool TOOL_GetStudentKeyByID(const QString& AID, QString& AAlbum, QString& ADegNo, QString& AUnv) {
  // Cleared before the first return, so a caller's old values do not survive a failed lookup.
  AAlbum.clear();
  ADegNo.clear();
  AUnv.clear();
  const QString id = AID.trimmed();
  if (!IsPlainInteger(id)) return false;
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID00050006"), QStringLiteral("ALBUM, DEGNO, UNV"), QStringLiteral("E_STUDENTS"),
                       QStringLiteral("ID=%1").arg(id), QString(), rows) ||
      rows.isEmpty())
    return false;
  AAlbum = rows[0].value(0);
  ADegNo = rows[0].value(1);
  AUnv = rows[0].value(2);
  return true;
}

QString TOOL_MakeIdKey(const QString& AUnv, const QString& AAlbum, const QString& ADegNo, QString& AIdKey) {
  // Only an empty part gets the default: university "", album "12345" and faculty number "" give
  // "1-12345-1". The result is both returned and stored in AIdKey.
  const QString unv = AUnv.isEmpty() ? QStringLiteral("1") : AUnv;
  const QString degNo = ADegNo.isEmpty() ? QStringLiteral("1") : ADegNo;
  // The cut keeps the front of the text, so an overlong album costs the end of the key: with UNV
  // "1" and an album of 17 characters, the 20 end at the second "-".
  AIdKey = (unv + u'-' + AAlbum + u'-' + degNo).left(20);
  return AIdKey;
}

bool TOOL_SplitIdKey(const QString& AIdKey, QString& AUnv, QString& AAlbum, QString& ADegNo) {
  const QString key = AIdKey.trimmed();
  // For "1-12345-2" first is 1 and second is 7, which gives "1", "12345" and "2". The second
  // search runs only if something stands before the first "-".
  const qsizetype first = key.indexOf(u'-');
  const qsizetype second = first < 1 ? -1 : key.indexOf(u'-', first + 1);
  // A missing second "-" is -1 and fails the same comparison as an empty album, where second would
  // be first + 1. An empty last part passes, and further dashes stay in ADegNo. On failure the
  // three outputs are left as they were.
  if (first < 1 || second < first + 2) {
    MsgError(QStringLiteral("Zły klucz IDKEY : ") + AIdKey);
    return false;
  }
  AUnv = key.left(first);
  AAlbum = key.mid(first + 1, second - first - 1);
  ADegNo = key.mid(second + 1);
  return true;
}

bool TOOL_CheckIdKeyUnique(const QString& AID, const QString& AIdKey) {
  const QString id = AID.trimmed();
  // The ID may be empty, which means a new record, but otherwise must be a number because
  // OtherThan puts it into the SQL unquoted.
  if (!id.isEmpty() && !IsPlainInteger(id)) return false;
  QString unv, album, degNo;
  // Fills the parts that the lambdas below capture by reference, so it has to succeed before they
  // are called.
  if (!TOOL_SplitIdKey(AIdKey, unv, album, degNo)) return false;
  const QString fields = QStringLiteral("ID, NAME, FORENAME, FAC, MJR, YEARNO");
  // The record's own row is left out by both reads, so that it cannot hide another holder.
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID00050029"), fields, QStringLiteral("E_STUDENTS"),
                       QStringLiteral("(IDKEY='%1')").arg(Lit(AIdKey.trimmed())) + OtherThan(id), QString(), rows))
    return false;
  const auto facultyAndMajor = [&unv](const QStringList& r) {
    return MajorsName(Int(unv), Int(r.value(3)), 0) + QStringLiteral("||") +
           MajorsName(Int(unv), Int(r.value(3)), Int(r.value(4)));
  };
  // A holder the user's rights keep from his reads: the server counts
  // every record (keys of digits only), the record itself left out.
  const auto heldElsewhere = [&](const QString& AKind, QStringList AValues, const QString& AText) {
    // A key with other characters than digits is not put to the server; for it the user's own
    // read, made before, decides alone.
    if (!AllDigits({unv, album, degNo})) return false;
    // The record's ID goes last, and is empty for a new record.
    const int held = SQLKeyTaken(AKind, AValues << id);
    if (held == 1) MsgError(AText + QStringLiteral("||||Student ") + kOutsideRights + u'.');
    // Every answer but 0 counts as held, as in TOOL_KeyExists; the text about a hidden holder is
    // shown for 1 alone.
    return held != 0;
  };
  const QString idKeyTaken =
      QStringLiteral("W bazie danych już znajduje się student o kluczu IDKEY równym %1.").arg(AIdKey.trimmed());
  if (!rows.isEmpty()) {
    const QStringList& r = rows[0];
    MsgError(idKeyTaken + QStringLiteral("||||%1 %2, Rok: %3||").arg(r.value(1), r.value(2), r.value(5)) +
             facultyAndMajor(r));
    return false;
  }
  if (heldElsewhere(QStringLiteral("IDKEY"), {AIdKey.trimmed()}, idKeyTaken)) return false;
  // Second pass, over the three columns: it finds a record with the same album, university and
  // faculty number even if its IDKEY text differs.
  if (!TOOL_SelectRows(QStringLiteral("ID00050030"), fields, QStringLiteral("E_STUDENTS"),
                       QStringLiteral("(ALBUM='%1' and UNV='%2' and DEGNO='%3') ").arg(Lit(album), Lit(unv), Lit(degNo)) +
                           OtherThan(id),
                       QString(), rows))
    return false;
  const QString keyTaken =
      QStringLiteral("W bazie danych już znajduje się student o kombinacji ALBUM,UCZELNIA,FAKULTET równej %1, %2, %3.")
          .arg(album, unv, degNo);
  if (!rows.isEmpty()) {
    const QStringList& r = rows[0];
    MsgError(keyTaken + QStringLiteral("||||%1 %2, Rok: %3||").arg(r.value(1), r.value(2), r.value(5)) +
             facultyAndMajor(r));
    return false;
  }
  return !heldElsewhere(QStringLiteral("ALBUM"), {unv.trimmed(), album.trimmed(), degNo.trimmed()}, keyTaken);
}

// ------------------------------------------------------------ PESEL

namespace {

bool CheckPeselUnique(const QString& AStatementID, const QString& AQuestion, const QString& ANewPesel,
                      const QString& APreviousPesel) {
  const QString pesel = ANewPesel.trimmed();
  // A PESEL of another length, or one that did not change, passes without a query, so saving a
  // record again does not repeat the questions.
  if (pesel.size() != 11 || pesel == APreviousPesel.trimmed()) return true;
  TRows rows;
  // A failed read lets the save go on: a shared PESEL is only put to the user, not forbidden.
  // Sorting by ID keeps the questions in the same order each time.
  if (!TOOL_SelectRows(AStatementID, QStringLiteral("NAME, FORENAME, ENR_CAND_NO, UNV, BRANCH, FAC, MJR, SSYS, STYP"),
                       QStringLiteral("E_STUDENTS"), QStringLiteral("REC_KIND=3 and PESEL='%1'").arg(Lit(pesel)),
                       QStringLiteral("ID"), rows))
    return true;
  // A candidate the user's rights keep from his reads: the server tells
  // that one holds the PESEL, not who (a PESEL is digits only).
  static const QRegularExpression digits(QStringLiteral("^[0-9]{11}$"));
  // Asked only when the user's own read found nobody. With an answer other than 1 the loop below
  // has no rows, and the result is true.
  if (rows.isEmpty() && digits.match(pesel).hasMatch() && SQLKeyTaken(QStringLiteral("PESEL"), {pesel}) == 1)
    return MsgQuestion(AQuestion + QStringLiteral("Osoba ") + kOutsideRights);
  for (const QStringList& r : rows) {
    const int unv = Int(r.value(3)), fac = Int(r.value(5));
    const QString person = r.value(0) + u' ' + r.value(1) + QStringLiteral(", Nr kand.:") + r.value(2) +
                           QStringLiteral("||Uczelnia: ") + MajorsName(unv, 0, 0) + QStringLiteral("||Filia: ") +
                           DicName("DIC_BRANCH", r.value(4)) + QStringLiteral("||Wydział: ") + MajorsName(unv, fac, 0) +
                           QStringLiteral("||Kierunek: ") + MajorsName(unv, fac, Int(r.value(6))) +
                           QStringLiteral("||System: ") + DicName("DIC_SSYS", r.value(7)) + QStringLiteral(", Dyplom: ") +
                           DicName("DIC_STYP", r.value(8));
    // One question per holder; saving needs a yes to each, and the first no ends the round.
    if (!MsgQuestion(AQuestion + person)) return false;
  }
  return true;
}

}  // namespace

bool TOOL_CheckCandidatePeselUnique(const QString& ANewPesel, const QString& APreviousPesel) {
  // The question ends in a separator because CheckPeselUnique appends the holder's details to it.
  return CheckPeselUnique(QStringLiteral("ID00050027"),
                          QStringLiteral("Dodawany kandydat ma ten sam numer PESEL co poniższa osoba. Czy zapisać "
                                         "kandydata pomimo tego?||||"),
                          ANewPesel, APreviousPesel);
}

bool TOOL_CheckImportPeselUnique(const QString& ANewPesel, const QString& APreviousPesel, const TDbRecord& ARecord) {
  // Names the record being saved, so that during an import the user can tell which person the
  // question is about.
  const QString saved = ARecord.GetAsString(QStringLiteral("NAME")) + u' ' +
                        ARecord.GetAsString(QStringLiteral("FORENAME")) + QStringLiteral(" (") +
                        ARecord.GetAsString(QStringLiteral("ALBUM")) + u')';
  return CheckPeselUnique(QStringLiteral("ID00050028"),
                          QStringLiteral("Dodawany student/kandydat (<B>%1</B>) ma ten sam numer PESEL co poniższa "
                                         "osoba. Czy zapisać tą osobę pomimo tego?||||")
                              .arg(saved),
                          ANewPesel, APreviousPesel);
}
