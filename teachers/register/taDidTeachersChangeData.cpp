/*
 * Builds a modal dialog in code and turns its choices into one SQL SET text, applied to the
 * selected teachers one by one. The caller fills SQL_Table and SQL_GroupSelect, then ShowModal
 * loads the grid with all rows selected. Edits pass through Changed, which enables saving; Save
 * then takes the text from SetList and the keys from SelectedCodes and sends an audited update for
 * each code. The grid supplies the selection, while the codes themselves are read from the
 * caller's table.
 */
#include "teachers/register/taDidTeachersChangeData.h"

#include <QSet>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LibProgressBar.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MakeAction.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// First item of the three combos. SetList tests for index 0, not for this text or its key, so it
// must stay first.
const QString kNoChange = QStringLiteral("> bez zmian <");

}  // namespace

TfrmDidTeachersChangeData::TfrmDidTeachersChangeData(TComponent* AOwner) : TLigForm(AOwner) {}

void TfrmDidTeachersChangeData::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidTeachersChangeData"));
  SetCaption(QStringLiteral("Grupowa zmiana danych prowadzących"));
  SetBounds(0, 0, 520, 420);
  Position = poScreenCenter;
  KeyPreview = true;
  // Held until the end of this method so that filling the controls does not count as a user's
  // change.
  FFilling = true;
  const auto combo = [this](const char* AName, const char* ACaption, int ATop) {
    auto* c = PlaceControl<TLigComboBox>(this, this, AName, 190, ATop, 300, 22);
    c->SetCaption(QString::fromUtf8(ACaption));
    c->OnChange = [this](TObject*) { Changed(); };
    return c;
  };
  cbMrkAccess = combo("cbMrkAccess", "Dostęp do ocen :", 16);
  cbMrkAccess->AddItem(kNoChange, QStringLiteral("-1"));
  const char* const access[] = {"Brak praw", "Tylko odczyt", "Wprowadz. ocen", "Wypis stud. z grupy+oceny",
                                "Wpis stud. do grupy+oceny", "Wpis, wypis i oceny"};
  // The key equals the position in the array, and SetList writes ItemIndex - 1, so the order of
  // the names is part of the stored value.
  for (int i = 0; i < 6; ++i) cbMrkAccess->AddItem(QString::fromUtf8(access[i]), QString::number(i));
  eConsultationLimit = PlaceControl<TLigEdit>(this, this, "eConsultationLimit", 190, 46, 160, 22);
  eConsultationLimit->SetCaption(QStringLiteral("Limit czasu konsultacji :"));
  eConsultationLimit->SetDataType(edtCardinal);
  // Five digits still allow up to 99999, which is why SetList caps the number.
  eConsultationLimit->SetMaxLength(5);
  eConsultationLimit->SetText(QStringLiteral("0"));
  // The limit has its own flag because its starting 0 is also a valid value: SetList could not
  // tell an untouched field from a typed 0.
  eConsultationLimit->OnChange = [this](TObject*) {
    if (FFilling) return;
    FLimitModified = true;
    Changed();
  };
  cbServiceAccount = combo("cbServiceAccount", "Konto serwisowe :", 76);
  cbArchiveAccount = combo("cbArchiveAccount", "Konto Archiwalne :", 106);
  // The flag as the database's dialect writes it.
  cbServiceAccount->AddItem(kNoChange, QString());
  cbServiceAccount->AddItem(QStringLiteral("Tak"), AP::BoolToDB(true));
  cbServiceAccount->AddItem(QStringLiteral("Nie"), AP::BoolToDB(false));
  cbArchiveAccount->AddItem(kNoChange, QString());
  cbArchiveAccount->AddItem(QStringLiteral("Tak"), QStringLiteral("101"));
  cbArchiveAccount->AddItem(QStringLiteral("Nie"), QStringLiteral("1"));
  for (TLigComboBox* c : {cbMrkAccess, cbServiceAccount, cbArchiveAccount}) c->SetItemIndex(0);
  eSelectedTeachers = PlaceControl<TLigEdit>(this, this, "eSelectedTeachers", 190, 136, 200, 22);
  eSelectedTeachers->SetCaption(QStringLiteral("Wykonaj zmianę dla :"));
  eSelectedTeachers->SetEnabled(false);
  btnShowList = PlaceControl<TLigBitBtn>(this, this, "btnShowList", 396, 135, 24, 24);
  btnShowList->SetHint(QStringLiteral("Pokaż/ukryj listę prowadzących do grupowego dodania opłaty"));
  btnShowList->OnClick = [this](TObject*) { ToggleList(); };

  pList = PlaceControl<TLigPanel>(this, this, "pList", 0, 170, 520, 200);
  pList->SetVisible(false);
  ogGroup = PlaceControl<TLigGrid>(this, pList, "ogGroup", 4, 4, 512, 150);
  navGroup = PlaceControl<TLigNav>(this, pList, "navGroup", 4, 160, 200, 32);
  navGroup->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                              NavBit(onbRefresh));
  btnListClose = PlaceControl<TLigBitBtn>(this, pList, "btnListClose", 400, 160, 110, 31);
  btnListClose->SetCaption(QStringLiteral("Z&amknij"));
  btnListClose->OnClick = [this](TObject*) { ToggleList(); };
  ogGroup->SetGridColumns(QStringLiteral("CODE,NAME,FORENAME"), QStringLiteral("ID"), QString());
  ogGroup->SetColTitle(QStringLiteral("CODE"), QStringLiteral("Kod"));
  ogGroup->SetColTitle(QStringLiteral("NAME"), QStringLiteral("Nazwisko"));
  ogGroup->SetColTitle(QStringLiteral("FORENAME"), QStringLiteral("Imię"));
  ogGroup->SetColWidth(QStringLiteral("CODE"), 80);
  // SelectedRows holds these key values, and SelectedCodes compares them with the table's CODE, so
  // both must use the same column.
  ogGroup->DefineKeyColumns(QStringLiteral("CODE"));
  ogGroup->SetLigNavigator(navGroup);
  // Codes are letters and digits: they sort as text (a cast to a number
  // would fail on the server).
  TSortSchemeList* s = ogGroup->SortSchemeList();
  s->AddScheme(QStringLiteral("Po kodzie"), {QStringLiteral("CODE")}, {QStringLiteral("CODE")}, {QStringLiteral(" ")},
               {dtString}, {sdAsc}, true);
  s->AddScheme(QStringLiteral("Nazwisko, imię"),
               {QStringLiteral("NAME"), QStringLiteral("FORENAME"), QStringLiteral("CODE")},
               {QStringLiteral("NAME"), QStringLiteral("FORENAME"), QStringLiteral("CODE")},
               {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")}, {dtString, dtString, dtString},
               {sdAsc, sdAsc, sdAsc}, true);
  ogGroup->QuietChangeSortScheme(0);
  ogGroup->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = TOOL_GridCountRecords(ogGroup, QStringLiteral("CODE"));
  };
  ogGroup->OnSelectedRowsChanged = [this](TObject*) { ShowSelectedCount(); };

  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 280, 380, 110, 31);
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 400, 380, 110, 31);
  ActionList = Make<TActionList>(this);
  // The dialog closes with mrOk when Save returns true; otherwise it stays open with the choices
  // kept. Saving is held back while the list is shown, so the selection is settled first.
  aSave = MakeAction(this, ActionList, "aSave", "Ctrl+Enter", "Zapisz (Ctrl+Enter)", [this] {
    if (FModified && !pList->Visible() && Save()) SetModalResult(mrOk);
  });
  aClose = MakeAction(this, ActionList, "aClose", "Esc", "Zamknij (Esc)", [this] {
    // While the list shows, Esc and "Z&amknij" hide it first.
    if (pList->Visible()) ToggleList();
    else SetModalResult(mrCancel);
  });
  aSave->SetCaption(QStringLiteral("&Zapisz"));
  aClose->SetCaption(QStringLiteral("Z&amknij"));
  aSave->OnUpdate = [this](TObject*) { aSave->SetEnabled(FModified && !pList->Visible()); };
  btnSave->SetAction(aSave);
  btnClose->SetAction(aClose);
  // From here on, changes in the controls mark the dialog as modified.
  FFilling = false;
}

