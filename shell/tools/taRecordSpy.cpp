/*
 * Shows who created and last changed a database record, and when, for a grid's popup menu.
 * AddRecordInfoPopup hooks ShowRecordInfo into the grid; that calls ReadRecordInfo to fill a
 * TRecordInfo and passes it to a modal TfrmRecordSpy. The table text given by the caller is both
 * the FROM part of the query and the source of the column prefix. It also decides the extra parts:
 * IP addresses for course entries and marks, login data for students and teachers.
 */
#include "shell/tools/taRecordSpy.h"

#include "Components/controls/LigForm.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "platform/core/Messages.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools.h"

#include <QDate>

namespace {

// AWhat must be in capitals, because only AText is converted; the match is a plain substring, so a
// table named anywhere in a join counts.
bool Holds(const QString& AText, const char* AWhat) {
  return AText.toUpper().contains(QLatin1String(AWhat));
}

// Cuts to whole seconds: "2024-03-05T10:20:30.123" becomes "2024-03-05 10:20:30".
QString TimeText(const QString& AValue) {
  QString v = AValue.trimmed();
  v.replace(u'T', u' ');
  return v.left(19);
}

TRecordAuthor Author(const QString& ACode, const QString& ATime, bool AAcceptZero) {
  TRecordAuthor a;
  a.Time = TimeText(ATime);
  // When no author can be described, an empty code, NULL or 0 shows as "---", and another code,
  // say 57, as "Kod = 57".
  if (!TOOL_DescribeEntryAuthor(ACode, a.Label, a.Name, AAcceptZero, a.Office)) {
    const QString code = ACode.trimmed();
    const bool none = code.isEmpty() || code.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ||
                      code == QLatin1String("0");
    a.Label = none ? QStringLiteral("---") : QStringLiteral("Kod = ") + code;
    a.Name = a.Office = QStringLiteral("---");
  }
  if (a.Office.isEmpty()) a.Office = QStringLiteral("---");
  return a;
}

QString LoginTime(const QString& AValue) {
  const QString t = TimeText(AValue);
  const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
  // An unreadable date, or one up to and including 1 January 1900, counts as no login and shows as
  // "---".
  return d.isValid() && d > QDate(1900, 1, 1) ? t : QStringLiteral("---");
}

}  // namespace

// Takes the second word as the alias of the first table, but only when more text follows it:
// "D_COURSES C JOIN E_STUDENTS S" gives "C.", while "D_COURSES C" gives an empty prefix. Two
// spaces after the table name also give none.
QString RecordSpyPrefix(const QString& ATableText) {
  const QString t = ATableText.trimmed();
  const qsizetype sp = t.indexOf(u' ');
  if (sp < 0 || (sp + 1 < t.size() && t[sp + 1] == u' ')) return QString();
  const qsizetype next = t.indexOf(u' ', sp + 1);
  if (next < 0) return QString();
  const QString alias = t.mid(sp + 1, next - sp - 1).trimmed();
  return alias.isEmpty() ? QString() : alias + u'.';
}

// Finds the alias of a table anywhere in the text, also at its end: for E_STUDENTS, "D_COURSES C
// JOIN E_STUDENTS S" gives "S.". A following JOIN or LEFT means the table has no alias, and the
// columns then go without a prefix.
QString RecordSpyAliasOf(const QString& ATableText, const QString& ATableName) {
  const QString t = ATableText.trimmed();
  const qsizetype at = t.toUpper().indexOf(ATableName.toUpper());
  if (at < 0) return QString();
  const qsizetype from = at + ATableName.size() + 1;
  if (from > t.size() || t[from - 1] != u' ') return QString();
  qsizetype next = t.indexOf(u' ', from);
  if (next < 0) next = t.size();
  const QString alias = t.mid(from, next - from).trimmed();
  if (alias.isEmpty() || alias.compare(QLatin1String("JOIN"), Qt::CaseInsensitive) == 0 ||
      alias.compare(QLatin1String("LEFT"), Qt::CaseInsensitive) == 0)
    return QString();
  return alias + u'.';
}

QString FormatIPv4(const QString& AValue) {
  bool ok = false;
  const qint64 n = AValue.trimmed().toLongLong(&ok);
  if (!ok) return QString();
  // The number is read as 64 bits and cut to 32, so signed and unsigned forms both work: 16909060
  // gives the parts 1, 2, 3 and 4, and -1 gives 255 four times. Text that is not a number gives an
  // empty string.
  const quint32 ip = quint32(n);
  return QStringLiteral("%1.%2.%3.%4").arg(ip >> 24).arg((ip >> 16) & 255).arg((ip >> 8) & 255).arg(ip & 255);
}

