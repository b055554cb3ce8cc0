/*
 * Holds the program's settings in one shared TTASettings object and moves them between memory and
 * the database. LoadConfig takes the connection and update details from a text; Load then reads
 * the single-row G_CONFIG, two dictionaries and the named values of G_SETTINGS, and passes the
 * look and the printout variables on through callbacks. Named values go through the FStore object,
 * whose table version prefers a user's own row when reading and writes the common one. Save puts
 * both tables back in one transaction and needs the ConfigID that Load found. The current
 * recruitment is read separately, on demand, and kept for a minute.
 */
#include "shell/settings/taSettings.h"

#include "Components/colour/LibColorConv.h"
#include "Components/colour/LibColors.h"
#include "Components/controls/LigAdvSkin.h"
#include "Components/edits/LibMenu2007.h"

#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "security/taUser.h"
#include "shell/tools/taSelectRows.h"

namespace {

// Null before CreateTASettings and again after FreeTASettings; these two functions own the object.
TTASettings* GSettings = nullptr;

// Makes an SQL text literal, doubling the apostrophes inside so that they do not end it: O'Neil
// becomes 'O''Neil'. The quotes are part of the result, so the conditions below place it without
// adding their own.
QString Quoted(const QString& AText) { return u'\'' + QString(AText).replace(u'\'', QStringLiteral("''")) + u'\''; }

// A flag text of the dialect, or one of the usual spellings of true.
bool ReadsTrue(const QString& AText) {
  // Blanks around the text and the case of letters do not matter, so " True " reads as true. A
  // text that is none of the accepted spellings is false, not an error: "yes" gives false unless
  // it is the session's own true text.
  const QString t = AText.trimmed();
  if (t.isEmpty()) return false;
  if (t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  return t.compare(AP::Session().CharTrue(), Qt::CaseInsensitive) == 0;
}

// Zero stands for an empty or unreadable number as well as for a real 0: " 12 " gives 12, "12a"
// gives 0. Callers that must tell these apart use their own conversion, as ConfigID does in Load.
int IntOrZero(const QString& AText) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : 0;
}

// Puts a text; an empty one as a database null (the integer and flag
// columns take no empty text).
void PutText(TUpdateInsertSQL& AU, const QString& AField, const QString& AValue) {
  // The trimming serves only the test. A text of blanks alone becomes null, while " abc " is
  // stored with its blanks.
  if (AValue.trimmed().isEmpty()) AU.PutNull(AField);
  else AU.Put(AField, AValue);
}

}  // namespace

// ---------------------------------------------------------------- store

bool TSettingsTableStore::Read(const QString& AName, QString& AValue) {
  // Without a user code source the code is 0, and the condition below then finds the common row
  // alone.
  const int user = FUserCode ? FUserCode() : 0;
  TRows rows;
  // The common row has USER_CD 0 and a user's own row has his code, so the descending order puts
  // the own row first for a positive code. For user 17 with rows 0 and 17, the value of row 17 is
  // taken; with row 0 alone, the common value is. A failed query and a missing name both give
  // false and leave AValue untouched, and the callers then use their default.
  if (!TOOL_SelectRows(QStringLiteral("ID00400010"), QStringLiteral("SETT_VALUE, USER_CD"),
                       QStringLiteral("G_SETTINGS"),
                       QStringLiteral("SETT_NAME=%1 AND USER_CD IN (0, %2)").arg(Quoted(AName)).arg(user),
                       QStringLiteral("USER_CD DESC"), rows, true) ||
      rows.isEmpty())
    return false;
  AValue = rows.first().value(0);
  return true;
}

// Changes the common row, USER_CD 0, and adds it when the name is not there yet. A user's own row
// of the same name is not touched, so Read goes on giving that user his own value after a write.
bool TSettingsTableStore::Write(const QString& AName, const QString& AValue) {
  TUpdateInsertSQL u;
  u.Put(QStringLiteral("SETT_VALUE"), AValue);
  // The count decides the way on: below 0 the statement failed and no insert is tried, above 0 the
  // row was there and is changed, and exactly 0 means the name has no common row, so it is
  // inserted.
  const int changed =
      u.UpdateCount(QStringLiteral("G_SETTINGS"), QStringLiteral("USER_CD=0 AND SETT_NAME=%1").arg(Quoted(AName)));
  if (changed < 0) return false;
  if (changed > 0) return true;
  u.Put(QStringLiteral("USER_CD"), 0);
  u.Put(QStringLiteral("SETT_NAME"), AName);
  u.Put(QStringLiteral("SETT_VALUE"), AValue);
  return u.Insert(QStringLiteral("G_SETTINGS"));
}