// Nothing here clears the flag again, so setting a combo back to its first item leaves saving
// enabled; Save then finds an empty SET text and says so.
void TfrmDidTeachersChangeData::Changed() {
  if (!FFilling) FModified = true;
}

// The table and the filter must be set before Refresh, and the rows are selected after it, so the
// change covers the whole group until the user deselects someone.
int TfrmDidTeachersChangeData::ShowModal(TDbTable* ATeachers) {
  if (SQL_Table.trimmed().isEmpty()) {
    MsgError(QStringLiteral(
        "Błąd krytyczny! Nie ustawiono pola publicznego SQL_Table dla frmDidTeachersChangeData!!!"));
    return 3;
  }
  // Only the pointer is kept, so the table must stay alive while the dialog can still save.
  FTeachers = ATeachers;
  eSelectedTeachers->SetText(QString());
  ogGroup->SQL_Table = SQL_Table;
  ogGroup->DefineSQL_Fields(QStringLiteral("ID,CODE,NAME,FORENAME"), QStringLiteral("ID,CODE,NAME,FORENAME"));
  ogGroup->SetSQL_Filter(SQL_GroupSelect);
  ogGroup->Refresh();
  ogGroup->SelectAllRows();
  ShowSelectedCount();
  return TLigForm::ShowModal();
}