QString FormatIPPair(const QString& AFirst, const QString& ASecond) {
  const QString first = FormatIPv4(AFirst);
  const QString second = FormatIPv4(ASecond);
  // The second address is added only when it says something new, not when it is missing, all zeros
  // or equal to the first.
  if (second.isEmpty() || second == QLatin1String("0.0.0.0") || second == first) return first;
  return first + QStringLiteral(" - ") + second;
}

bool ReadRecordInfo(const QString& ATableText, const QString& AWhere, TRecordInfo& AInfo) {
  AInfo = TRecordInfo();
  const QString p = RecordSpyPrefix(ATableText);
  // The order of the columns is fixed by the reads below: 0 to 3 are the authors and times, and 4
  // to 7 exist only when ShowIP is set. QString::arg fills every %1 with the same prefix.
  QString fields = QStringLiteral("%1CREATE_USER,%1CREATE_TIME,%1CHANGE_USER,%1CHANGE_TIME").arg(p);
  AInfo.ShowIP = Holds(ATableText, "D_COURSES") || Holds(ATableText, "D_CRSMRK");
  if (AInfo.ShowIP) fields += QStringLiteral(",%1IP,%1IP_X,%1CHANGE_IP,%1CHANGE_IP_X").arg(p);
  // DISTINCT has to stand before the whole list, so it is prepended last; identical rows then
  // count as one in the test for more than one record.
  if (Holds(ATableText, "E_DISSERTATION")) fields.prepend(QStringLiteral("DISTINCT "));
  const QString firstWord = ATableText.trimmed().section(u' ', 0, 0);
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID00080001"), fields, ATableText, AWhere, QString(), rows, true)) return false;
  // Set only once the query has run: a false result with a label means no row was found, without
  // one that the query failed. ShowRecordInfo relies on this difference.
  AInfo.TableLabel = firstWord;
  if (rows.isEmpty()) {
    MsgWarning(QStringLiteral("Nie znaleziono odpowiedniego rekordu do pokazania !"));
    return false;
  }
  if (rows.size() > 1)
    MsgWarning(QStringLiteral("Więcej niż 1 rekord został wybrany wg zapytania ") + AWhere +
               QStringLiteral("||Pokazywane są dane dla pierwszego rekordu."));
  const QStringList& r = rows.first();
  AInfo.Found = true;
  const bool acceptZero = Holds(ATableText, "D_COURSES");
  AInfo.Created = Author(r.value(0), r.value(1), acceptZero);
  AInfo.Changed = Author(r.value(2), r.value(3), acceptZero);
  if (AInfo.ShowIP) {
    AInfo.CreateIP = FormatIPPair(r.value(4), r.value(5));
    AInfo.ChangeIP = FormatIPPair(r.value(6), r.value(7));
  }
  // Students are tested first, so a text naming both tables shows the student's login data.
  const char* person = Holds(ATableText, "E_STUDENTS") ? "E_STUDENTS" : Holds(ATableText, "E_TEACHERS") ? "E_TEACHERS" : nullptr;
  if (person) {
    // The login columns belong to the person's table, which need not be the first one, so the
    // prefix p cannot be used here.
    const QString a = RecordSpyAliasOf(ATableText, QLatin1String(person));
    TRows login;
    // Without the columns (or rights) the login part stays hidden.
    const auto quiet = [](const TMessageCall&, int& AResult) {
      AResult = mrOk;
      return true;
    };
    // The current interceptor must be fetched before the quiet one replaces it; it is put back
    // right after the query so that later messages appear again.
    const TMessageInterceptor previous = MessageInterceptor();
    SetMessageInterceptor(quiet);
    const bool ok = TOOL_SelectRows(QStringLiteral("ID00080002"),
                                    QStringLiteral("%1T_OK,%1IP_OK,%1T_ERR,%1IP_ERR,%1BLOCK").arg(a), ATableText,
                                    AWhere, QString(), login, true);
    SetMessageInterceptor(previous);
    // A failure here only leaves ShowLogin off; the function still returns true with the author
    // data.
    if (ok && !login.isEmpty()) {
      const QStringList& l = login.first();
      AInfo.ShowLogin = true;
      AInfo.LastGoodLogin = LoginTime(l.value(0));
      AInfo.GoodIP = FormatIPv4(l.value(1));
      AInfo.LastBadLogin = LoginTime(l.value(2));
      AInfo.BadIP = FormatIPv4(l.value(3));
      // T, 1 and TRUE in either case mean a blocked account; other values, an empty one included,
      // show as active.
      const QString b = l.value(4).trimmed().toUpper();
      AInfo.AccountState = (b == QLatin1String("T") || b == QLatin1String("1") || b == QLatin1String("TRUE"))
                               ? QStringLiteral("NIEAKTYWNE")
                               : QStringLiteral("Aktywne");
    }
  }
  return true;
}

