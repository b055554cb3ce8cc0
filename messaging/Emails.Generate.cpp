/*
 * Builds the SELECT, UPDATE and COUNT statements and the address pattern from the window's
 * choices, and hands them to the server in one call. The caller fills the SQL_ fields and
 * UpdateTable, then calls Prepare, which picks student or teacher mode and with it the table alias
 * used in the field list. Generate passes the selection through the data rights filter, sends
 * everything and splits the reply into Generated, Failed and RaportPath. The window closes with
 * mrOk after a failure as well, so the caller has to tell success by Generated, which stays -1
 * otherwise.
 */
#include "messaging/Emails.Generate.h"

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/utils/Logger.Factory.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"

namespace Messaging {

namespace {

// Used both to add the item in Prepare and to recognise it in GetFields, so the two can't drift
// apart.
const QString kAlbumKey = QStringLiteral("{{album}}");

// Parts count from 0, and one that isn't there comes back empty, so short replies need no check of
// their own.
QString Field(const QString& AReply, int AIndex) { return AReply.section(QStringLiteral("{#}"), AIndex, AIndex); }

}  // namespace

TfrmGenerateEmails::TfrmGenerateEmails(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmGenerateEmails::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmGenerateEmails"));
  SetCaption(QStringLiteral("Grupowe wpisywanie adresów e-mail"));
  Position = poMainFormCenter;
  SetBounds(0, 0, 520, 250);
  auto* lHeader = PlaceControl<TLigLabel>(this, this, "lHeader", 8, 6, 400, 20);
  lHeader->SetCaption(QStringLiteral("Wpisywanie adresów e-mail"));
  cbPattern = PlaceControl<TLigComboBox>(this, this, "cbPattern", 170, 34, 330, 22);
  cbPattern->SetCaption(QStringLiteral("Format adresu e-mail:"));
  // The empty key stands for clearing; PatternChanged and GetPattern both test for it.
  cbPattern->AddItem(QStringLiteral("Wyczyść adres"), QString());
  cbPattern->AddItem(QStringLiteral("j.kowalski@..."), QStringLiteral("{{forename[1]}}.{{name}}"));
  cbPattern->AddItem(QStringLiteral("jan.kowalski@..."), QStringLiteral("{{forename}}.{{name}}"));
  cbPattern->AddItem(QStringLiteral("kowalski.jan@..."), QStringLiteral("{{name}}.{{forename}}"));
  // Selected before OnChange is set, so the handler isn't run for this choice; Prepare calls
  // PatternChanged itself.
  cbPattern->SelectItemByKey(QStringLiteral("{{forename[1]}}.{{name}}"));
  cbPattern->OnChange = [this](TObject*) { PatternChanged(); };
  eDomain = PlaceControl<TLigEdit>(this, this, "eDomain", 170, 62, 330, 22);
  eDomain->SetCaption(QStringLiteral("Domena:  @"));
  eDomain->SetRequired(true);
  eDomain->SetMaxLength(50);
  eDomain->SetDataType(edtString);
  auto* lNote = PlaceControl<TLigLabel>(this, this, "lNote", 170, 86, 330, 18);
  lNote->SetCaption(QStringLiteral("stała część adresu po znaku @"));
  chbOverwrite = PlaceControl<TLigCheckBox>(this, this, "chbOverwrite", 170, 108, 300, 20);
  chbOverwrite->SetCaption(QStringLiteral("Nadpisuj istniejące adresy e-mail"));
  // The panel's own caption would be drawn over the buttons: a label of its own.
  auto* pNumber = PlaceControl<TLigPanel>(this, this, "pNumber", 170, 132, 330, 30);
  auto* lNumber = PlaceControl<TLigLabel>(this, pNumber, "lNumber", 6, 7, 90, 18);
  lNumber->SetCaption(QStringLiteral("Numer adresu:"));
  rbEmail1 = PlaceControl<TLigRadioButton>(this, pNumber, "rbEmail1", 100, 6, 100, 20);
  rbEmail1->SetCaption(QStringLiteral("e-mail 1"));
  rbEmail2 = PlaceControl<TLigRadioButton>(this, pNumber, "rbEmail2", 210, 6, 100, 20);
  rbEmail2->SetCaption(QStringLiteral("e-mail 2"));
  btnGenerate = PlaceControl<TLigBitBtn>(this, this, "btnGenerate", 290, 200, 100, 31);
  btnGenerate->SetCaption(QStringLiteral("&Generuj"));
  btnGenerate->OnClick = [this](TObject*) { Generate(); };
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 400, 200, 100, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->Cancel = true;
  btnClose->ModalResult = mrCancel;
  rbEmail1->SetChecked(true);
}

// Needs SQL_SelTable set and the controls built. The prefixes S and T have to match the aliases
// used in SQL_SelTable, since GetFields puts them before each column.
void TfrmGenerateEmails::Prepare() {
  eDomain->SetText(QStringLiteral("uczelnia.edu.pl"));
  const bool students = SQL_SelTable.contains(QLatin1String("E_STUDENTS"), Qt::CaseInsensitive);
  rbEmail1->SetChecked(true);
  if (students) {
    if (cbPattern->Items().IndexOf(QStringLiteral("nr_albumu@...")) < 0)
      cbPattern->AddItem(QStringLiteral("nr_albumu@..."), kAlbumKey);
    rbEmail2->SetEnabled(true);
    fieldPrefix = QStringLiteral("S");
    RaportType = QStringLiteral("E_STUDENTS");
  } else {
    // The first address was ticked above, so with this choice disabled teachers are written to
    // EMAIL.
    rbEmail2->SetEnabled(false);
    fieldPrefix = QStringLiteral("T");
    RaportType = QStringLiteral("E_TEACHERS");
  }
  PatternChanged();
}

// Clearing has to reach rows that hold an address, so overwriting is ticked and locked; otherwise
// the condition of GetOverwriteSQL would pick only rows already empty. Going to another pattern
// unticks it again, so the user's own tick doesn't outlast a change.
void TfrmGenerateEmails::PatternChanged() {
  const bool clear = cbPattern->SelectedKey().isEmpty();
  eDomain->SetEnabled(!clear);
  chbOverwrite->SetChecked(clear);
  chbOverwrite->SetEnabled(!clear);
}

QString TfrmGenerateEmails::GetUpdateField() const {
  return rbEmail2->Checked() ? QStringLiteral("EMAIL1") : QStringLiteral("EMAIL");
}

// NAME with prefix S gives "S.NAME as NAME", so the result column keeps its plain name for the
// pattern.
QString TfrmGenerateEmails::SetPrx(const QString& AField) const {
  return fieldPrefix + u'.' + AField + QStringLiteral(" as ") + AField;
}

QString TfrmGenerateEmails::GetFields() const {
  const QString key = cbPattern->SelectedKey();
  const int index = cbPattern->ItemIndex();
  // The album pattern reads the key and ALBUM only. Positions 0 to 4 are the four fixed items and
  // the album one; the second test covers any later item whose key mentions the album. Other
  // choices, clearing included, read NAME and FORENAME.
  if (key == kAlbumKey || (index > 4 && key.contains(QLatin1String("album"), Qt::CaseInsensitive)))
    return QStringList{SetPrx(UpdateKey), SetPrx(QStringLiteral("ALBUM"))}.join(u',');
  return QStringList{SetPrx(UpdateKey), SetPrx(QStringLiteral("NAME")), SetPrx(QStringLiteral("FORENAME"))}.join(u',');
}

// The text starts with " and", so SQL_SelWhere must hold a condition. The brackets keep the "or"
// from widening that condition.
QString TfrmGenerateEmails::GetOverwriteSQL() const {
  if (chbOverwrite->Checked()) return QString();
  const QString f = GetUpdateField();
  return QStringLiteral(" and (") + f + QStringLiteral(" is null or Trim(") + f + QStringLiteral(")='')");
}

QString TfrmGenerateEmails::GetSelWhereSQL() const { return SQL_SelWhere + GetOverwriteSQL(); }

QString TfrmGenerateEmails::GetSelectSQL() const {
  // The three-argument form of arg fills the places in one pass, so a "%1" inside the caller's
  // condition, as in a LIKE text, is left alone.
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(GetFields(), SQL_SelTable, GetSelWhereSQL());
}

QString TfrmGenerateEmails::GetUpdateSQL() const {
  // The order of the parameters matters: first the new address, then the key of the row.
  return QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(UpdateTable, GetUpdateField(), UpdateKey);
}

// Counts how often an address occurs in the whole of UpdateTable, not just in the selection. The
// column is lowered but the parameter isn't, so the value bound has to be in lower case to match.
QString TfrmGenerateEmails::GetCountSQL() const {
  const QString f = GetUpdateField();
  return QStringLiteral("SELECT COUNT(%1) as EMAIL_COUNT FROM %2 WHERE TRIM(%1) <> %3 and %1 is not null and LOWER(%1) = ?")
      .arg(f, UpdateTable, QStringLiteral("''"));
}

// An empty pattern, without even the "@", is what clearing sends.
QString TfrmGenerateEmails::GetPattern() const {
  const QString key = cbPattern->SelectedKey();
  if (key.isEmpty()) return QString();
  return key + u'@' + eDomain->Text().trimmed();
}

void TfrmGenerateEmails::Generate() {
  // Results of an earlier run are wiped first, so every early way out leaves -1 and no report
  // path.
  Generated = -1;
  Failed = 0;
  RaportPath.clear();
  QString select = GetSelectSQL();
  // The selection is held to the user's data rights as every read is; a
  // refused one is not sent.
  if (!AP::BypassDataRights && AP::OnRequestFilter) {
    select = AP::OnRequestFilter(select);
    if (select.isEmpty()) {
      GetLogger(QStringLiteral("error")).Error(QStringLiteral("Odmowa odczytu wybranych rekordów"), ClassName());
      SetModalResult(mrOk);
      return;
    }
  }
  ShowWaitWindow(QStringLiteral("Generowanie adresów e-mail..."));
  QString reply;
  SQLGenerateEmails(GetPattern(), UpdateKey, select, GetUpdateSQL(), GetCountSQL(), RaportType, reply);
  HideWaitWindow();
  // A reply "OK{#}12{#}3{#}path" gives 12 generated, 3 failed and the path. Anything else is
  // logged, by its second part if there is one and whole if not.
  if (Field(reply, 0) == QLatin1String("OK")) {
    Generated = Field(reply, 1).trimmed().toInt();
    Failed = Field(reply, 2).trimmed().toInt();
    RaportPath = Field(reply, 3);
  } else {
    GetLogger(QStringLiteral("error")).Error(Field(reply, 1).isEmpty() ? reply : Field(reply, 1), ClassName());
  }
  SetModalResult(mrOk);
}

}  // namespace Messaging