void TfrmDidTeachersChangeData::ShowSelectedCount() {
  const int n = ogGroup->GetSelectedRecordsCount(true);
  TFont& font = eSelectedTeachers->Font();
  if (n == 0) {
    font.SetStyle(fsBold);
    font.SetColor(clRed);
  } else {
    font.SetStyle(0);
    font.SetColor(clBlack);
  }
  // A negative count is shown as 0.
  eSelectedTeachers->SetText(n == 1 ? QStringLiteral("1 prowadzącego") : QString::number(std::max(0, n)) +
                                                                             QStringLiteral(" prowadzących"));
}

// Shared by the show button, the list's own close button and Esc.
void TfrmDidTeachersChangeData::ToggleList() {
  const bool show = !pList->Visible();
  pList->SetVisible(show);
  // A hidden grid reads nothing: its rows come the first time it shows.
  if (show && !FListRead) {
    // Set before the messages are processed, so another toggle handled there does not read the
    // list a second time.
    FListRead = true;
    Application->ProcessMessages();
    ogGroup->Refresh();
  }
}

// Walks the caller's table and keeps the codes that the grid's selection lets through, in the
// table's order. A teacher missing from that table is not returned, even when the grid lists one;
// without a table the result is empty.
QStringList TfrmDidTeachersChangeData::SelectedCodes() const {
  // The set's meaning depends on AllRowsSelected. With A1 and A2 in the table and A2 in the set,
  // the result is A1 when all rows are selected, and A2 when they are not.
  QSet<QString> listed;
  for (int i = 0; i < ogGroup->SelectedRows->Count(); ++i) listed << (*ogGroup->SelectedRows)[i].trimmed();
  QStringList out;
  if (!FTeachers) return out;
  // The table is read either way: as records, or as plain rows.
  int column = -1;
  for (int c = 0; c < FTeachers->FieldCount(); ++c)
    if (FTeachers->FieldNamesSL()[c].trimmed().compare(QLatin1String("CODE"), Qt::CaseInsensitive) == 0) column = c;
  for (int r = 0; r < FTeachers->Count(); ++r) {
    // A null record means the table was read as plain rows; the code then comes from the CODE
    // column found above, or stays empty and is skipped.
    const TDbRecord* rec = FTeachers->GetRecordByNumber(r);
    const QString code = rec ? rec->GetValue(QStringLiteral("CODE")).trimmed()
                             : column >= 0 ? FTeachers->GetCellView_SL(r, column).toString().trimmed()
                                           : QString();
    if (code.isEmpty()) continue;
    // With every row selected the list holds the deselected ones.
    if (listed.contains(code) != ogGroup->AllRowsSelected) out << code;
  }
  return out;
}

