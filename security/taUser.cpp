/*
 * Holds the one logged-in user, logs in and reads the user's row and rights, and derives the
 * workstation's fingerprint sent with the login. DoLogin finds the local address, sends the
 * credentials, splits the reply into fields and then loads the row, the function rights and the
 * data rights; a failure in any of these ends the login. The hooks and the session object give the
 * lower layers access to this user without owning it. The fingerprint is made from one network
 * adapter's address and a key, and is kept until the key changes or it is cleared.
 */
#include "security/taUser.h"

#include "security/taDBAccess.h"

#include "Components/controls/LigForm.h"
#include "Components/grids/BindingsCatalog.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/tools/Tools.Security.h"
#include "middletier/Gateway.G.User.Factory.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Messages.h"
#include "platform/net/TlsSocket.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <exception>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <net/if.h>
#include <netdb.h>
#include <unistd.h>

QString ProgramVersionText = QStringLiteral("1.0.0");

TUser::TUser() : PassLastMdf(Date()), FuncRights(std::make_unique<TUserFuncRights>()) {}

TUser::~TUser() = default;

// Gives 0 for empty or non-numeric text; the ticket owner hook below treats 0 as nobody logged in.
int TUser::UserCode() const {
  bool ok = false;
  const int code = sUserCode.trimmed().toInt(&ok);
  return ok ? code : 0;
}

namespace {

// The pointer is never null: it starts with a blank user and ResetCurrentUser puts another in its
// place. References obtained from CurrentUser() before such a reset are dangling afterwards.
std::unique_ptr<TUser>& Current() {
  static std::unique_ptr<TUser> user = std::make_unique<TUser>();
  return user;
}

// The dotted address as the signed 32-bit number of its octets, the first
// most significant.
QString AddressNumber(quint32 AHostOrder) { return QString::number(qint32(AHostOrder)); }

// The code passes through an int, so only a number can reach the SQL text: " 12 " gives CODE='12'
// and anything unreadable gives CODE='0'.
QString CodeCondition(const QString& ACode) { return QStringLiteral("CODE='%1'").arg(ACode.trimmed().toInt()); }

}  // namespace

TUser& CurrentUser() { return *Current(); }

void ResetCurrentUser() {
  // The installed function rights may belong to the user about to be destroyed, so they are taken
  // out first; otherwise the global pointer would be left dangling.
  if (UserFuncRights == Current()->FuncRights.get()) InstallFuncRights(nullptr);
  Current() = std::make_unique<TUser>();
}

void TUser::ReadLocalAddress() {
  // Both start as "0" and keep that value when no address is found; the login then goes on with
  // it.
  LocalIP = LocalHashIP = QStringLiteral("0");
  quint32 address = 0;
  char host[129] = {};
  if (::gethostname(host, 128) == 0) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) == 0) {
      // Takes the first address outside the 127 block. The cast to sockaddr_in holds because the
      // hints ask for IPv4 only.
      for (addrinfo* a = found; a && !address; a = a->ai_next) {
        const quint32 v = ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
        if ((v >> 24) != 127) address = v;
      }
      ::freeaddrinfo(found);
    }
  }
  // The host name gives only loopback (Debian's 127.0.1.1): the address of
  // the connection to the server stands for the workstation.
  if (!address && AP::SocketAP()) {
    in_addr a{};
    if (::inet_pton(AF_INET, AP::SocketAP()->LocalAddress().toLatin1().constData(), &a) == 1) address = ntohl(a.s_addr);
  }
  if (!address) {
    MsgError(QStringLiteral("Błąd podczas pobierania lokalnego adresu IP.||Problem z biblioteką WINSOCK"));
    return;
  }
  in_addr a{htonl(address)};
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a, text, sizeof(text));
  LocalIP = QString::fromLatin1(text);
  // A first octet of 128 or more makes the number negative: 192 followed by three zero octets is
  // 3221225472 unsigned and -1073741824 here.
  LocalHashIP = AddressNumber(address);
}

