/*
 * Lets the user pick dictionary rows, students or a semester, and hands the choice back as codes
 * and names. Each request first looks for a hook installed for it and passes everything to that;
 * without one, a plain window is built here from a table read. The hooks live in function-local
 * statics, so they can be installed at any point of the start-up. The picked rows can then be
 * turned into a quoted list for an SQL condition.
 */
#include "shell/tools/taTools_DidPick.h"

#include <map>

#include "Components/controls/LigForm.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigListBox.h"
#include "Components/grids/DialogMultiType.h"
#include "shell/tools/taSelectRows.h"

namespace {

std::map<TDidPickListKind, TDidPickListHook>& PickHooks() {
  static std::map<TDidPickListKind, TDidPickListHook> hooks;
  return hooks;
}

TChooseSemesterHook& SemesterHook() {
  static TChooseSemesterHook hook;
  return hook;
}

// The stand-in pick window: the table's rows as "code - name" items,
// check boxes for a multiple choice.
bool PlainPick(TComponent* AOwner, TDidPickListKind AKind, bool AMulti, TDidPickedRows& ARows) {
  const TDidPickSource source = DidPickSource(AKind);
  TRows rows;
  const bool student = AKind == dpkDidStudent;
  // The order of these columns fixes the indexes used below: for students 0 to 2 form the code, 3
  // and 4 the name and 5 the ID; for the other kinds 0 is the code and 1 the name.
  const QString fields = student ? QStringLiteral("UNV,ALBUM,DEGNO,NAME,FORENAME,ID")
                                 : source.CodeField + u',' + source.NameField;
  if (!TOOL_SelectRows(QStringLiteral("ID00300001"), fields, source.Table, QString(),
                       student ? QStringLiteral("NAME,FORENAME,ID") : source.CodeField, rows))
    return false;
  auto* form = Make<TLigForm>(AOwner);
  const TDialogFrame frame = BuildDialogFrame(form, 460, 380, source.Caption, QStringLiteral("bbCancel"));
  form->SetCaption(source.Caption);
  auto* list = Make<TLigListBox>(form);
  list->SetName(QStringLiteral("lbPick"));
  list->SetParent(frame.Main);
  list->SetAlign(alClient);
  list->SetCheckBoxes(AMulti);
  // One item per row, in the order read and with none skipped, because the item index is used
  // below as the index into rows.
  for (const QStringList& r : rows)
    list->Items().Add(student ? r.value(3).trimmed() + u' ' + r.value(4).trimmed() + QStringLiteral(" (") +
                                    r.value(1).trimmed() + u')'
                              : r.value(0).trimmed() + QStringLiteral(" - ") + r.value(1).trimmed());
  if (!rows.isEmpty()) list->SetItemIndex(0);
  const bool ok = form->ShowModal() == mrOk;
  ARows.clear();
  if (ok)
    for (int i = 0; i < rows.size(); ++i) {
      // A multiple choice takes the ticked items and ignores the highlighted one; a single choice
      // takes just the highlighted item.
      if (AMulti ? !list->IsItemChecked(i) : i != list->ItemIndex()) continue;
      const QStringList& r = rows[i];
      // A student's code is three parts, each followed by the separator, the last one too: UNV 1,
      // ALBUM 123 and DEGNO 2 give "1{#}123{#}2{#}". Code that splits it gets an empty fourth
      // part.
      if (student)
        ARows.push_back({r.value(0).trimmed() + QStringLiteral("{#}") + r.value(1).trimmed() + QStringLiteral("{#}") +
                             r.value(2).trimmed() + QStringLiteral("{#}"),
                         r.value(3).trimmed() + u' ' + r.value(4).trimmed(), r.value(5).trimmed()});
      else
        ARows.push_back({r.value(0).trimmed(), r.value(1).trimmed(), QString()});
    }
  // The list belongs to the form, so its checks and index must be read before this.
  form->Free();
  // OK with nothing ticked, or on an empty list, counts as no choice, so true means at least one
  // row.
  return ok && !ARows.isEmpty();
}

}  // namespace

