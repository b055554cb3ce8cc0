/*
 * Checks texts typed or stored for people, hours and class codes, and refuses them in three ways.
 * The field validators throw EValidationError through Refuse and return quietly when the value
 * passes. The SMS and mail recipient checks chain these validators inside CheckRecipient, which
 * turns the first such exception into a log entry, a message and false. The hour check hands its
 * message back to the caller, while the class-code checks also show it through Warn. The
 * study-system check needs SysOfStudySystem to be set before it is used.
 */
#include "foundation/tools/Tools.Validator.h"

#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.Convert.h"
#include "foundation/utils/Logger.Factory.h"
#include "platform/core/Messages.h"

std::function<int(int)> TStudySystemValidator::SysOfStudySystem;

namespace {

[[noreturn]] void Refuse(const QString& AMsg) { throw EValidationError(AMsg); }

// Compares with ASCII bounds because QChar::isDigit also accepts digits of other scripts, which
// would break the subtraction of '0' in the PESEL sum.
bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool IsAsciiLetter(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// True for an empty text, so callers must settle the length first, as the PESEL and hour checks
// do.
bool AllDigits(const QString& AText) {
  for (QChar c : AText)
    if (!IsAsciiDigit(c)) return false;
  return true;
}

const char* const MobilePrefixes[] = {"50", "51", "53", "57", "60", "66",
                                      "69", "72", "73", "78", "79", "88"};

QString CodePart(const QString& ACode, int AIndex) { return GetToken(ACode, QStringLiteral("-"), AIndex); }

// Always returns false, so a check can show the warning and refuse in one return statement. AMsg
// may be null.
bool Warn(const QString& AText, QString* AMsg) {
  if (AMsg) *AMsg = AText;
  MsgWarning(AText);
  return false;
}

const QString CodeCharsMessage = QStringLiteral(
    "<b>Uwaga:</b> Podany <bb>kod zajęć</bb> zawiera znaki spoza zakresu A - Z lub od 0 - 9.||Polskie litery są "
    "niedozwolone.");

}  // namespace

void TPeselValidator::Validate(const QString& AValue, const QString&) {
  static const int Weights[] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
  const QString pesel = AValue.trimmed();
  const QString msg = QStringLiteral("Błędne pole PESEL: ") + pesel;
  // The length test must come before the indexing below. Eleven zeros need their own refusal:
  // their sum is 0, which gives check digit 0 and would match.
  if (pesel.size() != 11 || pesel == QLatin1String("00000000000") || !AllDigits(pesel)) Refuse(msg);
  int sum = 0;
  for (int i = 0; i < 10; ++i) sum += (pesel.at(i).unicode() - u'0') * Weights[i];
  // The last digit must bring the weighted sum up to a multiple of ten. A sum of 97 needs 10 - 7 =
  // 3; a sum of 100 gives 10, which the outer % 10 turns into 0.
  if (pesel.at(10).unicode() - u'0' != (10 - sum % 10) % 10) Refuse(msg);
}

void TEmptyValidator::Validate(const QString& AValue, const QString& AMsg) {
  const QString v = AValue.trimmed();
  // The word NULL in any letter case counts as empty, also with spaces around it.
  if (v.isEmpty() || v.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) Refuse(AMsg);
}

void TPositiveValidator::Validate(const QString& AValue, const QString& AMsg) {
  // The default 0 lies below the limit, so a text that falls back to it is refused like a zero or
  // negative number.
  if (StrAsIntDef(AValue, 0) < 1) Refuse(AMsg);
}

void TStudySystemValidator::Validate(const QString& AValue, const QString&) {
  TPositiveValidator::Validate(AValue, QStringLiteral("Puste pole: System Studiów"));
  // Calling an empty std::function would throw std::bad_function_call. A plain Exception is thrown
  // instead of EValidationError, so a missing dictionary isn't reported as a wrong value.
  if (!SysOfStudySystem) throw Exception(QStringLiteral("Słownik systemów studiów nie jest wczytany."));
  if (SysOfStudySystem(StrAsIntDef(AValue, 0)) == 0) Refuse(QStringLiteral("Nieobsługiwany system studiów"));
}

void TMobileValidator::Validate(const QString& AValue, const QString&) {
  const QString mobile = TConvert::PhoneNumberToMobile(AValue);
  // Length and prefix are tested on the converted number, not on the text as typed.
  if (mobile.size() != 9) Refuse(QStringLiteral("Niepoprawna długość numeru telefonu"));
  for (const char* prefix : MobilePrefixes)
    if (mobile.startsWith(QLatin1String(prefix))) return;
  Refuse(QStringLiteral("Numer spoza polskiej sieci komórkowej"));
}

void TEmailAddressValidator::Validate(const QString& AValue, const QString&) {
  QString address = AValue;
  const qsizetype lt = address.indexOf(QLatin1Char('<'));
  // With a display name before the address, only the part from "<" on is kept and the brackets are
  // dropped.
  if (lt >= 0) {
    address = address.mid(lt).trimmed();
    address.remove(QLatin1Char('<'));
    address.remove(QLatin1Char('>'));
  }
  const qsizetype at = address.indexOf(QLatin1Char('@'));
  if (at < 0) Refuse(QStringLiteral("Niepoprawny adres email"));
  const QString local = address.left(at);
  const QString domain = address.mid(at + 1);
  if (local.isEmpty() || domain.size() < 5) Refuse(QStringLiteral("Niepoprawna długość adresu email"));
  const qsizetype dot = domain.indexOf(QLatin1Char('.'));
  // At least two characters must follow the first dot of the domain: "xx.yy" leaves 5 - 2 - 1 = 2
  // and passes, "xxx.y" leaves 1 and is refused.
  if (dot < 0 || domain.size() - dot - 1 < 2) Refuse(QStringLiteral("Niepoprawny adres email"));
  if (!IsIdentText(local) || !IsIdentText(domain)) Refuse(QStringLiteral("Adres zawiera niedozwolone znaki"));
}

namespace {

// Only EValidationError becomes false; other exceptions go on to the caller. AErrorMsg is left
// untouched on success.
bool CheckRecipient(const TRecipient& AUser, QString& AErrorMsg, const QString& AClass,
                    const std::function<void()>& AChecks) {
  try {
    AChecks();
    return true;
  } catch (const EValidationError& e) {
    GetLogger(QStringLiteral("error"))
        .Error(AUser.Name + QStringLiteral(" (") + AUser.IDFiled + QStringLiteral(") ") + e.Message(), AClass);
    AErrorMsg = e.Message();
    return false;
  }
}

}  // namespace

bool TSMSValidator::Validate(const TRecipient& AUser, QString& AErrorMsg) {
  return CheckRecipient(AUser, AErrorMsg, QStringLiteral("TSMSValidator"), [&] {
    // Runs before the format check so that a missing number gets its own message instead of the
    // one about length.
    TEmptyValidator::Validate(AUser.Mobile, QStringLiteral("Brak numeru telefonu"));
    TMobileValidator::Validate(AUser.Mobile);
    TPositiveValidator::Validate(QString::number(AUser.Who), QStringLiteral("Błędny typ odbiorcy"));
  });
}

bool TMailValidator::Validate(const TRecipient& AUser, QString& AErrorMsg) {
  return CheckRecipient(AUser, AErrorMsg, QStringLiteral("TMailValidator"), [&] {
    TEmptyValidator::Validate(AUser.Email, QStringLiteral("Brak adresu email"));
    TEmailAddressValidator::Validate(AUser.Email);
    // The validators take text, so the numeric fields are converted first.
    TPositiveValidator::Validate(QString::number(AUser.WhoID), QStringLiteral("Błędny identyfikator odbiorcy"));
    TPositiveValidator::Validate(QString::number(AUser.Who), QStringLiteral("Błędny typ odbiorcy"));
  });
}

// The tests run from shape to value, each relying on those before it; AErrorMsg is set only on
// refusal.
bool TTimeValidator::ValidateHour(const QString& AHour, QString& AErrorMsg, bool AAcceptEmpty) {
  const QString hour = AHour.trimmed();
  if (hour.isEmpty()) {
    if (!AAcceptEmpty) AErrorMsg = QStringLiteral("Nie wpisano żadnej godziny");
    return AAcceptEmpty;
  }
  const qsizetype colon = hour.indexOf(QLatin1Char(':'));
  if (colon < 0) {
    AErrorMsg = QStringLiteral("Brak dwukropka w godzinie");
    return false;
  }
  if (colon != 1 && colon != 2) {
    AErrorMsg = QStringLiteral("Dwukropek wystąpił w złym miejscu");
    return false;
  }
  // For "7:30" the colon is at 1, so 4 - 1 - 1 = 2 characters follow it.
  if (hour.size() - colon - 1 != 2) {
    AErrorMsg = QStringLiteral("Zła długość godziny. Po dwukropku muszą wystąpić dwie cyfry.");
    return false;
  }
  const QString hours = hour.left(colon);
  const QString minutes = hour.mid(colon + 1);
  // Must precede toInt, which gives 0 for "ab" and -5 for "-5"; both would slip past the upper
  // limits below.
  if (!AllDigits(hours) || !AllDigits(minutes)) {
    AErrorMsg = QStringLiteral("Godzina może zawierać tylko cyfry i dwukropek.");
    return false;
  }
  if (hours.toInt() > 23) {
    AErrorMsg = QStringLiteral("Podano złą godzinę (więcej niż 23).");
    return false;
  }
  if (minutes.toInt() > 59) {
    AErrorMsg = QStringLiteral("Podano złą liczbę minut (więcej niż 59).");
    return false;
  }
  return true;
}

bool TUnitCodeValidator::Validate(const QString& ACode, QString* AMsg) {
  if (ACode.size() <= 2)
    return Warn(QStringLiteral("<b>Uwaga:</b> Za krótki <bb>kod zajęć</bb>. Wymagane co najmniej 3 znaki "
                               "zawierające w środku myślnik, np.: 10-23"),
                AMsg);
  if (!ACode.contains(QLatin1Char('-')))
    return Warn(QStringLiteral("<b>Uwaga:</b> <bb>kod zajęć</bb> nie zawiera myślnika, np.: 10-23"), AMsg);
  const QString first = CodePart(ACode, 1), second = CodePart(ACode, 2);
  // The shortest code accepted has one character on each side, such as "1-2".
  if (first.isEmpty() || first.size() > 3 || second.isEmpty() || second.size() > 3)
    return Warn(QStringLiteral("<b>Uwaga:</b> <bb>kod zajęć</bb> musi zawierać kod w postaci XXX-XXX.||Muszą "
                               "istnieć dwie części rozdzielone myślnikiem.||Pierwsza i druga część może "
                               "składać się z 1,2 lub 3 znaków."),
                AMsg);
  for (QChar c : ACode)
    if (c != QLatin1Char('-') && !IsAsciiDigit(c) && !IsAsciiLetter(c)) return Warn(CodeCharsMessage, AMsg);
  return true;
}

// Looser than Validate, since a filter may hold an unfinished code: up to three characters without
// a hyphen, an empty second part, and spaces are accepted.
bool TUnitCodeValidator::ValidateForSearching(const QString& ACode, QString* AMsg) {
  if (!ACode.contains(QLatin1Char('-')) && ACode.size() > 3)
    return Warn(QStringLiteral("<b>Uwaga:</b> Za długi <bb>kod zajęć</bb>. Maksymalnie 3 znaki kodu bez "
                               "myslnika."),
                AMsg);
  const QString first = CodePart(ACode, 1), second = CodePart(ACode, 2);
  if (first.isEmpty() || first.size() > 3 || second.size() > 3)
    return Warn(QStringLiteral("<b>Uwaga:</b> <bb>kod zajęć</bb> musi zawierać kod w postaci XXX-XXX."), AMsg);
  for (QChar c : ACode)
    if (c != QLatin1Char(' ') && c != QLatin1Char('-') && !IsAsciiDigit(c) && !IsAsciiLetter(c))
      return Warn(CodeCharsMessage, AMsg);
  return true;
}