// ---------------------------------------------------------------- settings

TTASettings::TTASettings() : Params(std::make_unique<TStringListEx>()), FStore(std::make_shared<TSettingsTableStore>()) {
  Params->SetDelimiter(u' ');
}

// Deleting the list held by Params needs the full type TStringListEx, which is known in this file.
TTASettings::~TTASettings() = default;

// Splits a text of NAME:value items parted by '#', where "{#}" counts as the same separator. The
// value starts after the first colon, so later colons survive: "SCHOOL:My
// School#DBURL:host:5432/uni?a=1" gives the school "My School" and the address "host:5432/uni".
// Load publishes SchoolName to the printouts but does not read it, so this has to run before Load
// for the name to be there.
void TTASettings::LoadConfig(const QString& AConfig) {
  QString text = AConfig;
  text.replace(QStringLiteral("{#}"), QStringLiteral("#"));
  // Blanks travel as '|' from here on; the blanks helper below turns them back for the school, the
  // address and the version. A '|' already written in one of those three comes out as a blank too.
  text.replace(u' ', u'|');
  // The first item of a name wins; names ignore case.
  const QStringList items = text.split(u'#');
  // Gives an empty text both for a name that is missing and for one that stands without a colon.
  // The search ends at the first matching name even when its value is empty, so a later item of
  // the same name is not used instead.
  const auto value = [&](const QString& AName) {
    for (const QString& item : items) {
      const qsizetype colon = item.indexOf(u':');
      const QString name = colon < 0 ? item : item.left(colon);
      if (name.compare(AName, Qt::CaseInsensitive) == 0) return colon < 0 ? QString() : item.mid(colon + 1);
    }
    return QString();
  };
  const auto blanks = [](QString s) { return s.replace(u'|', u' '); };
  SchoolName = blanks(value(QStringLiteral("SCHOOL")));
  DbURL = blanks(value(QStringLiteral("DBURL")));
  WorkingAP = blanks(value(QStringLiteral("WORKING_AP_VERSION")));
  const qsizetype q = DbURL.indexOf(u'?');
  // Cuts the parameters off before the test for a local server, so a "localhost" inside a
  // parameter does not count. DbName relies on the cut as well, as it takes whatever follows the
  // last separator.
  if (q >= 0) DbURL.truncate(q);
  const QString upper = DbURL.toUpper();
  RemoteConnection = !upper.contains(QLatin1String("LOCALHOST")) && !upper.contains(QLatin1String("127.0.0.1"));

  // The parts are known by position alone, separated by "{@}". Missing ones at the end read as
  // empty texts and zeros: "2.1{@}1{@}place" sets the version 2.1, the method 1 and the location,
  // and leaves the login, password and file name empty and the port 0.
  const QStringList update = value(QStringLiteral("UPDATE_TO")).split(QStringLiteral("{@}"));
  UpdateToVersion = update.value(0);
  UpdateMethod = IntOrZero(update.value(1));
  UpdateLocation = update.value(2);
  UpdateLogin = update.value(3);
  UpdatePass = update.value(4);
  UpdatePort = IntOrZero(update.value(5));
  UpdateFileName = update.value(6);
}

// The default is for a name that could not be read. A row holding an empty value counts as read
// and gives the empty text.
QString TTASettings::Setting(const QString& AName, const QString& ADefault) {
  QString v;
  return FStore->Read(AName, v) ? v : ADefault;
}

// Unlike Setting, this also gives the default when the row exists but holds no whole number. With
// the default 85, a missing row, an empty value and "8x" all give 85.
int TTASettings::SettingInt(const QString& AName, int ADefault) {
  QString v;
  if (!FStore->Read(AName, v)) return ADefault;
  bool ok = false;
  const int n = v.trimmed().toInt(&ok);
  return ok ? n : ADefault;
}

// The default applies only when the name cannot be read. A stored text that is not a spelling of
// true gives false even where the default is true, so an empty REG_SHOW_FULL_NAME switches that
// setting off.
bool TTASettings::SettingBool(const QString& AName, bool ADefault) {
  QString v;
  return FStore->Read(AName, v) ? ReadsTrue(v) : ADefault;
}

