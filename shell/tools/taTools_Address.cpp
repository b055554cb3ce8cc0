/*
 * Fills the address fields of a form from the postal code typed in. The five digits of the code
 * select a row of DIC_ZIPCODES, whose city, province and district are compared with what the
 * combos hold. A differing city offers all fields at once; otherwise, or after a refusal, province
 * and district are offered one by one.
 */
#include "shell/tools/taTools_Address.h"

#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"

namespace {

// A length of 0 or less means no limit; a combo the form does not have is skipped.
void SetCut(TLigComboBox* ACombo, const QString& AText, int ALength) {
  if (ACombo) ACombo->SetText(ALength > 0 ? AText.left(ALength) : AText);
}

}  // namespace

bool TOOL_FillAddressFromZipCode(TLigEdit* AZipEdit, TLigComboBox* ACity, TLigComboBox* AProvince,
                                 TLigComboBox* ADistrict, TLigComboBox* APostOffice) {
  if (!AZipEdit) return false;
  QString digits;
  for (const QChar c : AZipEdit->Text())
    if (c.isDigit()) digits += c;
  if (digits.size() != 5) return false;
  // Only digits reach the statement; the leading zeros go with the number.
  const int zip = digits.toInt();
  // ZIP1 alone can match, so a row for a single code needs no ZIP2. "00-950" is looked up as 950.
  if (!QUICK_Select(QStringLiteral("CITY,PROVINCE,POWIAT"), QStringLiteral("DIC_ZIPCODES"),
                    QStringLiteral("(%1 = ZIP1) or (%1 >= ZIP1 and %1 <= ZIP2)").arg(zip), QStringLiteral("CD")) ||
      QUICK_RowCount < 1)
    return false;
  const QString city = UpperCasePL(QUICK_AsString(1).trimmed()).remove(u'"');
  const QString province = QString::number(QUICK_AsInteger(2));
  const QString district = QString::number(QUICK_AsInteger(3));
  bool result = false;
  // A combo with nothing selected counts as different, an absent one does not, so the code after
  // this test may use the pointer.
  const auto differs = [](TLigComboBox* ACombo, const QString& AKey) {
    return ACombo && (ACombo->ItemIndex() < 0 || ACombo->SelectedKey() != AKey);
  };
  if (ACity && ACity->Text().trimmed().compare(city, Qt::CaseInsensitive) != 0) {
    // A differing city makes the result true even when the question below is answered no; province
    // and district count only once set.
    result = true;
    const bool empty = ACity->Text().trimmed().isEmpty();
    if (empty || MsgQuestion(QStringLiteral("Ustawić <b>Miejscowość, Pocztę, Województwo</b> i <b>Powiat</b> "
                                            "zgodnie z kodem pocztowym?"))) {
      SetCut(ACity, city, ACity->MaxLength());
      SetCut(APostOffice, city, ACity->MaxLength());
      if (AProvince) AProvince->SelectItemByKey(province);
      if (ADistrict) ADistrict->SelectItemByKey(district);
      return true;
    }
  }
  if (differs(AProvince, province) &&
      MsgQuestion(QStringLiteral("Ustawić <b>Województwo</b> zgodnie z kodem pocztowym?"))) {
    AProvince->SelectItemByKey(province);
    result = true;
  }
  if (differs(ADistrict, district) && MsgQuestion(QStringLiteral("Ustawić <b>Powiat</b> zgodnie z kodem pocztowym?"))) {
    ADistrict->SelectItemByKey(district);
    result = true;
  }
  return result;
}
