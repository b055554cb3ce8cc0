/*
 * Checks the rules for user input such as PESEL numbers, mobile numbers, email addresses, hours,
 * unit codes and message recipients. Most tests run a list of values against the exact Polish
 * message expected, where an empty message means the value passes. The checks answer in different
 * ways: some throw, some return false and fill in a message, and some also show a warning or write
 * to the log. The study system callback and the logger live outside the single test, so a test
 * that sets the callback has to reset it.
 */
#include "foundation/tools/Tools.Validator.h"

#include <gtest/gtest.h>

#include <QFile>

#include "foundation/utils/Logger.Factory.h"
#include "tests/foundation/link/MessageRecorder.h"
#include "platform/core/CodePages.h"
#include "tests/support/TestEnv.h"
#include "tests/foundation/tools/QtPrinters.h"

namespace {

// The message of the EValidationError a check raises, or "" when it passes.
QString Refusal(const std::function<void()>& ACheck) {
  try {
    ACheck();
  } catch (const EValidationError& e) {
    // An exception without text must not look like a pass, so it gets a text of its own.
    // Exceptions of other types are not caught and fail the test.
    return e.Message().isEmpty() ? QStringLiteral("<empty message>") : e.Message();
  }
  return QString();
}

struct Case {
  const char* value;
  const char* refusal;  // "" when the value passes
};

}  // namespace