// Fills the fields in steps and is not all or nothing. A failed query on G_CONFIG or DIC_MARK ends
// it with false before the named settings are read and the callbacks run, and the fields set up to
// then keep their new values. An unknown recruitment type or a missing student status is only
// reported, and the loading goes on.
bool TTASettings::Load() {
  TRows rows;
  // The mail password is the administrator's, for his settings window: the
  // server sends the mail and reads it itself, and nobody else may read it.
  const bool mailPass = CurrentUser().IsAdmin();
  // The fields below are filled by counting through the columns, so this list and the r.value(i++)
  // lines must keep the same order. A column added in one place needs its line at the same place
  // in the other, or all the later fields shift by one.
  if (!TOOL_SelectRows(QStringLiteral("ID00400001"),
                       QStringLiteral("STUDENT_IDENT_STR,CURSEM,CURENRSEM,LASTSEM,GEN_PK_TYPE,BANKREP_REAL_TYPE,"
                                      "RECR_TYPE,AUTO_LOCK_APP, AUTO_LOCK_DELAY, CIPHER, TIMEOUT, MAILUSER, ") +
                           (mailPass ? QStringLiteral("MAILPASS,") : QString()) +
                           QStringLiteral("MAILHOST,MAILFROM, MAILMAXTHREADS, MAILMAXBCC, LOGENABLE, ZIPPED, "
                                          "SMTP_PORT, SMTP_SSL, CHECK_CA,AUTO_DID_SEM, AUTO_DID_SYNC_SEM, ID"),
                       QStringLiteral("G_CONFIG"), QString(), QStringLiteral("ID"), rows, true))
    return false;
  // An empty G_CONFIG is no failure here: the fields, ConfigID among them, simply stay as they
  // were.
  if (!rows.isEmpty()) {
    const QStringList& r = rows.first();
    int i = 0;
    StudentIdentStr = r.value(i++);
    CurSem = r.value(i++);
    CurEnrSem = r.value(i++);
    LastSem = r.value(i++);
    GenPKType = r.value(i++);
    BankRepRealType = r.value(i++);
    RecrType = r.value(i++);
    AutoLockApp = ReadsTrue(r.value(i++));
    AutoLockDelay = IntOrZero(r.value(i++));
    Cipher = r.value(i++);
    Timeout = r.value(i++);
    MailUser = r.value(i++);
    // The index moves only if the column was asked for. For an administrator MAILPASS is value 12
    // and MAILHOST 13; for others MAILHOST is value 12, and a step taken without the password
    // would shift the rest.
    MailPass = mailPass ? r.value(i++) : QString();
    MailHost = r.value(i++);
    MailFrom = r.value(i++);
    MailMaxThreads = r.value(i++);
    MailMaxBCC = r.value(i++);
    LogEnable = r.value(i++);
    Zipped = r.value(i++);
    MailSMTPPort = r.value(i++);
    MailSMTPSSL = r.value(i++);
    MailCheckCA = r.value(i++);
    AutoDidSem = IntOrZero(r.value(i++));
    AutoDidSyncSem = IntOrZero(r.value(i++));
    bool ok = false;
    // Save finds its row by this number. An unreadable one becomes -1 instead of 0, so it cannot
    // be taken for a row numbered 0.
    ConfigID = r.value(i++).toInt(&ok);
    if (!ok) ConfigID = -1;
  }
  static const QStringList recrTypes = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  // The comparison is of exact texts, stricter than iRecrType: "01" is reported here although
  // iRecrType would read it as 1.
  if (!recrTypes.contains(RecrType)) MsgError(QStringLiteral("Nieznany typ rekrutacji w G_CONFIG !!!"));

  if (!TOOL_SelectRows(QStringLiteral("ID00400002"), QStringLiteral("MAX(VAL), MIN(VAL)"), QStringLiteral("DIC_MARK"),
                       QStringLiteral("VAL<>'-1'"), QString(), rows))
    return false;
  // An aggregate over no rows yields null, so a mark dictionary without usable marks ends with the
  // defaults: 6 for the highest and 0 for the lowest.
  const auto mark = [](const QString& AText, float ADefault) {
    bool ok = false;
    const double v = AText.trimmed().toDouble(&ok);
    return ok ? float(v) : ADefault;
  };
  MaxMark = mark(rows.value(0).value(0), 6);
  MinMark = mark(rows.value(0).value(1), 0);

  // If several statuses are marked, the one with the first code in order is taken. A failed query
  // and a missing mark share the message below, and RecrStatusCD then keeps its former value.
  if (TOOL_SelectRows(QStringLiteral("ID00400003"), QStringLiteral("CD"), QStringLiteral("DIC_STDSTATUS"),
                      QStringLiteral("RECR=%1").arg(Quoted(AP::Session().CharTrue())), QStringLiteral("CD"), rows) &&
      !rows.isEmpty())
    RecrStatusCD = rows.first().value(0);
  else
    MsgError(QStringLiteral("Błąd konfiguracji w tabeli DIC_STDSTATUS! Jeden wiersz powinny mieć wartość T w polu "
                            "RECR.||Proszę zgłosić problem administratorowi."));

  const QString T = AP::Session().CharTrue(), F = AP::Session().CharFalse();
  // Brings a stored flag to one of the session's two texts, whatever spelling was used: with "T"
  // as the true text, a stored "1" becomes "T". A missing name counts as off. Save writes these
  // fields back as they stand, with no conversion.
  const auto flag = [&](const QString& AName) { return ReadsTrue(Setting(AName, F)) ? T : F; };
  MailAttSize = SettingInt(QStringLiteral("MAIL_ATT_SIZE"), 2);
  MailAttTotalSize = SettingInt(QStringLiteral("MAIL_ATT_TOTAL_SIZE"), 10);
  CityName = Setting(QStringLiteral("CITYNAME"), QString());
  SchoolNameGen = Setting(QStringLiteral("SCHOOL_NAME_GEN"), QString());
  SchoolNameDat = Setting(QStringLiteral("SCHOOL_NAME_DAT"), QString());
  SchoolNameShort = Setting(QStringLiteral("SCHOOL_NAME_SHORT"), QString());
  SchoolNameGenShort = Setting(QStringLiteral("SCHOOL_NAME_GEN_SHORT"), QString());
  SchoolNameDatShort = Setting(QStringLiteral("SCHOOL_NAME_DAT_SHORT"), QString());
  SchoolAddress = Setting(QStringLiteral("SCHOOL_ADDRESS"), QString());
  SchoolZIP = Setting(QStringLiteral("SCHOOL_ZIP"), QString());
  UnvExportName = Setting(QStringLiteral("SCHOOL_NAME_EXP_CHRG"), QString());
  UnvNIP = Setting(QStringLiteral("SCHOOL_NIP"), QString());
  UnvCity = Setting(QStringLiteral("SCHOOL_UNV_CITY"), QString());
  UnvStreet = Setting(QStringLiteral("SCHOOL_UNV_STREET"), QString());
  UnvZIP = Setting(QStringLiteral("SCHOOL_UNV_ZIP"), QString());
  SQLSelectMdf = flag(QStringLiteral("SQL_SELECT_MDF"));
  StrictPasswords = flag(QStringLiteral("STRICT_PASSWORDS"));
  PassNonSimilar = flag(QStringLiteral("REQ_NON_SIM_PASS"));
  PassUseStrong = flag(QStringLiteral("PASS_USE_STRONG"));
  PassPrdDays = Setting(QStringLiteral("PASS_PRD_DAYS"), QStringLiteral("0"));
  PassPrdMon = Setting(QStringLiteral("PASS_PRD_MON"), QStringLiteral("0"));
  WomanWKU = flag(QStringLiteral("WOMAN_WKU"));
  VTExpAltAccView = flag(QStringLiteral("VT_EXP_ALT_ACC_VIEW"));
  EnrNumUniq = Setting(QStringLiteral("ENR_NUM_UNIQ"), QStringLiteral("MJR"));
  AfterAdd = Setting(QStringLiteral("AFTER_ADD"), QString());
  OpEwdZarzadzenie = Setting(QStringLiteral("OPER_EWD_ZARZADZENIE"), QString());
  PhotoWidth = SettingInt(QStringLiteral("PHOTO_WIDTH"), 375);
  PhotoHeight = SettingInt(QStringLiteral("PHOTO_HEIGHT"), 450);
  PhotoQuality = SettingInt(QStringLiteral("PHOTO_QUALITY"), 85);
  PhotoMode = quint8(SettingInt(QStringLiteral("PHOTO_MODE"), 0));
  PhotoColor = SettingBool(QStringLiteral("PHOTO_COLOR"), false);
  PhotoMaxSize = SettingInt(QStringLiteral("PHOTO_MAX_SIZE"), 150000);
  PhotoDPI = SettingInt(QStringLiteral("PHOTO_DPI"), 300);
  ForceOneUtsDay = flag(QStringLiteral("FORCE_ONE_UTSDAY"));
  // Only WEEK_LENGTH, in upper or lower case, chooses the week mode; a missing or unknown text
  // falls to the mode with dates. Save writes one of the two full names back.
  StudPractMode = Setting(QStringLiteral("STUD_PRACT_MODE"), QString())
                              .compare(QLatin1String("WEEK_LENGTH"), Qt::CaseInsensitive) == 0
                      ? TStudPractMode::vadWeekLength
                      : TStudPractMode::vadWithDates;
  ShowFullRegName = SettingBool(QStringLiteral("REG_SHOW_FULL_NAME"), true);
  AutoECTSCount = SettingBool(QStringLiteral("F19_PROCEED"), false);
  AutoEnroll = SettingBool(QStringLiteral("F23_PROCEED"), false);
  AutoPassSem = SettingBool(QStringLiteral("F24_PROCEED"), false);
  AutoMarks = SettingBool(QStringLiteral("F65_PROCEED"), false);
  AutoMarksScale = SettingInt(QStringLiteral("F65_SCALE_CD"), 0);
  AutoEnrollReqSemend = SettingBool(QStringLiteral("F23_REQUIRE_SEMEND"), false);
  ECTSForSubject = SettingBool(QStringLiteral("ECTS_FOR_SUBJECT"), false);
  AutoDidCallHour = Setting(QStringLiteral("AUTO_DID_CALL_HOUR"), QString());

  const QString lo = Setting(QStringLiteral("CHRG_DEFDATE_LO"), QString()).trimmed();
  const QString hi = Setting(QStringLiteral("CHRG_DEFDATE_HI"), QString()).trimmed();
  // With neither limit set both dates are cleared, and the server is not asked for its time.
  if (lo.isEmpty() && hi.isEmpty()) {
    ChrgDefDateFrom = ChrgDefDateTo = TDateTime();
  } else {
    const TDateTime now = AP::Session().GetServerTime();
    TDateTime d;
    // There are three outcomes for each limit: an empty text gives an unset date, a readable one
    // gives that date, and any other text gives a date counted from the server's time. With an
    // unreadable text in both and a server date of 15 March, the range runs from 15 February to 15
    // March. The time is read once, so both ends are counted from the same moment.
    ChrgDefDateFrom = lo.isEmpty() ? TDateTime() : TryStrToDateTime(lo, d) ? d : IncMonth(now, -1);
    ChrgDefDateTo = hi.isEmpty() ? TDateTime() : TryStrToDateTime(hi, d) ? d : now;
  }

  UserLook.PhotoAutoShow = SettingBool(QStringLiteral("PHOTO_AUTO_SHOW"), true);
  UserLook.SkinMainColor = SettingInt(QStringLiteral("LAYOUT_COLOR"), 0xCAE3D8);
  UserLook.SkinGridColor = SettingInt(QStringLiteral("LAYOUT_GRID"), 0xE2CDCB);
  UserLook.NoGradients = SettingBool(QStringLiteral("LAYOUT_NO_GRADIENT"), false);
  UserLook.OldSkin = SettingBool(QStringLiteral("LAYOUT_OLD"), false);
  if (OnUserLook) OnUserLook(UserLook);

  // Keeps the photo figures within limits whatever the table holds: a quality of 95 becomes 90 and
  // one of 20 becomes 60. The least size, 125 by 150, is a third of the default 375 by 450 and has
  // the same proportions. The limits act on the loaded fields only; the table changes when Save
  // writes them.
  PhotoQuality = qBound(60, PhotoQuality, 90);
  PhotoWidth = qMax(PhotoWidth, 125);
  PhotoHeight = qMax(PhotoHeight, 150);

  ApplySettings();

  if (OnPublishVariable) {
    // Runs after the fields are filled, since the pointers give whatever the fields hold at this
    // point. The published names are separate from the setting names and may differ: the setting
    // CITYNAME goes out as CITY_NAME. Renaming one side must not carry the other along.
    const std::pair<const char*, const QString*> names[] = {
        {"SCHOOL_NAME", &SchoolName},
        {"SCHOOL_NAME_GEN", &SchoolNameGen},
        {"SCHOOL_NAME_DAT", &SchoolNameDat},
        {"SCHOOL_NAME_SHORT", &SchoolNameShort},
        {"SCHOOL_NAME_GEN_SHORT", &SchoolNameGenShort},
        {"SCHOOL_NAME_DAT_SHORT", &SchoolNameDatShort},
        {"CITY_NAME", &CityName},
        {"SCHOOL_ADDRESS", &SchoolAddress},
        {"OPEWD_ZARZADZENIE", &OpEwdZarzadzenie},
        {"SCHOOL_ZIP", &SchoolZIP}};
    for (const auto& [name, value] : names) OnPublishVariable(QString::fromLatin1(name), *value);
  }
  return MaxMark != -1 && MinMark != -1;
}