bool TUser::DoLogin(const QString& ALogin, const QString& APass) {
  bool done = false;
  ForgetCatalogAnswers();
  try {
    ReadLocalAddress();
    QString reply;
    SQLLogin(ALogin, APass, ProgramVersionText, WorkstationFingerprint(), LocalHashIP, reply);
    // Set before the reply is checked. After a failed login the password is cleared again below,
    // while Login keeps the name that was tried.
    Login = ALogin;
    Password = APass;
    if (IsResultOK(reply)) {
      // Each call cuts the front field off the reply, so these four lines must keep the order in
      // which the server sends the fields.
      CutFirstFieldOnly(reply, UserSetup);
      CutFirstFieldOnly(reply, sUserCode);
      CutFirstFieldOnly(reply, OuterHashIP);
      CutFirstFieldOnly(reply, UserIDF);
      // When the server sees the same address as the workstation does, the local one is reported
      // as "0" from here on, also through SQLLocalHashIPHook.
      if (OuterHashIP == LocalHashIP) LocalHashIP = QStringLiteral("0");
      // The program's own reads: no data rights, switched back on however
      // this ends.
      TBypassDataRightsScope bypass;
      done = ReadUserRow();
      // Without its data rights the session would read everything the
      // server lets it: no rights, no login.
      if (done && !LoadUserDataRights(VerTempl_CD, UsrType.trimmed() == QLatin1String("1"))) {
        MsgError(QStringLiteral(
            "(TUser.DoLogin) Błąd podczas pobierania uprawnień do danych dla zalogowanego użytkownika!"));
        done = false;
      }
    }
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(TUser.DoLogin) Błąd podczas logowania użytkownika"));
    done = false;
  }
  // Nothing half-logged-in stays: no id in the request heads, and the
  // typed password is not kept for a re-login.
  if (!done) {
    Password.clear();
    UserIDF = QStringLiteral("0");
  }
  return done;
}

bool TUser::ReadUserRow() {
  int rows = 0;
  // The column list and the reads below form a pair: the fields are cut from the row one after
  // another, so a column added or moved here must be added or moved there as well.
  QString reply = SendSELECT(
      QStringLiteral("ID00040005"), rows, 0, TQueryOptions(),
      QStringLiteral(
          "VER_TEMPL_CD,HOR_TEMPL_CD,OFFICE,LOCK_SCREEN_MINS,USRTYPE,FORENAME,NAME,PASS_LAST_MODIF,FORCE_PASS_CHANGE"),
      QStringLiteral("G_USERS"), CodeCondition(sUserCode));
  if (!IsResultOK(reply) || rows != 1) {
    MsgError(QStringLiteral(
        "(TUser.DoLogin) Błąd podczas pobierania schematu upraw. do funkcji dla zalogowanego użytkownika!"));
    return false;
  }
  QString row;
  CutFirstRow(reply, row);
  // Cuts the next field off the row and turns a database null into empty text. Each call advances,
  // so the order of the calls matters.
  const auto text = [&row] {
    QString v;
    CutFirstFieldOnly(row, v);
    return IsNULL(v) ? QString() : v;
  };
  VerTempl_CD = text();
  HorTempl_CD = text();
  Office = text();
  AP::CutFieldAsInteger(row, LockScreenMins, 0);
  UsrType = text();
  FirstName = text();
  SurName = text();
  // A missing date becomes today's, which makes the next test true as well.
  AP::CutFieldAsDateTime(row, PassLastMdf, Date());
  AP::CutFieldAsBoolean(row, ForcePassChange, false);
  // True for a user without a stored date and for one whose password was changed today. Writing
  // 'now' gives the former a real starting point for the password period. If this update fails,
  // the login fails.
  if (DateOf(PassLastMdf) == Date()) {
    QString updated = SQLUpdate_NoRights(QStringLiteral("ID00040006"), QStringLiteral("G_USERS"),
                                         QStringLiteral("PASS_LAST_MODIF='now'"), CodeCondition(sUserCode));
    if (!IsResultOK(updated)) return false;
  }
  // The answer of the function rights is the answer of the whole read, so a user whose rights
  // cannot be loaded is not logged in.
  return FuncRights->LoadFuncRights(HorTempl_CD);
}

// Returns null when there is no gateway, so the result has to be tested before use.
std::unique_ptr<TGenericUser> TUser::GetUser() const {
  auto gateway = TUserGatewayFactory::GetGateway();
  if (!gateway) return nullptr;
  return gateway->GetUser(2, UserCode());
}

bool TUser::ReadSetup() {
  QString reply = SendSELECT_Short(QStringLiteral("ID00040007"), 0, QStringLiteral("SETUP"), QStringLiteral("G_USERS"),
                                   CodeCondition(sUserCode));
  // On failure the setup already in memory stays as it was.
  if (!IsResultOK(reply)) return false;
  QString row;
  CutFirstRow(reply, row);
  CutFirstFieldOnly(row, UserSetup);
  // The server's text for an empty column is the word "null", which must not be taken for a setup.
  if (UserSetup == QLatin1String("null")) UserSetup.clear();
  return true;
}

