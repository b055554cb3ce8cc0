#include "security/taDBAccessDenied.h"

#include "foundation/table/DbRecord.h"

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "platform/ui/Forms.h"

namespace {

TDBAccessPreviewHook& PreviewHook() {
  static TDBAccessPreviewHook hook;
  return hook;
}

QString OrDashes(const QString& AText) { return AText.trimmed().isEmpty() ? QStringLiteral("- - -") : AText; }

}  // namespace

void SetDBAccessPreviewHook(TDBAccessPreviewHook AHook) { PreviewHook() = std::move(AHook); }

TfrmDBNoAccess::TfrmDBNoAccess(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmDBNoAccess::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDBNoAccess"));
  SetCaption(QStringLiteral("Ostrzeżenie"));
  BorderStyle = bsDialog;
  Position = poMainFormCenter;
  SetFormStyle(fsStayOnTop);
  SetBounds(0, 0, 450, 270);
  const auto label = [this](const char* AName, int ATop, const QString& AText) {
    TLigLabel* l = Make<TLigLabel>(this);
    l->SetName(QLatin1String(AName));
    l->SetParent(this);
    l->SetBounds(16, ATop, 410, 18);
    l->SetCaption(AText);
    return l;
  };
  const QString headline = QStringLiteral("Brak uprawnień do wykonania operacji");
  labInfo3 = label("labInfo3", 12, headline);
  labInfo4 = label("labInfo4", 12, headline);
  labTable = label("labTable", 48, QStringLiteral("Tabela :"));
  labDescr = label("labDescr", 70, QStringLiteral("Opis :"));
  labField = label("labField", 92, QStringLiteral("Pole naruszające upr. :"));
  labValueWrong = label("labValueWrong", 114, QStringLiteral("Użyta wartość :"));
  labValueGood = label("labValueGood", 136, QStringLiteral("Wartość poprawna :"));
  chbDontShow = Make<TLigCheckBox>(this);
  chbDontShow->SetName(QStringLiteral("chbDontShow"));
  chbDontShow->SetParent(this);
  chbDontShow->SetBounds(16, 166, 410, 20);
  chbDontShow->SetCaption(QStringLiteral("Nie pokazuj w przyszłości dla tej tabeli"));
  btnShowSQL = Make<TLigBitBtn>(this);
  btnShowSQL->SetName(QStringLiteral("btnShowSQL"));
  btnShowSQL->SetParent(this);
  btnShowSQL->SetBounds(16, 200, 150, 31);
  btnShowSQL->SetCaption(QStringLiteral("Podgląd uprawnień"));
  btnShowSQL->SetHint(QStringLiteral("Pokaż skrypt SQL"));
  btnShowSQL->OnClick = [this](TObject*) { btnShowSQLClick(); };
  btnOK = Make<TLigBitBtn>(this);
  btnOK->SetName(QStringLiteral("btnOK"));
  btnOK->SetParent(this);
  btnOK->SetBounds(330, 200, 93, 31);
  btnOK->SetCaption(QStringLiteral("&OK"));
  btnOK->SetDefault(true);
  btnOK->Cancel = true;
  btnOK->ModalResult = mrOk;
  OnShow = [this](TObject*) { BringToFront(); };
}

void TfrmDBNoAccess::SetRefusal(const TDBAccessRefusal& ARefusal) {
  FTabCD = ARefusal.TabCD;
  labTable->SetCaption(QStringLiteral("Tabela : ") + OrDashes(ARefusal.TableName));
  labDescr->SetCaption(QStringLiteral("Opis : ") + OrDashes(ARefusal.Description));
  labField->SetVisible(ARefusal.ShowField);
  labValueWrong->SetVisible(ARefusal.ShowField);
  labValueGood->SetVisible(ARefusal.ShowField);
  labField->SetCaption(QStringLiteral("Pole naruszające upr. : ") + OrDashes(ARefusal.Field));
  labValueWrong->SetCaption(QStringLiteral("Użyta wartość : ") + OrDashes(ARefusal.ValueWrong));
  labValueGood->SetCaption(QStringLiteral("Wartość poprawna : ") + OrDashes(ARefusal.ValueGood));
  if (ARefusal.Operation != TRecordOperationType::rotDefault) {
    labInfo3->SetCaption(ARefusal.Headline);
    labInfo4->SetCaption(ARefusal.Headline);
  }
}

void TfrmDBNoAccess::btnShowSQLClick() {
  SetFormStyle(fsNormal);
  try {
    if (PreviewHook()) PreviewHook()(this, FTabCD);
  } catch (const std::exception&) {
  }
  SetFormStyle(fsStayOnTop);
}

void InstallDBAccessWindow() {
  SetDBAccessErrorHook([](const TDBAccessRefusal& ARefusal) {
    TComponent* owner = Application ? static_cast<TComponent*>(Application->MainForm()) : nullptr;
    std::unique_ptr<TfrmDBNoAccess> form(Make<TfrmDBNoAccess>(owner));
    form->SetRefusal(ARefusal);
    form->ShowModal();
    return form->chbDontShow->Checked();
  });
}

void InstallDataRights() {
  InstallDataRightsFilter();
  InstallDBAccessWindow();
  // The record's kinds (0 editing, 1 deleting, 2 adding, 3 viewing) are the
  // operation codes.
  DBAccessErrorHook = [](int AKind, const QString& ATable) {
    const TRecordOperationType operation =
        AKind >= 0 && AKind <= 3 ? static_cast<TRecordOperationType>(AKind) : TRecordOperationType::rotDefault;
    DBAccessErrorMsgByTable(operation, ATable, QString(), QString(), QString());
  };
}

void RemoveDataRights() {
  DBAccessErrorHook = nullptr;
  SetDBAccessErrorHook(nullptr);
  RemoveDataRightsFilter();
}