TDidPickSource DidPickSource(TDidPickListKind AKind) {
  switch (AKind) {
    case dpkBlock: return {QStringLiteral("Lista wyboru bloku kursów"), QStringLiteral("D_BLOCKS"), QStringLiteral("CODE"), QStringLiteral("SNAME")};
    case dpkOffer: return {QStringLiteral("Lista wyboru kursu"), QStringLiteral("D_OFFER"), QStringLiteral("CODE"), QStringLiteral("NAME")};
    case dpkGroup: return {QStringLiteral("Lista wyboru grupy studenckiej"), QStringLiteral("D_GROUPS"), QStringLiteral("CODE"), QStringLiteral("NAME")};
    case dpkMjrSet: return {QStringLiteral("Lista wyboru zbioru kierunków"), QStringLiteral("D_MJRSET"), QStringLiteral("CODE"), QStringLiteral("NAME")};
    case dpkDidStudent: return {QStringLiteral("Lista wyboru studenta"), QStringLiteral("E_STUDENTS"), QStringLiteral("ID"), QStringLiteral("NAME")};
  }
  return {};
}

void SetDidPickListHook(TDidPickListKind AKind, TDidPickListHook AHook) {
  // An empty hook removes the entry instead of being stored, so a hook found in the map can be
  // called without a further test.
  if (AHook) PickHooks()[AKind] = std::move(AHook);
  else PickHooks().erase(AKind);
}

bool TOOL_DidPickList(TComponent* AOwner, TDidPickListKind AKind, bool AMulti, TDidPickedRows& ARows) {
  ARows.clear();
  const auto it = PickHooks().find(AKind);
  // The hook's answer is returned as it is; the plain window is not a fallback for a hook that
  // gives false.
  if (it != PickHooks().end()) return it->second(AOwner, AMulti, ARows);
  return PlainPick(AOwner, AKind, AMulti, ARows);
}

void SetChooseSemesterHook(TChooseSemesterHook AHook) { SemesterHook() = std::move(AHook); }

void TOOL_ChooseSemester(const QString& ACaption, const QString& ALabel, const QString& ATitle, bool AMulti,
                         const QString& ASelectedKey, QString& AResult) {
  // Cleared first, so a failed read or a cancelled dialog leaves an empty result, which is how the
  // caller learns that nothing was chosen.
  AResult.clear();
  if (SemesterHook()) {
    SemesterHook()(ACaption, ALabel, ATitle, QString(), QString(), ASelectedKey, AMulti, AResult);
    return;
  }
  // The stand-in: one semester from a combo over the semester dictionary.
  QStringList ids, names;
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID00300002"), QStringLiteral("CD,NAME"), QStringLiteral("DIC_SEM"),
                       QStringLiteral("CD > 0"), QStringLiteral("IDX"), rows))
    return;
  for (const QStringList& r : rows) {
    ids << r.value(0).trimmed();
    names << r.value(1).trimmed();
  }
  TComboDialogComponent combo(QStringLiteral("SEM"));
  combo.Caption = ALabel.isEmpty() ? QStringLiteral("Semestr :") : ALabel;
  combo.HasLabel = true;
  auto choices = std::make_unique<TDialogChoices>();
  // The combo's keys are integers: a CD that is not a number reads as 0 and is left out together
  // with its name.
  for (int i = 0; i < ids.size(); ++i)
    if (ids[i].toInt() > 0) choices->push_back({ids[i].toInt(), names.value(i)});
  combo.SetChoices(std::move(choices));
  combo.SelectedKey = ASelectedKey;
  const auto answer = TDialogMultiType::GetParams(ACaption.isEmpty() ? ATitle : ACaption, {&combo},
                                                  QStringLiteral("OK"), QStringLiteral("Anuluj"));
  if (!answer || !answer->isOK) return;
  // The name must be the one the combo was created with above.
  const QString key = QString::number(answer->GetComboParams(QStringLiteral("SEM")).Key);
  // The multiple form puts "1{#}" before the key even though one semester is picked here: key 7
  // gives "1{#}7", or plain "7" for a single choice.
  AResult = AMulti ? QStringLiteral("1{#}") + key : key;
}

QString DidPickedQuotedCodes(const TDidPickedRows& ARows) {
  QStringList out;
  for (const TDidPickedRow& r : ARows) {
    // A copy, since replace() changes the string in place and the caller's rows must stay as they
    // are. Doubling the apostrophes keeps a code inside its SQL literal: A1 and B'2 give 'A1',
    // 'B''2'. No rows give an empty text, which cannot stand inside IN ().
    QString c = r.Code;
    out << u'\'' + c.replace(u'\'', QLatin1String("''")) + u'\'';
  }
  return out.join(QStringLiteral(", "));
}
