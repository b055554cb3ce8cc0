/*
 * Supplies the helpers with which the offer's windows are built and their codes turned into names.
 * The builders place the shell, pages and detail grids; the fillers load combos with code and name
 * pairs; the column setters give a grid parallel lists of keys and texts. The dictionaries deliver
 * their keys and names as separate CRLF texts, so these routines depend on both lists keeping the
 * same order and length. The remaining helpers read single cells or code lists from tables.
 */
#include "didactics/offer/taDidOfferCombos.h"

#include <QStringList>

#include "Components/controls/LigForm.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/controls/LigPlace.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigStringGrid.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/windows/DialogDictPickData.h"
#include "foundation/table/DbTable.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/PageControl.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Vector.h"

namespace {

// "1\r\n2\r\n" splits into "1", "2" and an empty end piece, which is dropped. Only that one piece
// goes: an empty line inside the text must stay, or keys and names would no longer match by index.
QStringList CrLfLines(const QString& ACrLf) {
  QStringList out = ACrLf.split(QStringLiteral("\r\n"));
  if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

}  // namespace

// Everything is placed from AWidth and AHeight: at 600 by 400 the bottom bar starts at 355 and the
// pages reach from 30 to 352. The caller gets the controls back in the shell and still has to add
// pages and connect the save button.
TDidEditorShell BuildDidEditor(TLigForm* AForm, const char* AName, int AWidth, int AHeight) {
  TDidEditorShell s;
  AForm->SetName(QString::fromLatin1(AName));
  AForm->BorderStyle = bsDialog;
  AForm->Position = poOwnerFormCenter;
  AForm->Font().SetName(QStringLiteral("Tahoma"));
  AForm->Font().SetHeight(-11);
  AForm->SetBounds(0, 0, AWidth, AHeight);
  s.Header = PlaceControl<TLigLabel>(AForm, AForm, "lHeader", 10, 8, AWidth - 20, 18);
  s.Bottom = PlaceControl<TLigPanel>(AForm, AForm, "pBottom", 0, AHeight - 45, AWidth, 45);
  s.Bottom->SetAlign(alBottom);
  s.Save = PlaceControl<TLigBitBtn>(AForm, s.Bottom, "btnSave", AWidth - 220, 6, 100, 31);
  s.Save->SetCaption(QStringLiteral("&Zapisz"));
  s.Save->SetHint(QStringLiteral("Ctrl+Enter"));
  s.Close = PlaceControl<TLigBitBtn>(AForm, s.Bottom, "btnClose", AWidth - 114, 6, 100, 31);
  s.Close->SetCaption(QStringLiteral("Z&amknij"));
  s.Close->SetHint(QStringLiteral("Esc"));
  s.Close->Cancel = true;
  s.Close->ModalResult = mrCancel;
  s.Pages = Make<TPageControl>(AForm);
  s.Pages->SetName(QStringLiteral("pcMain"));
  s.Pages->SetParent(AForm);
  s.Pages->SetBounds(4, 30, AWidth - 10, AHeight - 78);
  return s;
}

TTabSheet* AddDidEditorPage(TComponent* AOwner, TPageControl* APages, const char* AName, const char* ACaption) {
  auto* p = Make<TTabSheet>(AOwner);
  p->SetName(QString::fromLatin1(AName));
  p->SetPageControl(APages);
  p->SetCaption(QString::fromUtf8(ACaption));
  return p;
}

void AddDidSaveShortcut(TLigForm* AForm, TLigBitBtn* ASaveButton, std::function<void()> ASave) {
  auto* actions = Make<TActionList>(AForm);
  auto* save = Make<TAction>(actions);
  save->SetName(QStringLiteral("acSave"));
  save->ShortCut = TextToShortCut(QStringLiteral("Ctrl+Enter"));
  save->SetActionList(actions);
  // The shortcut does not pass through the button, so its enabled state has to be asked here;
  // otherwise Ctrl+Enter would save while the button is disabled.
  save->OnExecute = [ASaveButton, ASave](TObject*) {
    if (ASaveButton->Enabled()) ASave();
  };
}

void FillSemesterCombo(TLigComboBox* ACombo, bool AEmptyItem) {
  ACombo->Clear();
  if (AEmptyItem) ACombo->AddItem(QString(), QStringLiteral("0"));
  const auto dic = TPseudoDicLibrary::Instance().SemesterDictionary();
  const QStringList keys = CrLfLines(dic->IDs(WithZero, Actual));
  const QStringList names = CrLfLines(dic->Names(WithZero, Actual, false));
  // The dictionary is read with its zero entry; when the empty item already holds key "0", that
  // entry is skipped so that the key does not occur twice.
  for (qsizetype i = 0; i < keys.size(); ++i)
    if (!(AEmptyItem && keys[i] == QLatin1String("0"))) ACombo->AddItem(names.value(i), keys[i]);
  ACombo->SetDropDownCount(12);
  if (TASettings()) ACombo->SetSelectedKey(TASettings()->CurSem.trimmed());
}

// Entries are appended without clearing the combo first, so whatever the caller put there stays in
// front.
void FillDidUniversities(TLigComboBox* ACombo) {
  if (const auto dic = TPseudoDicLibrary::Instance().DidUnitsDictionary())
    for (const TDidUnitsEntry* e : *dic) {
      const TStudyVector& v = e->DidUnitVector;
      // A university's own node has neither faculty nor institute: (3,0,0) is taken with key 3,
      // while (3,2,0) is a faculty and is passed over.
      if (e->ID > 0 && v.FUniversity > 0 && v.FFaculty == 0 && v.FInstitute == 0)
        ACombo->AddItem(e->Name.trimmed(), QString::number(v.FUniversity));
    }
  ACombo->SetDropDownCount(12);
}

void FillDictionaryCombo(TLigComboBox* ACombo, const QString& ADicName, bool ACurrentOnly) {
  ACombo->Clear();
  const auto choices = ACurrentOnly
                           ? TDicLibrary::Instance().GetDictionary(ADicName)->Choices(WithoutZero, Actual, QString())
                           : LibraryDictionaryChoices(ADicName);
  for (const auto& [code, name] : choices) ACombo->AddItem(name.trimmed(), QString::number(code));
}

QString DidDicName(const QString& ADicName, int ACode, bool AShort) {
  const auto d = TDicLibrary::Instance().GetDictionary(ADicName);
  // The key is tested before the name is asked for, so a code unknown to the list shows as dashes.
  if (!d || !d->ContainsKey(ACode)) return QStringLiteral("- - -");
  return (AShort ? d->EntryShort(ACode) : d->EntryName(ACode)).trimmed();
}

void SetDictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const QString& ADicName, bool ASemesters) {
  QStringList keys, names;
  if (ASemesters) {
    const auto dic = TPseudoDicLibrary::Instance().SemesterDictionary();
    // All entries are taken, not just the current ones as in FillSemesterCombo, because rows of a
    // grid may still carry archival semesters.
    keys = CrLfLines(dic->IDs(WithZero, AllEntries));
    names = CrLfLines(dic->Names(WithZero, AllEntries, false));
  } else {
    const TDictTexts t = LibraryDictionaryTexts(ADicName);
    keys = CrLfLines(t.Codes);
    names = CrLfLines(t.Names);
  }
  // The names are passed twice because the grid takes a short and a long text for each key and
  // both are to be the same here.
  AGrid->SetColumnDataTypeDictionary(AColumn, keys.join(u'\n'), names.join(u'\n'), names.join(u'\n'),
                                     dcdShowPickListItems);
}