// Passes on the look already in memory without reading the database, so it can be called again
// after UserLook has changed. Without a receiver it does nothing.
void TTASettings::ApplySettings() {
  if (OnApplySkin) OnApplySkin(UserLook);
}

void ApplyUserLookToSkin(TLigAdvSkin& ASkin, const TUserLook& ALook) {
  // The former state is remembered because a caller may already be holding the repainting back.
  // Restoring it, rather than setting false, leaves that caller's hold in place.
  const bool held = ASkin.DisableInvalidate;
  ASkin.DisableInvalidate = true;
  ASkin.SetMainColor(TColor(ALook.SkinMainColor));
  ASkin.SetMainColorGrid(TColor(ALook.SkinGridColor));
  ASkin.SetSkinType(ALook.OldSkin ? skinXP : skinModern);
  if (ALook.NoGradients) {
    // Each colour is read and stored as a value of its own while the colour mode is still the
    // earlier one. The custom mode comes only after that, so that it starts from the colours of
    // the chosen skin.
    ASkin.SetColorBg1(ASkin.ColorBg1());
    ASkin.SetColorBg2(ASkin.ColorBg2());
    ASkin.SetColorPageA(ASkin.ColorPageA());
    ASkin.SetColorPageB(ASkin.ColorPageB());
    ASkin.SetSkinColorMode(scmCustom);
    // Makes both ends of each colour pair equal, which leaves a flat fill: the background takes
    // its first colour and the page its second. This must follow the storing above, or the colours
    // copied here would not yet be the skin's.
    ASkin.SetColorBg2(ASkin.ColorBg1());
    ASkin.SetColorPageA(ASkin.ColorPageB());
  }
  ASkin.DisableInvalidate = held;
  ASkin.RepaintAll();
  // Read from the skin after all its changes, so the menus follow the look just set. The menu text
  // colour is passed back unchanged; the others are derived from the main and the edit colour.
  const TColor main = ColorToRGB(ASkin.MainColor()), edit = ASkin.EditColor();
  SetMenu2007Colors(Menu2007Colors().Text, main, edit, AdjustColorHLS(main, 0, 0, -30), AdjustColor(main, 11),
                    AdjustColor(edit, -12));
}

