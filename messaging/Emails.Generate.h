#pragma once
// "Grupowe wpisywanie adresów e-mail": the e-mail column of the selected
// students or teachers filled from a name pattern and a domain, or cleared.
// The window assembles the statements and the pattern; the server
// generates, keeps unique, writes and reports.

#include <QString>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigRadioButton;

namespace Messaging {

class TfrmGenerateEmails : public TLigForm {
public:
  explicit TfrmGenerateEmails(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmGenerateEmails"); }
  void AfterConstruction() override;
  // Student or teacher mode by SQL_SelTable.
  void Prepare();
  void PatternChanged();
  // "&Generuj": sends "12" and closes.
  void Generate();

  QString GetUpdateField() const;
  QString SetPrx(const QString& AField) const;
  QString GetFields() const;
  QString GetOverwriteSQL() const;
  QString GetSelWhereSQL() const;
  QString GetSelectSQL() const;
  QString GetUpdateSQL() const;
  QString GetCountSQL() const;
  QString GetPattern() const;

  QString SQL_SelWhere, SQL_SelTable, UpdateTable, UpdateKey = QStringLiteral("ID");
  int Generated = -1, Failed = 0;
  QString RaportPath;

  TLigComboBox* cbPattern = nullptr;
  TLigEdit* eDomain = nullptr;
  TLigCheckBox* chbOverwrite = nullptr;
  TLigRadioButton *rbEmail1 = nullptr, *rbEmail2 = nullptr;
  TLigBitBtn *btnGenerate = nullptr, *btnClose = nullptr;

private:
  QString fieldPrefix = QStringLiteral("T");
  QString RaportType = QStringLiteral("E_TEACHERS");
};

}  // namespace Messaging