void VectorCascade(bool& APainting, TLigVectorCombo* AUnv, TLigVectorCombo* AFac, TLigVectorCombo* AMjr,
                   TLigVectorCombo* ASpc, TLigVectorCombo* ASpz, TVectorKeys& AKeys) {
  // The flag is put back to its former value, not simply cleared, so that a call made while the
  // window is already painting does not end that state early.
  const bool painting = APainting;
  APainting = true;
  TVectorCombos c;
  c.Unv = AUnv;
  c.Fac = AFac;
  c.Mjr = AMjr;
  c.Spc = ASpc;
  c.Spz = ASpz;
  TOOL_FacMjrSpcCombosChange(c, AKeys, false);
  APainting = painting;
}

void SetMajorLevelColumns(TLigGrid* AGrid) {
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  if (!majors) return;
  // Keys and texts are re-joined from CRLF to plain line feeds, the form in which the other column
  // setters here pass them too.
  const auto column = [AGrid](const char* AColumn, const QString& AKeys, const QString& AShown) {
    const QString shown = DictionaryText::Lines(AShown).join(u'\n');
    AGrid->SetColumnDataTypeDictionary(QString::fromLatin1(AColumn), DictionaryText::Lines(AKeys).join(u'\n'), shown, shown,
                                       dcdShowPickListItems);
  };
  column("UNV", majors->UnvIDs(WithoutZero, AllEntries), majors->UnvSimpleShortcuts(WithoutZero, AllEntries));
  column("FAC", majors->FacIDs(WithoutZero, AllEntries), majors->FacSimpleShortcuts(WithoutZero, AllEntries));
  column("MJR", majors->MjrIDs(WithoutZero, AllEntries), majors->MjrSimpleShortcuts(WithoutZero, AllEntries));
  column("SPC", majors->SpcIDs(WithoutZero, AllEntries), majors->SpcSimpleShortcuts(WithoutZero, AllEntries));
  column("SPZ", majors->SpzIDs(WithoutZero, AllEntries), majors->SpzSimpleShortcuts(WithoutZero, AllEntries));
}