// Joins a transaction that is already running and otherwise opens its own. In a joined one it
// neither commits nor rolls back, so on false the caller has to undo what was written so far. Load
// must have run before, as it supplies ConfigID and the flag texts.
bool TTASettings::Save() {
  const bool ownTransaction = !SQL::TransactionActive();
  if (ownTransaction && !SQL::BeginTransaction()) return false;
  // Returns false so that each failing step can leave with a single return. The rollback happens
  // only for a transaction opened here.
  const auto fail = [&] {
    if (ownTransaction) SQL::RollBack();
    return false;
  };

  TUpdateInsertSQL u;
  PutText(u, QStringLiteral("STUDENT_IDENT_STR"), StudentIdentStr);
  PutText(u, QStringLiteral("CURSEM"), CurSem);
  PutText(u, QStringLiteral("CURENRSEM"), CurEnrSem);
  PutText(u, QStringLiteral("LASTSEM"), LastSem);
  PutText(u, QStringLiteral("GEN_PK_TYPE"), GenPKType);
  PutText(u, QStringLiteral("BANKREP_REAL_TYPE"), BankRepRealType);
  PutText(u, QStringLiteral("RECR_TYPE"), RecrType);
  u.Put(QStringLiteral("AUTO_LOCK_APP"), AutoLockApp);
  u.Put(QStringLiteral("AUTO_LOCK_DELAY"), AutoLockDelay);
  PutText(u, QStringLiteral("CIPHER"), Cipher);
  PutText(u, QStringLiteral("TIMEOUT"), Timeout);
  PutText(u, QStringLiteral("MAILUSER"), MailUser);
  PutText(u, QStringLiteral("MAILPASS"), MailPass);
  PutText(u, QStringLiteral("MAILHOST"), MailHost);
  PutText(u, QStringLiteral("MAILFROM"), MailFrom);
  PutText(u, QStringLiteral("MAILMAXTHREADS"), MailMaxThreads);
  PutText(u, QStringLiteral("MAILMAXBCC"), MailMaxBCC);
  PutText(u, QStringLiteral("LOGENABLE"), LogEnable);
  PutText(u, QStringLiteral("ZIPPED"), Zipped);
  PutText(u, QStringLiteral("SMTP_PORT"), MailSMTPPort);
  PutText(u, QStringLiteral("SMTP_SSL"), MailSMTPSSL);
  PutText(u, QStringLiteral("CHECK_CA"), MailCheckCA);
  u.Put(QStringLiteral("AUTO_DID_SEM"), AutoDidSem);
  u.Put(QStringLiteral("AUTO_DID_SYNC_SEM"), AutoDidSyncSem);
  // A negative count is a failed statement. Any other count but 1 means that the identifier did
  // not hit exactly one row; this is reported and the named settings are not written.
  const int changed = u.UpdateCount(QStringLiteral("G_CONFIG"), QStringLiteral("ID=%1").arg(ConfigID));
  if (changed < 0) return fail();
  if (changed != 1) {
    MsgError(QStringLiteral("(TTASettings.Save) Nie zapisano ustawień: w tabeli G_CONFIG nie ma wiersza o ID=%1.")
                 .arg(ConfigID));
    return fail();
  }

  const QString T = AP::Session().CharTrue(), F = AP::Session().CharFalse();
  // Needed only for the members that are real bools. The flags kept as text, such as
  // StrictPasswords, already hold the session's own true or false text from Load and go into the
  // list directly.
  const auto b = [&](bool AValue) { return AValue ? T : F; };
  const auto n = [](int AValue) { return QString::number(AValue); };
  // The names must be the ones Load asks for: a name changed here alone would be saved to a new
  // row while Load went on reading the old one.
  const std::pair<const char*, QString> values[] = {
      {"CITYNAME", CityName},
      {"SCHOOL_NAME_GEN", SchoolNameGen},
      {"SCHOOL_NAME_DAT", SchoolNameDat},
      {"SCHOOL_NAME_SHORT", SchoolNameShort},
      {"SCHOOL_NAME_GEN_SHORT", SchoolNameGenShort},
      {"SCHOOL_NAME_DAT_SHORT", SchoolNameDatShort},
      {"SCHOOL_ADDRESS", SchoolAddress},
      {"SCHOOL_ZIP", SchoolZIP},
      {"STRICT_PASSWORDS", StrictPasswords},
      {"REQ_NON_SIM_PASS", PassNonSimilar},
      {"PASS_USE_STRONG", PassUseStrong},
      {"PASS_PRD_DAYS", PassPrdDays},
      {"PASS_PRD_MON", PassPrdMon},
      {"SQL_SELECT_MDF", SQLSelectMdf},
      {"WOMAN_WKU", WomanWKU},
      {"VT_EXP_ALT_ACC_VIEW", VTExpAltAccView},
      {"ENR_NUM_UNIQ", EnrNumUniq},
      {"AFTER_ADD", AfterAdd},
      {"OPER_EWD_ZARZADZENIE", OpEwdZarzadzenie},
      {"PHOTO_WIDTH", n(PhotoWidth)},
      {"PHOTO_HEIGHT", n(PhotoHeight)},
      {"PHOTO_QUALITY", n(PhotoQuality)},
      {"PHOTO_MODE", n(PhotoMode)},
      {"PHOTO_COLOR", b(PhotoColor)},
      {"PHOTO_MAX_SIZE", n(PhotoMaxSize)},
      {"PHOTO_DPI", n(PhotoDPI)},
      {"FORCE_ONE_UTSDAY", ForceOneUtsDay},
      {"ECTS_FOR_SUBJECT", b(ECTSForSubject)},
      {"AUTO_DID_CALL_HOUR", AutoDidCallHour},
      {"REG_SHOW_FULL_NAME", b(ShowFullRegName)},
      {"MAIL_ATT_SIZE", n(MailAttSize)},
      {"MAIL_ATT_TOTAL_SIZE", n(MailAttTotalSize)},
      {"F19_PROCEED", b(AutoECTSCount)},
      {"F23_PROCEED", b(AutoEnroll)},
      {"F24_PROCEED", b(AutoPassSem)},
      {"F65_PROCEED", b(AutoMarks)},
      {"F65_SCALE_CD", n(AutoMarksScale)},
      {"F23_REQUIRE_SEMEND", b(AutoEnrollReqSemend)},
      {"STUD_PRACT_MODE", StudPractMode == TStudPractMode::vadWeekLength ? QStringLiteral("WEEK_LENGTH")
                                                                          : QStringLiteral("WITH_DATES")}};
  // The first failed write ends the saving. In a transaction opened here the G_CONFIG change is
  // rolled back with it, so the two tables do not drift apart.
  for (const auto& [name, value] : values)
    if (!FStore->Write(QString::fromLatin1(name), value)) return fail();
  // A failed commit goes on to fail(), which rolls back and makes the result false. Inside a
  // caller's transaction true means only that the writes succeeded; the commit is still to come.
  return ownTransaction ? SQL::Commit() || fail() : true;
}