// Joins the chosen assignments with commas, for example MRKACCESS='2',REC_KIND='101'. Fields left
// unchanged add nothing.
QString TfrmDidTeachersChangeData::SetList() {
  QStringList set;
  // Index 0 is the unchanged item, so index 3, "Wprowadz. ocen", gives '2'.
  if (cbMrkAccess->ItemIndex() > 0) set << QStringLiteral("MRKACCESS='%1'").arg(cbMrkAccess->ItemIndex() - 1);
  // The limit only when it was typed: a group change of another field
  // leaves every teacher's own limit.
  if (FLimitModified) {
    bool ok = false;
    int limit = eConsultationLimit->Text().trimmed().toInt(&ok);
    // Text that is no number, or a negative one, becomes 0. A typed 40000 becomes 32767, and the
    // field is rewritten to show what is saved.
    if (!ok || limit < 0) limit = 0;
    if (limit > 32767) {
      limit = 32767;
      eConsultationLimit->SetText(QStringLiteral("32767"));
    }
    set << QStringLiteral("CONSULTATION_LIMIT='%1'").arg(limit);
  }
  if (cbServiceAccount->ItemIndex() > 0)
    set << QStringLiteral("SERVICE_ACCOUNT='%1'").arg(cbServiceAccount->SelectedKey());
  if (cbArchiveAccount->ItemIndex() > 0) set << QStringLiteral("REC_KIND='%1'").arg(cbArchiveAccount->SelectedKey());
  return set.join(u',');
}

// Returns false when there is nothing to change or the user stops the run, and true otherwise,
// also when no code is selected. Updates sent before a stop are not undone here.
bool TfrmDidTeachersChangeData::Save() {
  const QString set = SetList();
  if (set.isEmpty()) {
    MsgInfo(QStringLiteral("Żadne pole nie zostało określone do zmiany."));
    return false;
  }
  // Taken once before the loop; the size also sets the length of the progress bar.
  const QStringList codes = SelectedCodes();
  ProgressStart(QStringLiteral("Zmiana danych..."), true, codes.size());
  bool aborted = false;
  for (const QString& code : codes) {
    // Checked before each update, so stopping never cuts one short.
    if (ProgressAborted()) {
      aborted = true;
      break;
    }
    // Quotes are doubled to keep the code inside its SQL literal: A'1 becomes 'A''1'. The
    // replacement works on a copy because it changes the string in place.
    QString reply = SQLUpdateAudit(QStringLiteral("E_TEACHERS"), set,
                                         QStringLiteral("CODE='%1'").arg(QString(code).replace(u'\'', QStringLiteral("''"))));
    ProgressStep();
    // The question appears only after a failed update. Answering no goes on with the next code,
    // and the run still counts as finished.
    if (!IsResultOK(reply) &&
        MsgQuestion(QStringLiteral("Czy przerwać operację z powodu poprzedniego błędu?"))) {
      aborted = true;
      break;
    }
  }
  if (!aborted) MsgInfo(QStringLiteral("Zakończono operację grupowej zmiany danych prowadzących."));
  // Reached on both the finished and the stopped path, so each ProgressStart is matched.
  ProgressFinish();
  return !aborted;
}