// The short names of the didactic units by the value of one level: the
// universities (faculty 0), the faculties (institute 0), the institutes.
void SetDidUnitColumn(TLigGrid* AGrid, const QString& AColumn, int ALevel) {
  const auto dic = TPseudoDicLibrary::Instance().DidUnitsDictionary();
  if (!dic) return;
  QStringList keys, names;
  for (const TDidUnitsEntry* e : *dic) {
    if (e->ID <= 0) continue;
    const TStudyVector& v = e->DidUnitVector;
    // The vector (2,5,0) belongs to level 1 with value 5, and (2,5,7) to level 2 with value 7. The
    // column matches by this value alone, so when two units share it the first one in the
    // dictionary gives the name.
    const int value = ALevel == 0 ? v.FUniversity : ALevel == 1 ? v.FFaculty : v.FInstitute;
    const bool atLevel = ALevel == 0 ? v.FFaculty == 0 : ALevel == 1 ? v.FFaculty != 0 && v.FInstitute == 0
                                                                      : v.FInstitute != 0;
    if (!atLevel || keys.contains(QString::number(value))) continue;
    keys << QString::number(value);
    names << e->Short.trimmed();
  }
  AGrid->SetColumnDataTypeDictionary(AColumn, keys.join(u'\n'), names.join(u'\n'), names.join(u'\n'),
                                     dcdShowPickListItems);
}

QString DidTableCell(const TDbTable& ATable, int ARow, int ACol) {
  const QString v = ATable.GetCellView_SL(ARow, ACol).toString().trimmed();
  return v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? QString() : v;
}

// AField serves as the field read, the key and the sort order at once, which is why the value is
// always found in column 0.
QStringList DidReadCodes(const QString& ATable, const QString& AField, const QString& AWhere) {
  QStringList codes;
  TDbTable t(ATable, AField, AField, AWhere, AField);
  t.SetTableMode(tmSimple);
  if (t.ReadFromTable(QStringLiteral("Przygotowywanie danych")))
    for (int r = 0; r < t.Count(); ++r) codes << DidTableCell(t, r, 0);
  return codes;
}

TLigStringGrid* MakeDidDetailsGrid(TComponent* AOwner, TWinControl* AParent, const char* AName, int ALeft, int ATop,
                                   int AWidth, int AHeight, std::initializer_list<TDidDetailsColumn> AColumns) {
  auto* g = PlaceControl<TLigStringGrid>(AOwner, AParent, AName, ALeft, ATop, AWidth, AHeight);
  g->SetColCount(int(AColumns.size()));
  g->SetFixedCols(0);
  g->SetFixedRows(1);
  // Only the title row exists at first; whoever fills the grid has to raise the row count before
  // writing data.
  g->SetRowCount(1);
  int c = 0;
  for (const TDidDetailsColumn& col : AColumns) {
    g->SetCells(c, 0, QString::fromUtf8(col.Title));
    g->SetColWidths(c++, col.Width);
  }
  return g;
}