// The flag is a text, so it goes through ReadsTrue; an empty one counts as off and gives 3.
int TTASettings::MinPasswordLength() const { return ReadsTrue(PassUseStrong) ? 8 : 3; }

// Gives -1 for an empty or unreadable type, so it cannot be confused with one of the valid types 1
// to 10.
int TTASettings::iRecrType() const {
  bool ok = false;
  const int v = RecrType.trimmed().toInt(&ok);
  return ok ? v : -1;
}

QString TTASettings::DbName() const {
  const QChar sep = DbURL.contains(QLatin1String("postgresql")) ? u'/' : u'\\';
  return DbURL.section(sep, -1);
}

TRecruitmentRecord TTASettings::GetRecruitmentRecord() {
  TRecruitmentRecord result;
  // Stamped before the queries, so a failed or empty answer is kept for the minute as well and a
  // missing recruitment does not cause a query on each call.
  result.LastUpdate = Now();
  const TDateTime server = AP::Session().GetServerTime();
  // Without a usable server time the dates cannot be compared, so the record goes back with just
  // its time stamp set.
  if (double(server) <= 0) return result;
  const QString now = SQLDateTime(server);
  TRows rows;
  // Looks first for an activated recruitment running now by the server's clock, not the
  // workstation's. Both limits are strict: at the exact second of START_TIME it does not count
  // yet.
  bool ok = TOOL_SelectRows(QStringLiteral("ID00400004"), QStringLiteral("ID, SEM_ID, TYPE_ID"),
                            QStringLiteral("REG_RECRUITMENT_DATES"),
                            QStringLiteral("START_TIME < '%1' AND END_TIME > '%1' AND ACTIVATED = %2")
                                .arg(now, Quoted(AP::Session().CharTrue())),
                            QString(), rows);
  // Only when none is running does the one that ended last count. With recruitments ended in June
  // and in September and none open in October, the September one is taken. A failed first query
  // does not lead here.
  if (ok && rows.isEmpty())
    ok = TOOL_SelectRows(QStringLiteral("ID00400005"), QStringLiteral("ID, SEM_ID, TYPE_ID"),
                         QStringLiteral("REG_RECRUITMENT_DATES"),
                         QStringLiteral("END_TIME < '%1' AND ACTIVATED = %2")
                             .arg(now, Quoted(AP::Session().CharTrue())),
                         QStringLiteral("END_TIME DESC"), rows);
  if (!ok || rows.isEmpty()) return result;
  // An identifier that is not a number becomes -1.
  result.CurrentRegSemester = StrToIntDef(rows.first().value(1), -1);
  result.CurrentRegType = StrToIntDef(rows.first().value(2), -1);
  return result;
}

