/*
 * Holds the colour palette and stores the settings window's values. SaveUserSetup first checks the
 * lock time, and a refusal there happens before anything is changed. It then writes the settings
 * rows under the user's code, brings the current user's fields into line, updates the lock time in
 * G_USERS and finally puts an edited login into the ini file.
 */
#include "security/taUserSetup.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Messages.h"
#include "security/taUser.h"

#include <QList>

// The settings window uses positions in this list as fallbacks (0 and 8), so inserting or moving
// entries changes its defaults. Keys must keep the form "$" and eight upper-case hex digits, or
// SelectColour will not find them.
const QList<TSkinColour>& SkinColours() {
  static const QList<TSkinColour> colours = {
      {"Oliwkowy (Domyślny)", "$00CAE3D8"}, {"Jesień", "$00AFD1C7"},           {"Wiosna", "$00A6DBAC"},
      {"Wyblakła zieleń", "$00AED2B4"},     {"Szarości", "$00D3D3D3"},         {"Ciemniejsze szarości", "$00C8C8C8"},
      {"Stalowo-szary", "$00CECDC1"},       {"Stalowo-morski", "$00D6D7B9"},   {"Morski", "$00CDDCB4"},
      {"Jasno-fioletowy", "$00E2CDCB"},     {"Błękit i fiolet", "$00E8CCC6"},  {"Jasno-brązowy", "$00B7CBD9"},
      {"Szaro-brązowy", "$00BFC8D0"},       {"Szaro-fioletowy", "$00CFC0C9"},  {"Pomarańcza", "$00BEDAE9"},
      {"Wyblakłe złoto", "$00B8E3E4"},      {"Róż", "$00D7C8DF"}};
  return colours;
}

QString MinutesWord(int ACount) {
  if (ACount == 1) return QStringLiteral("minuta");
  if (ACount >= 2 && ACount <= 4) return QStringLiteral("minuty");
  return QStringLiteral("minut");
}

namespace {

int ColourOf(const QString& AKey, int ADefault) {
  bool ok = false;
  // The way back from SelectColour: "$00CAE3D8" gives 13296600. A key without "$", or with
  // anything but hex digits after it, gives the default.
  const int v = AKey.startsWith(u'$') ? AKey.mid(1).toInt(&ok, 16) : 0;
  return ok ? v : ADefault;
}

}  // namespace

bool SaveUserSetup(const TUserSetupValues& AValues, const QString& AIniPath) {
  TUser& user = CurrentUser();
  const QString lock = AValues.LockScreenMins.trimmed();
  bool lockOk = true;
  // An empty field means "leave the lock time alone": it passes both checks and skips the update
  // further down.
  const int minutes = lock.isEmpty() ? 0 : lock.toInt(&lockOk);
  // "abc" fails the conversion, "-5" the sign test and "1000" the length test, which is what sets
  // the upper limit of 999.
  if (!lock.isEmpty() && (!lockOk || minutes < 0 || lock.size() > 3)) {
    MsgWarning(QStringLiteral("Czas blokady ekranu musi być liczbą minut (od 0 do 999)."));
    return false;
  }
  // Zero is refused only if the hook is installed and reports true; otherwise it is stored like
  // other values.
  if (!lock.isEmpty() && minutes == 0 && AutoLockAppHook && AutoLockAppHook()) {
    MsgWarning(QStringLiteral(
        "Blokowanie ekranu jest włączone przez administratora: czas blokady musi być większy od 0 minut."));
    return false;
  }

  user.PhotoAutoShow = AValues.PhotoAutoShow;
  user.WriteSetup();
  // Each setting goes to the user's own row, so a value that exists only
  // globally stays as it is for everybody else.
  const int own = user.UserCode();
  TSettings::SetValue(QStringLiteral("PHOTO_AUTO_SHOW"), AValues.PhotoAutoShow, own);
  TSettings::SetValue(QStringLiteral("LAYOUT_COLOR"), AValues.LayoutColor, own);
  TSettings::SetValue(QStringLiteral("LAYOUT_GRID"), AValues.LayoutGrid, own);
  TSettings::SetValue(QStringLiteral("LAYOUT_NO_GRADIENT"), AValues.NoGradients, own);
  TSettings::SetValue(QStringLiteral("LAYOUT_OLD"), AValues.OldSkin, own);
  // Blank input becomes a comma, but other text is stored untrimmed, so "; " keeps its space.
  const QString separator = AValues.MailSeparator.trimmed().isEmpty() ? QStringLiteral(",") : AValues.MailSeparator;
  TSettings::SetValue(QStringLiteral("MAIL_CLIENT_SEPARATOR"), separator, own);
  user.SkinMainColor = ColourOf(AValues.LayoutColor, 13296600);
  user.SkinGridColor = ColourOf(AValues.LayoutGrid, 16241358);
  user.OldSkin = AValues.OldSkin;
  user.NoGradients = AValues.NoGradients;

  if (!lock.isEmpty()) {
    QString reply = SQLUpdate(QStringLiteral("ID00040010"), QStringLiteral("G_USERS"),
                                    QStringLiteral("LOCK_SCREEN_MINS='%1'").arg(minutes),
                                    QStringLiteral("CODE='%1'").arg(own));
    // The field in memory follows only a confirmed update, so it does not run ahead of the
    // database.
    if (IsResultOK(reply)) user.LockScreenMins = minutes;
  }
  if (AValues.Login != AValues.ShownLogin) {
    bool written = false;
    try {
      TIniFile ini(AIniPath);
      ini.WriteString(QStringLiteral("USER"), QStringLiteral("LOGIN"), AValues.Login);
      // Reading the value back is the proof of success, compared with the trimmed login. An
      // exception leaves written false and leads to the same warning; the save still returns true,
      // because the other settings have been dealt with by then.
      written = ini.ReadString(QStringLiteral("USER"), QStringLiteral("LOGIN"), QString()) == AValues.Login.trimmed();
    } catch (const std::exception&) {
    }
    if (!written)
      MsgWarning(QStringLiteral("<big>Nie powiódł się zapis loginu do pliku <b>") + AIniPath +
                 QStringLiteral("</b>.</big>||||Plik może być plikiem tylko do odczytu."));
  }
  return true;
}