namespace {

class TfrmRecordSpy : public TLigForm {
public:
  explicit TfrmRecordSpy(TComponent* AOwner) : TLigForm(AOwner) {}
  void Fill(const TRecordInfo& AInfo, const QString& AWhere) {
    SetName(QStringLiteral("frmRecordSpy"));
    SetCaption(QStringLiteral("Informacje o rekordzie"));
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    SetClientWidth(460);
    int y = 10;
    // Adds a caption and value pair and moves y down by 20; y is captured by reference, so the
    // gaps and the button below follow the rows really shown.
    const auto row = [&](const QString& ACaption, const QString& AValue) {
      Label(ACaption, 10, y, 170);
      Label(AValue, 185, y, 265);
      y += 20;
    };
    row(QStringLiteral("Rekord z tabeli:"), AInfo.TableLabel);
    Hint = AWhere;
    if (AInfo.Found) {
      row(QStringLiteral("Utworzony przez:"), AInfo.Created.Label);
      row(QStringLiteral("Czas utworzenia:"), AInfo.Created.Time);
      row(QStringLiteral("Nazwisko i imię:"), AInfo.Created.Name);
      row(QStringLiteral("Biuro:"), AInfo.Created.Office);
      if (AInfo.ShowIP) row(QStringLiteral("IP:"), AInfo.CreateIP);
      y += 8;
      row(QStringLiteral("Modyfikowany przez:"), AInfo.Changed.Label);
      row(QStringLiteral("Czas modyfikacji:"), AInfo.Changed.Time);
      row(QStringLiteral("Nazwisko i imię:"), AInfo.Changed.Name);
      row(QStringLiteral("Biuro:"), AInfo.Changed.Office);
      if (AInfo.ShowIP) row(QStringLiteral("IP:"), AInfo.ChangeIP);
      if (AInfo.ShowLogin) {
        y += 8;
        row(QStringLiteral("Ostatnie poprawne logowanie:"), AInfo.LastGoodLogin);
        row(QStringLiteral("Adres IP:"), AInfo.GoodIP);
        row(QStringLiteral("Ostatnie błędne logowanie:"), AInfo.LastBadLogin);
        row(QStringLiteral("Adres IP:"), AInfo.BadIP);
        row(QStringLiteral("Stan konta:"), AInfo.AccountState);
      }
    }
    auto* ok = Make<TLigBitBtn>(this);
    ok->SetName(QStringLiteral("bbOK"));
    ok->SetParent(this);
    ok->SetCaption(QStringLiteral("&OK"));
    ok->SetDefault(true);
    ok->Cancel = true;
    ok->ModalResult = mrOk;
    ok->SetBounds(184, y + 10, 93, 31);
    // With a record but no IP or login rows, y ends at 198, which puts the button at 208 and the
    // height at 248; without a record the height is fixed.
    SetClientHeight(AInfo.Found ? y + 50 : 240);
  }
  QString Hint;

private:
  void Label(const QString& AText, int X, int Y, int W) {
    auto* l = Make<TLigLabel>(this);
    l->SetParent(this);
    l->SetAutoSize(false);
    l->SetBounds(X, Y, W, 18);
    l->SetCaption(AText);
  }
};

}  // namespace

void ShowRecordInfo(TLigGrid*, const QString& ATableText, const QString& AWhere) {
  TRecordInfo info;
  // A failed query opens no window; when no row was found, the window still opens after the
  // warning, with just the table name.
  if (!ReadRecordInfo(ATableText, AWhere, info) && info.TableLabel.isEmpty()) return;
  auto* form = Make<TfrmRecordSpy>(nullptr);
  // Frees the ownerless form however Fill or ShowModal ends.
  struct TGuard {
    TLigForm* Form;
    ~TGuard() { Form->Free(); }
  } guard{form};
  form->Fill(info, AWhere);
  form->ShowModal();
}

void AddRecordInfoPopup(TLigGrid* AGrid) {
  // The unnamed grid parameter of ShowRecordInfo is there for this callback; a null grid is
  // ignored.
  if (AGrid) AGrid->AddPopupOption(QStringLiteral("INFO o rekordzie"), ShowRecordInfo);
}