TEST(Validator, Pesel) {
  // With the PESEL weights 1, 3, 7, 9 repeated over the first ten digits, 4405140135 adds up to
  // 101, so the last digit must be 10 - 1 = 9, and the same number ending in 8 fails. Spaces
  // around the number are accepted, while a dash or a letter inside is not.
  const Case cases[] = {
      {"44051401359", ""},
      {" 02070803628 ", ""},
      {"44051401358", "Błędne pole PESEL: 44051401358"},  // check digit
      {"4405140135", "Błędne pole PESEL: 4405140135"},
      {"440514013590", "Błędne pole PESEL: 440514013590"},
      {"00000000000", "Błędne pole PESEL: 00000000000"},  // fits the check digit, still refused
      {"4405140135x", "Błędne pole PESEL: 4405140135x"},
      {"440514-1359", "Błędne pole PESEL: 440514-1359"},
      {"", "Błędne pole PESEL: "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Refusal([&] { TPeselValidator::Validate(QString::fromUtf8(c.value)); }), QString::fromUtf8(c.refusal))
        << c.value;
}

TEST(Validator, MobileNumbers) {
  // Spaces, dashes and the plus sign are not counted. What remains has to be nine digits, or
  // eleven beginning with 48, so the 0048 form is too long. The length is judged separately from
  // the network prefix: 521234567 has the right length and is refused for its first digits.
  const Case cases[] = {
      {"601234567", ""},
      {"+48 601 234 567", ""},
      {"48601234567", ""},
      {"88-123-45-67", ""},
      {"6012345678", "Niepoprawna długość numeru telefonu"},
      {"0048601234567", "Niepoprawna długość numeru telefonu"},
      {"", "Niepoprawna długość numeru telefonu"},
      {"521234567", "Numer spoza polskiej sieci komórkowej"},
      {"221234567", "Numer spoza polskiej sieci komórkowej"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Refusal([&] { TMobileValidator::Validate(QString::fromUtf8(c.value)); }), QString::fromUtf8(c.refusal))
        << c.value;
}

TEST(Validator, EmailAddresses) {
  // An address may follow a display name when it stands in angle brackets, but nothing may come
  // after the closing one. The message tells which rule refused the value: too short a part, a
  // missing at sign or proper ending, or a character outside the permitted set.
  const Case cases[] = {
      {"jan.kowalski@uczelnia.pl", ""},
      {"Jan Kowalski <jan_k-1@mail.uczelnia.edu.pl>", ""},
      {"jan@a.pl", "Niepoprawna długość adresu email"},  // domain of four characters
      {"@uczelnia.pl", "Niepoprawna długość adresu email"},
      {"jan.uczelnia.pl", "Niepoprawny adres email"},
      {"jan@uczelniapl", "Niepoprawny adres email"},
      {"jan@uczelnia.p", "Niepoprawny adres email"},
      {"jan+x@uczelnia.pl", "Adres zawiera niedozwolone znaki"},
      {"jan@ucz@elnia.pl", "Adres zawiera niedozwolone znaki"},
      {"żaba@uczelnia.pl", "Adres zawiera niedozwolone znaki"},
      {"Jan <jan@uczelnia.pl> x", "Adres zawiera niedozwolone znaki"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Refusal([&] { TEmailAddressValidator::Validate(QString::fromUtf8(c.value)); }),
              QString::fromUtf8(c.refusal))
        << c.value;
}

TEST(Validator, EmptyPositiveAndStudySystem) {
  const QString msg = QStringLiteral("Pole puste");
  // The word null counts as empty in any case and with spaces around it, but only as the whole
  // value: "NULLS" passes.
  const Case empty[] = {{"x", ""}, {"", "Pole puste"}, {"   ", "Pole puste"}, {"null", "Pole puste"},
                        {"NULL ", "Pole puste"}, {"NULLS", ""}};
  for (const auto& c : empty)
    EXPECT_EQ(Refusal([&] { TEmptyValidator::Validate(QString::fromUtf8(c.value), msg); }),
              QString::fromUtf8(c.refusal))
        << c.value;
  // Text that is no number is refused just like zero and negative numbers.
  const Case positive[] = {{"1", ""}, {"250", ""}, {"0", "Pole puste"}, {"-4", "Pole puste"}, {"abc", "Pole puste"}};
  for (const auto& c : positive)
    EXPECT_EQ(Refusal([&] { TPositiveValidator::Validate(QString::fromUtf8(c.value), msg); }),
              QString::fromUtf8(c.refusal))
        << c.value;

  TStudySystemValidator::SysOfStudySystem = [](int ASystem) { return ASystem == 3 ? 0 : 1; };
  const Case systems[] = {{"1", ""}, {"0", "Puste pole: System Studiów"}, {"3", "Nieobsługiwany system studiów"}};
  for (const auto& c : systems)
    EXPECT_EQ(Refusal([&] { TStudySystemValidator::Validate(QString::fromUtf8(c.value)); }),
              QString::fromUtf8(c.refusal))
        << c.value;
  // The callback is static and would otherwise stay in force for tests that run later in the same
  // process.
  TStudySystemValidator::SysOfStudySystem = nullptr;
}

TEST(Validator, Hours) {
  // Spaces around the hour are accepted, inside it they are not. The place of the colon is judged
  // before the digits: "-1:00" has it in a permitted place and fails on the minus sign, while
  // "007:05" fails on the colon. An empty value passes only with acceptEmpty.
  const struct {
    const char* hour;
    bool acceptEmpty;
    bool ok;
    const char* message;
  } cases[] = {
      {"7:05", false, true, ""},
      {" 07:05 ", false, true, ""},
      {"23:59", false, true, ""},
      {"", true, true, ""},
      {"", false, false, "Nie wpisano żadnej godziny"},
      {"007:05", false, false, "Dwukropek wystąpił w złym miejscu"},
      {":05", false, false, "Dwukropek wystąpił w złym miejscu"},
      {"0705", false, false, "Brak dwukropka w godzinie"},
      {"7:5", false, false, "Zła długość godziny. Po dwukropku muszą wystąpić dwie cyfry."},
      {"7:050", false, false, "Zła długość godziny. Po dwukropku muszą wystąpić dwie cyfry."},
      {"7:xx", false, false, "Godzina może zawierać tylko cyfry i dwukropek."},
      {"-1:00", false, false, "Godzina może zawierać tylko cyfry i dwukropek."},
      {"1 :00", false, false, "Godzina może zawierać tylko cyfry i dwukropek."},
      {"24:00", false, false, "Podano złą godzinę (więcej niż 23)."},
      {"12:60", false, false, "Podano złą liczbę minut (więcej niż 59)."},
  };
  for (const auto& c : cases) {
    // A fresh text for each case, so that an empty one afterwards shows that a passing check
    // reports nothing.
    QString msg;
    EXPECT_EQ(TTimeValidator::ValidateHour(QString::fromUtf8(c.hour), msg, c.acceptEmpty), c.ok) << c.hour;
    EXPECT_EQ(msg, QString::fromUtf8(c.message)) << c.hour;
  }
}

TEST(Validator, UnitCodes) {
  TRecordedMessages boxes;
  const QString tooShort = QStringLiteral(
      "<b>Uwaga:</b> Za krótki <bb>kod zajęć</bb>. Wymagane co najmniej 3 znaki zawierające w środku myślnik, "
      "np.: 10-23");
  const QString noDash = QStringLiteral("<b>Uwaga:</b> <bb>kod zajęć</bb> nie zawiera myślnika, np.: 10-23");
  const QString parts = QStringLiteral(
      "<b>Uwaga:</b> <bb>kod zajęć</bb> musi zawierać kod w postaci XXX-XXX.||Muszą istnieć dwie części "
      "rozdzielone myślnikiem.||Pierwsza i druga część może składać się z 1,2 lub 3 znaków.");
  const QString chars = QStringLiteral(
      "<b>Uwaga:</b> Podany <bb>kod zajęć</bb> zawiera znaki spoza zakresu A - Z lub od 0 - 9.||Polskie litery są "
      "niedozwolone.");
  const QString searchLong =
      QStringLiteral("<b>Uwaga:</b> Za długi <bb>kod zajęć</bb>. Maksymalnie 3 znaki kodu bez myslnika.");
  const QString searchParts = QStringLiteral("<b>Uwaga:</b> <bb>kod zajęć</bb> musi zawierać kod w postaci XXX-XXX.");

  // The full check wants a dash and one to three characters in each part, although "10-2-3" passes
  // as well. The search check is looser: the dash may be missing in a code of up to three
  // characters, the second part may be empty and a space is allowed. An empty first part is
  // refused by both. The messages are held by pointer, so the texts above must outlive this table.
  const struct {
    const char* code;
    bool forSearching;
    const QString* message;  // null when the code passes
  } cases[] = {
      {"10-23", false, nullptr}, {"ab-1", false, nullptr},  {"10-2-3", false, nullptr},
      {"1-", false, &tooShort},  {"1234", false, &noDash},  {"1234-5", false, &parts},
      {"-123", false, &parts},   {"12-", false, &parts},    {"1ż-23", false, &chars},
      {"1 -23", false, &chars},  {"ABC", true, nullptr},    {"A-", true, nullptr},
      {"A B-1", true, nullptr},  {"ABCD", true, &searchLong}, {"-1", true, &searchParts},
      {"AB-1234", true, &searchParts}, {"Ą-1", true, &chars},
  };
  for (const auto& c : cases) {
    // Boxes from the previous case would otherwise be counted again.
    boxes->Clear();
    QString msg;
    const QString code = QString::fromUtf8(c.code);
    const bool ok = c.forSearching ? TUnitCodeValidator::ValidateForSearching(code, &msg)
                                   : TUnitCodeValidator::Validate(code, &msg);
    EXPECT_EQ(ok, c.message == nullptr) << c.code;
    EXPECT_EQ(msg, c.message ? *c.message : QString()) << c.code;
    // A refusal is reported twice, in the returned text and in exactly one warning box; a passing
    // code shows no box.
    EXPECT_EQ(boxes->Boxes(), c.message ? QStringList{"warning: " + *c.message} : QStringList()) << c.code;
  }
}

TEST(Validator, Recipients) {
  TempDir dir;
  const QString logFile = dir.File(QStringLiteral("error.log"));
  // Refusals are also logged. The extra appender sends the "error" log to a file in the temporary
  // folder, where the test can read it.
  GetLogger(QStringLiteral("error")).AddAppender(std::make_unique<TAppenderTxt>(logFile, AllLogLevels));

  auto user = [](int AWho, int AWhoID, const char* AMobile, const char* AEmail) {
    TRecipient u;
    u.Who = AWho;
    u.WhoID = AWhoID;
    u.Name = QStringLiteral("Kowalski");
    u.IDFiled = QStringLiteral("A123");
    u.Mobile = QString::fromUtf8(AMobile);
    u.Email = QString::fromUtf8(AEmail);
    return u;
  };
  // The two checks differ on WhoID: zero stops the mail but not the SMS. Who set to 0 stops both.
  const struct {
    TRecipient user;
    const char* sms;   // "" when the SMS check passes
    const char* mail;  // "" when the mail check passes
  } cases[] = {
      {user(1, 7, "601 234 567", "jan@uczelnia.pl"), "", ""},
      {user(1, 7, "", ""), "Brak numeru telefonu", "Brak adresu email"},
      {user(1, 7, "52 123 45 67", "jan@uczelnia"), "Numer spoza polskiej sieci komórkowej", "Niepoprawny adres email"},
      {user(0, 7, "601234567", "jan@uczelnia.pl"), "Błędny typ odbiorcy", "Błędny typ odbiorcy"},
      {user(2, 0, "601234567", "jan@uczelnia.pl"), "", "Błędny identyfikator odbiorcy"},
  };
  int failures = 0;
  for (const auto& c : cases) {
    QString sms, mail;
    // The first character of an empty C string is zero, so the comparison reads as "no message
    // expected".
    EXPECT_EQ(TSMSValidator::Validate(c.user, sms), *c.sms == 0) << c.sms;
    EXPECT_EQ(sms, QString::fromUtf8(c.sms));
    EXPECT_EQ(TMailValidator::Validate(c.user, mail), *c.mail == 0) << c.mail;
    EXPECT_EQ(mail, QString::fromUtf8(c.mail));
    // Counts one expected log line for each refusal: 2 + 2 + 2 + 1 = 7 for these cases.
    failures += (*c.sms != 0) + (*c.mail != 0);
  }
  QFile f(logFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString log = FromAnsi(f.readAll());
  // The bracket before the name closes the validator's tag. Passing checks must not write such a
  // line, or the count would be too high.
  EXPECT_EQ(log.count(QStringLiteral("] Kowalski (A123) ")), failures);
  EXPECT_TRUE(log.contains(QStringLiteral("[TSMSValidator] Kowalski (A123) Brak numeru telefonu"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("[TMailValidator] Kowalski (A123) Brak adresu email")));
}

namespace {
// The control check is a template that needs nothing but SetFocus here, so a counter can take the
// place of a real edit field.
struct TFocusable {
  int focused = 0;
  void SetFocus() { ++focused; }
};
}  // namespace

TEST(Validator, ControlChecks) {
  TRecordedMessages boxes;
  TFocusable edit;
  EXPECT_TRUE(TControlValidator::Validate(&edit, false, QStringLiteral("Pole puste")));
  EXPECT_EQ(edit.focused, 0);
  // The second argument says that the control's value is to be refused. That shows the warning and
  // moves the focus to the control once; a passing check leaves the focus alone.
  EXPECT_FALSE(TControlValidator::Validate(&edit, true, QStringLiteral("Pole puste")));
  EXPECT_EQ(edit.focused, 1);
  // A null pointer gives the template no type to deduce, so it is named. Without a control the
  // warning still appears and only the focus step falls away.
  EXPECT_FALSE(TControlValidator::Validate<TFocusable>(nullptr, true, QStringLiteral("Bez kontrolki")));
  EXPECT_EQ(boxes->Boxes(), QStringList({"warning: Pole puste", "warning: Bez kontrolki"}));
}