void TTASettings::RefreshRecruitment() {
  const TDateTime now = Now();
  // Dates are counted in days, so 60 seconds are 60/86400, about 0.0007. Both times come from the
  // workstation's clock and can be compared directly; the server's time is used only inside the
  // queries. A record that was never filled has a null stamp and is read at once.
  if (RecRecord.LastUpdate.IsNull() || double(now) - double(RecRecord.LastUpdate) > 60.0 / SecsPerDay)
    RecRecord = GetRecruitmentRecord();
}

int TTASettings::gCurRecType() {
  RefreshRecruitment();
  return RecRecord.CurrentRegType;
}

// Shares the cached record with gCurRecType, so the semester and the type come from the same row
// unless the minute runs out between the two calls.
int TTASettings::gCurRecSem() {
  RefreshRecruitment();
  return RecRecord.CurrentRegSemester;
}

// Null outside the time between CreateTASettings and FreeTASettings. The caller does not own the
// object and must not delete it.
TTASettings* TASettings() { return GSettings; }
void CreateTASettings() {
  // A second call keeps the existing object together with the settings loaded into it.
  if (!GSettings) GSettings = new TTASettings();
}
void FreeTASettings() {
  delete GSettings;
  // Clearing the pointer makes a second call harmless, since deleting null does nothing, and lets
  // CreateTASettings build a new object later. Pointers taken earlier from TASettings are no
  // longer valid.
  GSettings = nullptr;
}