bool TUser::WriteSetup() {
  // The layout becomes the setup in memory before it is saved, and stays so even when the update
  // fails.
  UserSetup = UserLayout;
  QString quoted = UserSetup;
  // Doubles the quotes so that the text stays inside its SQL literal: a'b is sent as a''b.
  quoted.replace(u'\'', QLatin1String("''"));
  QString reply = SQLUpdate(QStringLiteral("ID00040008"), QStringLiteral("G_USERS"),
                            QStringLiteral("SETUP='") + quoted + u'\'', CodeCondition(sUserCode));
  return IsResultOK(reply);
}

// ---------------------------------------------------------------- session

QString TUserSession::UserIDF() const { return CurrentUser().UserIDF; }
// The session looks the user up on each call and keeps no pointer, so it follows a user replaced
// by ResetCurrentUser.
QString TUserSession::Login() const { return CurrentUser().Login; }
QString TUserSession::Password() const { return CurrentUser().Password; }
bool TUserSession::DoLogin(const QString& ALogin, const QString& APassword) {
  return CurrentUser().DoLogin(ALogin, APassword);
}
int TUserSession::VerTemplCD() const { return CurrentUser().VerTempl_CD.trimmed().toInt(); }
QString TUserSession::CharTrue() const { return DBCharTrue(); }
QString TUserSession::CharFalse() const { return DBCharFalse(); }
bool TUserSession::Char2Bool(const QString& AValue) const { return TDatabase::Driver().Char2Bool(AValue); }
QString TUserSession::ZeroTimeString() const { return TDatabase::Driver().GetZeroTimeString(); }

// The hooks also find the user at the moment they are called, so they need no new installation
// after a reset or another login.
void InstallUserHooks() {
  SQLUserCodeHook = [] { return CurrentUser().sUserCode; };
  SQLLocalHashIPHook = [] { return CurrentUser().LocalHashIP; };
  TicketOwnerSource() = []() -> std::optional<TTicketOwner> {
    const TUser& user = CurrentUser();
    // No owner is named until a login has delivered both an id and a numeric code.
    if (user.UserIDF == QLatin1String("0") || user.UserCode() == 0) return std::nullopt;
    return TTicketOwner{4, user.UserCode()};
  };
}

void RemoveUserHooks() {
  SQLUserCodeHook = nullptr;
  SQLLocalHashIPHook = nullptr;
  TicketOwnerSource() = nullptr;
}

// ---------------------------------------------------------------- fingerprint

QList<TNetAdapter> ReadNetAdapters() {
  QList<TNetAdapter> out;
  ifaddrs* list = nullptr;
  // A failure gives an empty list, from which the fingerprint is still built, out of zeros.
  if (::getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // Entries of the AF_PACKET family carry the hardware address; the IP entries of the same
    // interface are passed over. Some entries have no address at all, hence the null test first.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || !a->ifa_name) continue;
    const QString name = QString::fromLocal8Bit(a->ifa_name);
    const QString sys = QStringLiteral("/sys/class/net/") + name;
    // Virtual interfaces have no device behind them and come and go.
    if (!QFileInfo::exists(sys + QStringLiteral("/device"))) continue;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
    TNetAdapter ad;
    // 5 needs an interface that is both up and running; Qualifies turns away every other value.
    ad.OperStatus = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) ? 5 : 2;
    ad.Description = name;
    // sll_addr has room for 8 bytes, so a longer reported length is cut to what can be read.
    ad.Address = QByteArray(reinterpret_cast<const char*>(ll->sll_addr), std::min<int>(ll->sll_halen, 8));
    switch (ll->sll_hatype) {
      // Ethernet and wireless cards report the same hardware type, so the "wireless" entry in
      // sysfs tells them apart.
      case ARPHRD_ETHER: ad.Type = QFileInfo::exists(sys + QStringLiteral("/wireless")) ? 71 : 6; break;
      case ARPHRD_IEEE1394: ad.Type = 144; break;
      case ARPHRD_ATM: ad.Type = 37; break;
      default: ad.Type = 1; break;
    }
    out << ad;
  }
  ::freeifaddrs(list);
  return out;
}

namespace {

// Two upper-case digits for each byte, joined by dashes: six bytes make 17 characters. No bytes
// give the all-zero text that Qualifies rejects. The cast to quint8 keeps bytes above 127 from
// turning negative.
QString AddressText(const QByteArray& AAddress) {
  if (AAddress.isEmpty()) return QStringLiteral("00-00-00-00-00-00");
  QStringList bytes;
  for (char b : AAddress) bytes << QStringLiteral("%1").arg(quint8(b), 2, 16, QLatin1Char('0')).toUpper();
  return bytes.join(u'-');
}

bool Qualifies(const TNetAdapter& A) {
  if (A.OperStatus != 5) return false;
  for (const char* skip : {"Packet Scheduler", "Network Monitor", "WAN Miniport"})
    if (A.Description.contains(QLatin1String(skip), Qt::CaseInsensitive)) return false;
  if (A.Description.contains(QLatin1String(" QoS "))) return false;
  if (AddressText(A.Address) == QLatin1String("00-00-00-00-00-00")) return false;
  return A.Type == 6 || A.Type == 37 || A.Type == 71 || A.Type == 144;
}

// Only the even positions are tested because FingX steps through the key in twos and never reads
// the odd ones. A character below 256 keeps the XOR result within one byte.
bool ValidKey(const QString& AKey) {
  if (AKey.size() != 32) return false;
  for (int i = 0; i < 32; i += 2)
    if (AKey[i].unicode() >= 256) return false;
  return true;
}

QString& KeyOverride() {
  static QString key;
  return key;
}

std::optional<QString>& Computed() {
  static std::optional<QString> print;
  return print;
}

}  // namespace

// Sorting and taking the last address makes the result independent of the order in which the
// system lists the adapters. Without a qualifying adapter the text is twelve zeros.
QString GetWorkstationFingerprint(const QList<TNetAdapter>& AAdapters, const QString& AKey) {
  QStringList list;
  for (const TNetAdapter& a : AAdapters)
    if (Qualifies(a)) list << AddressText(a.Address);
  list.sort();
  for (int i = 0; i < list.size();) {
    // Drops addresses that are not six bytes long (eight bytes make 23 characters), then those
    // starting with three zero bytes, but never the last one left. The index moves only when
    // nothing was removed, since removal brings the next entry to the same place.
    if (list.size() >= 2 && list[i].size() != 17) list.removeAt(i);
    else if (list.size() > 1 && list[i].startsWith(QLatin1String("00-00-00"))) list.removeAt(i);
    else ++i;
  }
  list.sort();
  QString text = list.isEmpty() ? QString() : list.last();
  text.remove(u'-');
  text = text.rightJustified(12, u'0');
  return FingX(text, AKey);
}

QString GetWorkstationFingerprint() { return GetWorkstationFingerprint(ReadNetAdapters(), FingerprintKey()); }

// Combines each pair of hex digits with one key character by XOR: "3C" with 'A' (hex 41) gives
// "7D". The result is as long as the source. An odd length or anything but upper-case hex digits
// gives an empty text.
QString FingX(const QString& ASource, const QString& AKey) {
  if (ASource.size() % 2 != 0) {
    MsgError(QStringLiteral("FingX: Długość stringa (") + ASource + QStringLiteral(") jest nieparzysta!"));
    return {};
  }
  static const QString digits = QStringLiteral("0123456789ABCDEF");
  // A key that fails the test is replaced without a message.
  const QString key = ValidKey(AKey) ? AKey : BuiltInFingerprintKey();
  QString out;
  for (int p = 0; p < ASource.size(); p += 2) {
    const auto hi = digits.indexOf(ASource[p]), lo = digits.indexOf(ASource[p + 1]);
    if (hi < 0 || lo < 0) return {};
    const int b = int((hi << 4) | lo) ^ key[p % 32].unicode();
    out += digits[(b >> 4) & 15];
    out += digits[b & 15];
  }
  return out;
}

QString FingX(const QString& ASource) { return FingX(ASource, FingerprintKey()); }

const QString& BuiltInFingerprintKey() {
  static const QString key = QStringLiteral("T4r+v8o:K3y#f1N6g*P0r5i7n2t%9xQz");
  return key;
}

QString FingerprintKey() { return ValidKey(KeyOverride()) ? KeyOverride() : BuiltInFingerprintKey(); }

void SetFingerprintKey(const QString& AKey) {
  // An invalid key is stored as empty, which makes FingerprintKey fall back to the built-in one.
  // The kept fingerprint was made with the former key and has to go.
  KeyOverride() = ValidKey(AKey) ? AKey : QString();
  Computed().reset();
}

void LoadFingerprintKey(const QString& AIniPath) {
  TIniFile ini(AIniPath);
  // A missing entry reads as empty text and so also selects the built-in key.
  SetFingerprintKey(ini.ReadString(QStringLiteral("HOST"), QStringLiteral("FP_KEY"), QString()));
}

// Computed at the first call and then kept, so an adapter that goes up or down later does not
// change it. The returned reference is valid only until the value is cleared or the key is set.
const QString& WorkstationFingerprint() {
  if (!Computed()) Computed() = GetWorkstationFingerprint();
  return *Computed();
}

void ClearWorkstationFingerprint() { Computed().reset(); }
