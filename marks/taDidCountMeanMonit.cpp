/*
 * Collects the settings for computing means and returns them as one text, or "NULL" when the user
 * cancels. ReloadConfig fills the controls from the dictionaries, UpdateControls keeps their
 * enabling consistent, and Options turns their state into a TMeanOptions that MeanOptionString
 * writes out. The same controls can be stored as a named row of D_MEANSET and loaded back. Check
 * lists are tied to codes by position: a key list or map is filled along with the items, and
 * templates store one flag per position. GetMeanOptions and GetRegTimeAndPlcParams reach their
 * windows through hooks and treat a missing hook as a cancel.
 */
#include "marks/taDidCountMeanMonit.h"

#include <QFile>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/windows/WindowParts.h"
#include "didactics/students/taDidSemBatch.h"
#include "didactics/units/taDidText.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/Dialogs.h"
#include "shell/main/taMain.h"

namespace {

// Always the letters T and N, whatever the session's own characters for true and false are; those
// go only into the range field of MeanOptionString.
QString TN(bool AValue) { return AValue ? QStringLiteral("T") : QStringLiteral("N"); }

// "(a,b,c)", or empty for none.
QString InList(const QStringList& AItems) {
  // The items are joined without quotes, so they have to be plain codes.
  return AItems.isEmpty() ? QString() : u'(' + AItems.join(u',') + u')';
}

// Serves two purposes: the answer of a cancelled window, and TemplateKey's result when no template
// has the typed name.
const QString kNull = QStringLiteral("NULL");
const QString kTemplatePlaceholder = QStringLiteral("Wpisz lub wybierz nazwę szablonu z listy");

// The template names' combo: its placeholder while it is empty.
class TMeanTemplateCombo : public TLigComboBox {
public:
  using TLigComboBox::TLigComboBox;
  // Changes only what is painted. Text() stays empty, so the placeholder can't be saved as a
  // template's name.
  QString GetTextToPaint() const override {
    const QString t = TLigComboBox::GetTextToPaint();
    return t.isEmpty() && !Focused() ? kTemplatePlaceholder : t;
  }
};

struct TDicItem {
  QString Key, Name;
};

// The codes and names of a dictionary table without its zero entry, in the
// dictionary's order.
QList<TDicItem> ReadDicItems(const QString& ATables, const QString& AKey, const QString& AName, const QString& AWhere,
                             const QString& AOrder) {
  QList<TDicItem> out;
  TDbTable t(ATables, AKey + u',' + AName, AKey, AWhere, AOrder);
  // A failed read gives an empty list without a message, so for the callers it looks the same as
  // an empty dictionary.
  if (!t.SilientReadFromTable()) return out;
  // The result's columns carry no table alias: "V.CD" is selected, but the value is fetched as
  // "CD".
  const QString key = AKey.section(u'.', -1), name = AName.section(u'.', -1);
  for (int r = 0; r < t.Count(); ++r) out << TDicItem{t.GetField(r, key).trimmed(), t.GetField(r, name).trimmed()};
  return out;
}
// Works for the dictionary tables that have the CD, NME and IDX columns; a code of 0 is left out,
// so a caller that wants such an entry adds it itself.
QList<TDicItem> ReadDic(const QString& ATable) {
  return ReadDicItems(ATable, QStringLiteral("CD"), QStringLiteral("NME"), QStringLiteral("CD<>0"), QStringLiteral("IDX,CD"));
}

// Fills names and keys in one pass, so that index i means the same entry in both. CheckedKeys
// relies on this, and a list must not be refilled without its keys.
void FillList(TLigListBox* AList, const QList<TDicItem>& AItems, QStringList* AKeys) {
  AList->Items().Clear();
  if (AKeys) AKeys->clear();
  for (const TDicItem& i : AItems) {
    AList->Items().Add(i.Name);
    if (AKeys) *AKeys << i.Key;
  }
}

// One "T"/"N" per item in the list's order, joined by ",".
QString Flags(const TLigListBox* AList) {
  // With three items, the first and the last checked, this gives "T,N,T".
  QStringList f;
  for (int i = 0; i < AList->Count(); ++i) f << TN(AList->IsItemChecked(i));
  return f.join(u',');
}

// "T" checks item i, "N" unchecks it, anything else leaves it; items past
// the text keep their state.
void ApplyFlags(TLigListBox* AList, const QString& AFlags) {
  // The reverse of Flags. The flags hold no codes, so they fit the list only while its entries
  // keep the order they had when the flags were written. "N,T" on three items unchecks the first,
  // checks the second and leaves the third alone.
  const QStringList f = AFlags.split(u',');
  for (int i = 0; i < f.size() && i < AList->Count(); ++i) {
    const QString v = f[i].trimmed();
    if (v == QLatin1String("T")) AList->SetItemChecked(i, true);
    else if (v == QLatin1String("N")) AList->SetItemChecked(i, false);
  }
}

// The keys at the checked positions.
QStringList CheckedKeys(const TLigListBox* AList, const QStringList& AKeys) {
  // Keeps the list's order. A position beyond the keys gives an empty text, not an error.
  QStringList out;
  for (int i = 0; i < AList->Count(); ++i)
    if (AList->IsItemChecked(i)) out << AKeys.value(i);
  return out;
}

// An empty column and a lower-case "t" both count as false.
bool StartsTrue(const QString& AValue) { return AValue.trimmed().startsWith(u'T'); }

}  // namespace

QString MeanOptionString(const TMeanOptions& A, const QString& ATrue, const QString& AFalse) {
  // The range is a field with two parts of its own, split by "{$}": with "T" for true, didactic
  // semesters 3 and 4 give "T{$}(3,4)", and no checked semester gives "T{$}", which stands for all
  // of them.
  const QString range = (A.DidacticSemesters ? ATrue : AFalse) + QStringLiteral("{$}") + InList(A.Range);
  // The reader can tell the 18 fields apart by their position alone, so an unused one stays as an
  // empty text or "0" and is never left out. The file name comes first, but whether to save is
  // said again in the last field. Weighting is "2" by credit points and "1" without.
  const QStringList fields = {
      A.SaveElements ? A.ElementsFile : QString(),
      TN(A.UseFrame),
      QString::number(A.MeanPosition),
      QString::number(A.ScaleID),
      A.Semester.trimmed().isEmpty() ? QStringLiteral("0") : A.Semester.trimmed(),
      range,
      InList(A.SemStatuses),
      InList(A.SemEndStatuses),
      TN(A.RewrittenCourses),
      TN(A.RepeatedCourses),
      TN(A.OverFrameCourses),
      A.FormSelection ? InList(A.Forms) : QString(),
      QString::number(A.MarkKind),
      QString::number(A.MarkNo),
      A.CPWeighted ? QStringLiteral("2") : QStringLiteral("1"),
      TN(A.SkipWhenNoMark),
      TN(A.OneMarkMean),
      TN(A.SaveElements),
  };
  return fields.join(QStringLiteral("{#}"));
}

// ---------------------------------------------------------------- window

void TfrmDidCountMeanMonit::AfterConstruction() {
  TLigForm::AfterConstruction();
  BatchDialogSetUp(this, "frmDidCountMeanMonit", QStringLiteral("Dydaktyka: obliczanie średnich - opcje"), 790, 670);
  BatchDialogButtons(this, bbOK, "bbOK", bbCancel, "bbCancel");
  // OKClick alone closes the window with mrOk, after it has checked the semester and asked for the
  // file.
  bbOK->ModalResult = mrNone;
  bbOK->OnClick = [this](TObject*) { OKClick(); };
  TLigPanel* main = BatchDialogMain(this);
  BatchDialogHeader(this, main, QStringLiteral("Dydaktyka: Obliczanie średnich"));
  const auto group = [this, main](const char* AName, const QString& ACaption, int ALeft, int ATop, int AWidth,
                                  int AHeight) {
    return SemBatchPut<TLigGroupBox>(this, main, AName, ALeft, ATop, AWidth, AHeight, ACaption);
  };
  const auto label = [this](TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth, const QString& AText) {
    return SemBatchPut<TLigLabel>(this, AParent, AName, ALeft, ATop, AWidth, 16, AText);
  };
  const auto checkList = [this](TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth, int AHeight) {
    auto* l = SemBatchPut<TLigListBox>(this, AParent, AName, ALeft, ATop, AWidth, AHeight);
    l->SetCheckBoxes(true);
    return l;
  };
  const auto box = [this](TWinControl* AParent, const char* AName, int ATop, const QString& ACaption) {
    return SemBatchPut<TLigCheckBox>(this, AParent, AName, 12, ATop, 340, 19, ACaption);
  };
  const auto combo = [this](TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth) {
    auto* c = SemBatchPut<TLigComboBox>(this, AParent, AName, ALeft, ATop, AWidth, 22);
    c->SetEnableCaption(false);
    c->SetCtX(0);
    c->SetCtWidth(AWidth);
    c->SetWidth(AWidth);
    c->NotNull = false;
    return c;
  };

  // The range of marks.
  TLigGroupBox* range = group("gbRange", QStringLiteral("Zakres ocen"), 8, 30, 380, 370);
  label(range, "lRangeBy", 12, 20, 200, QStringLiteral("Zakres wg :"));
  orbSemDid = SemBatchPut<TLigRadioButton>(this, range, "orbSemDid", 12, 40, 180, 19,
                                           QStringLiteral("semestrów dydaktycznych * :"));
  orbSemNo = SemBatchPut<TLigRadioButton>(this, range, "orbSemNo", 196, 40, 176, 19,
                                          QStringLiteral("semestrów nauczania * :"));
  olbSemCDs = checkList(range, "olbSemCDs", 12, 62, 176, 160);
  olbSemNos = checkList(range, "olbSemNos", 196, 62, 172, 160);
  // The number is not stored anywhere: Options gets it back as the position plus 1, so these items
  // must stay in order from 1.
  for (int i = 1; i <= 10; ++i) olbSemNos->Items().Add(QStringLiteral("semestr %1").arg(i));
  // Chosen before the click handlers are put in below, because UpdateControls reads combos and
  // lists that don't exist yet at this point.
  orbSemDid->SetChecked(true);
  label(range, "lStatuses", 12, 230, 300, QStringLiteral("Uwzględnij semestry  o statusie:"));
  label(range, "lSemStatus", 12, 250, 170, QStringLiteral("semestru * :"));
  label(range, "lSemEndStatus", 196, 250, 170, QStringLiteral("końca semestru * :"));
  olbSemStatus = checkList(range, "olbSemStatus", 12, 268, 176, 92);
  olbSemEndStatus = checkList(range, "olbSemEndStatus", 196, 268, 172, 92);
  for (TLigRadioButton* r : {orbSemDid, orbSemNo}) r->OnClick = [this](TObject*) { UpdateControls(); };

  // The courses.
  TLigGroupBox* courses = group("gbCourses", QStringLiteral("Kursy"), 396, 30, 380, 168);
  ocbUseFrame = box(courses, "ocbUseFrame", 20, QStringLiteral("Użyj ramówki"));
  ocbRewriteCrs = box(courses, "ocbRewriteCrs", 42, QStringLiteral("Uwzględniaj kursy przepisane"));
  ocbRepeatCrs = box(courses, "ocbRepeatCrs", 64, QStringLiteral("Uwzględniaj kursy powtórkowe"));
  chbSkipWhenNoMark = box(courses, "chbSkipWhenNoMark", 86, QStringLiteral("Nie licz średniej gdy choć jeden"));
  label(courses, "lSkipWhenNoMark", 32, 105, 300, QStringLiteral("kurs nie ma oceny"));
  // Checked means that these courses do count, in spite of the control's name; it goes out as
  // OverFrameCourses.
  cbSkipOverFrame = box(courses, "cbSkipOverFrame", 124, QStringLiteral("Uwzględniaj kursy ponadprogram."));
  cbSkipOverFrame->SetChecked(true);
  cbOneMarkMean = box(courses, "cbOneMarkMean", 146, QStringLiteral("Jedna ocena z kursu (średnia)"));

  // The marks.
  TLigGroupBox* marks = group("gbMarks", QStringLiteral("Oceny"), 396, 204, 380, 152);
  label(marks, "lMarkKind", 12, 24, 110, QStringLiteral("Rodzaj ocen :"));
  ocbMarkKind = combo(marks, "ocbMarkKind", 120, 20, 240);
  // The keys, not the captions, go into the option text and the templates. A caption can be
  // reworded, but a changed key would alter the meaning of stored templates.
  ocbMarkKind->AddItem(QStringLiteral("zaliczenia i egzaminy"), QStringLiteral("1"));
  ocbMarkKind->AddItem(QStringLiteral("tylko egzaminy"), QStringLiteral("2"));
  ocbMarkKind->AddItem(QStringLiteral("egzamin, a gdy nie ma egzaminu - zaliczenie"), QStringLiteral("3"));
  label(marks, "lMarkNo", 12, 52, 110, QStringLiteral("Numer oceny :"));
  ocbMarkNo = combo(marks, "ocbMarkNo", 120, 48, 240);
  // As with the kinds of marks, the keys 1 to 4 are what is sent and stored.
  ocbMarkNo->AddItem(QStringLiteral("wszystkie oceny, łącznie z niedostatecznymi"), QStringLiteral("1"));
  ocbMarkNo->AddItem(QStringLiteral("tylko pierwsza ocena"), QStringLiteral("2"));
  ocbMarkNo->AddItem(QStringLiteral("tylko ostatnia ocena"), QStringLiteral("3"));
  ocbMarkNo->AddItem(QStringLiteral("tylko ostatnia ocena - jeśli pozytywna"), QStringLiteral("4"));
  label(marks, "lWeight", 12, 78, 110, QStringLiteral("Ważenie ocen :"));
  auto* weights = SemBatchPut<TLigPanel>(this, marks, "pWeights", 116, 74, 250, 44);
  weights->BevelOuter = bvNone;
  orbNoWeight = SemBatchPut<TLigRadioButton>(this, weights, "orbNoWeight", 4, 2, 244, 19,
                                             QStringLiteral("bez ważenia ocen (wartość ze słownika)"));
  orbCPWeight = SemBatchPut<TLigRadioButton>(this, weights, "orbCPWeight", 4, 22, 244, 19,
                                             QStringLiteral("oceny ważone wg punktów kredytowych"));
  orbNoWeight->SetChecked(true);
  label(marks, "lScale", 12, 126, 110, QStringLiteral("Skala progowania :"));
  ocbScaleId = combo(marks, "ocbScaleId", 120, 122, 240);

  // Where the mean goes.
  TLigGroupBox* dest = group("gbDest", QStringLiteral("Przeznaczenie"), 396, 362, 380, 80);
  label(dest, "lMeanNo", 12, 24, 110, QStringLiteral("Nr średniej :"));
  ocbMeanNo = combo(dest, "ocbMeanNo", 120, 20, 240);
  label(dest, "lSem", 12, 52, 110, QStringLiteral("Semestr :"));
  ocbSem = combo(dest, "ocbSem", 120, 48, 240);
  // The mean decides whether a semester is needed, and the semester whether OK is enabled, so both
  // changes lead to the same method.
  ocbMeanNo->OnChange = [this](TObject*) { UpdateControls(); };
  ocbSem->OnChange = [this](TObject*) { UpdateControls(); };

  // The forms, the components, the templates.
  TLigGroupBox* forms = group("gbForms", QStringLiteral("Formy"), 8, 406, 380, 116);
  cbEnableCourseFormSelect = box(forms, "cbEnableCourseFormSelect", 20, QStringLiteral("Tylko wybrane formy kursów :"));
  lbCourseForms = checkList(forms, "lbCourseForms", 12, 42, 356, 64);
  cbEnableCourseFormSelect->OnClick = [this](TObject*) { UpdateControls(); };
  TLigGroupBox* options = group("gbOptions", QStringLiteral("Opcje"), 396, 448, 380, 44);
  cbSaveMeanElements = box(options, "cbSaveMeanElements", 18, QStringLiteral("Zapisz składowe obliczeń "));
  TLigGroupBox* templates = group("gbTemplates", QStringLiteral("Szablony obliczania średnich"), 8, 528, 768, 50);
  cbMeanTemplateName = MakeChild<TMeanTemplateCombo>(this, templates, "cbMeanTemplateName");
  cbMeanTemplateName->SetBounds(12, 20, 480, 22);
  cbMeanTemplateName->SetEnableCaption(false);
  cbMeanTemplateName->SetCtX(0);
  cbMeanTemplateName->SetCtWidth(480);
  cbMeanTemplateName->SetWidth(480);
  // An editable combo, since a new template is made by typing a name that isn't in the list.
  cbMeanTemplateName->SetStyle(csDropDown);
  cbMeanTemplateName->SetMaxLength(100);
  cbMeanTemplateName->NotNull = false;
  cbMeanTemplateName->SetHint(kTemplatePlaceholder);
  const auto templateButton = [this, templates](const char* AName, int ALeft, const QString& ACaption, const QString& AHint) {
    auto* b = SemBatchPut<TLigBitBtn>(this, templates, AName, ALeft, 16, 84, 28, ACaption);
    b->SetHint(AHint);
    return b;
  };
  bbSaveMeanTemplate = templateButton("bbSaveMeanTemplate", 502, QStringLiteral("Zapisz"), QStringLiteral("Zapisz szablon"));
  bbLoadMeanTemplate = templateButton("bbLoadMeanTemplate", 590, QStringLiteral("Wczytaj"), QStringLiteral("Wczytaj szablon"));
  bbDeleteMeanTemplate = templateButton("bbDeleteMeanTemplate", 678, QStringLiteral("Usuń"), QStringLiteral("Usuń szablon"));
  bbSaveMeanTemplate->OnClick = [this](TObject*) { SaveTemplate(); };
  bbLoadMeanTemplate->OnClick = [this](TObject*) { LoadTemplate(); };
  bbDeleteMeanTemplate->OnClick = [this](TObject*) { DeleteTemplate(); };
  SemBatchPut<TLigLabel>(this, main, "lAllNote", 8, 584, 500, 16,
                         QStringLiteral("* - jeśli nie wybrano żadnego elementu - uwzględniane są wszystkie"));
  // Stays at the end: it fills and reads controls from all the groups above.
  ReloadConfig();
}

// Runs at construction and again after a template is saved or deleted. The combos and most lists
// are filled anew, so choices made in them are not kept, while the check boxes and radio buttons
// stay as they are.
void TfrmDidCountMeanMonit::ReloadConfig() {
  cbMeanTemplateName->Clear();
  for (const TDicItem& t : ReadDicItems(QStringLiteral("D_MEANSET"), QStringLiteral("ID"), QStringLiteral("NAME"), QString(),
                                        QString()))
    cbMeanTemplateName->AddItem(t.Name, t.Key);
  cbMeanTemplateName->SetDropDownCount(12);
  // No template is chosen at first, and after a save or delete the name has to be picked again.
  cbMeanTemplateName->SetItemIndex(-1);

  ocbSem->Clear();
  FillBatchSemesterCombo(ocbSem, false);
  // The means: a configurable dictionary, its entries as they are stored.
  ocbMeanNo->Clear();
  // Options sends the mean's position in this order, while templates store its code, so a template
  // finds its mean even after the dictionary has been reordered.
  const QList<TDicItem> means = ReadDicItems(
      QStringLiteral("G_DIC_VALUES V JOIN G_DICTIONARIES D ON D.ID = V.GDICTIONARIES_ID"), QStringLiteral("V.CD"),
      QStringLiteral("V.NME"), QStringLiteral("D.NAME = 'DIC_MEAN' AND V.CD<>0"), QStringLiteral("V.IDX,V.CD"));
  for (const TDicItem& m : means) ocbMeanNo->AddItem(m.Name, m.Key);
  // Between 1 and 12 lines: no means give 1, five give 5, twenty give 12.
  ocbMeanNo->SetDropDownCount(std::max(1, std::min<int>(12, int(means.size()))));
  if (!means.isEmpty()) ocbMeanNo->SetItemIndex(0);

  lbCourseForms->Items().Clear();
  // Emptied along with the list, or positions left from a longer dictionary would still map to old
  // codes.
  courseFormsMap.clear();
  const QList<TDicItem> forms = ReadDic(QStringLiteral("DIC_CRSFRM"));
  for (int i = 0; i < forms.size(); ++i) {
    lbCourseForms->Items().Add(forms[i].Name);
    // From the item's position to its form code. Options looks up the checked positions here.
    courseFormsMap[i] = forms[i].Key.toInt();
  }
  const auto sems = TPseudoDicLibrary::Instance().SemesterDictionary();
  // Two separate texts with an entry per line. They are asked for with the same filters, so that
  // line i of the names belongs to line i of the codes.
  QString names = sems->Names(WithoutZero, AllEntries, false), ids = sems->IDs(WithoutZero, AllEntries);
  // Both texts are brought to a single kind of line end first; otherwise a "\r" would stay on the
  // codes and get into the range.
  names.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  ids.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QStringList semNames = names.split(u'\n', Qt::SkipEmptyParts);
  slSem_KEYS = ids.split(u'\n', Qt::SkipEmptyParts);
  olbSemCDs->Items().Clear();
  // The codes lead: the list has as many items as there are codes, and one without a name shows
  // its code.
  for (int i = 0; i < slSem_KEYS.size(); ++i) olbSemCDs->Items().Add(semNames.value(i, slSem_KEYS[i]));
  FillList(olbSemStatus, ReadDic(QStringLiteral("DIC_SEMSTATUS")), &FStatusKeys);
  FillList(olbSemEndStatus, ReadDic(QStringLiteral("DIC_SEMENDSTATUS")), &FEndStatusKeys);
  ocbScaleId->Clear();
  // Added by hand because ReadDic leaves out code 0. It comes first, so it is also the choice set
  // at the end of this method.
  ocbScaleId->AddItem(QStringLiteral("Bez skalowania"), QStringLiteral("0"));
  for (const TDicItem& s : ReadDic(QStringLiteral("DIC_SCALES"))) ocbScaleId->AddItem(s.Name, s.Key);
  UpdateControls();
  // These three don't take part in UpdateControls, so they can be set after it.
  for (TLigComboBox* c : {ocbScaleId, ocbMarkKind, ocbMarkNo}) c->SetItemIndex(0);
}

void TfrmDidCountMeanMonit::UpdateControls() {
  bool isNumber = false;
  const int mean = ocbMeanNo->SelectedKey().trimmed().toInt(&isNumber);
  // Mean codes below 6 are kept for a semester and need one: 5 enables the combo, 6 disables it. A
  // key that isn't a number, or no chosen mean, disables it as well.
  ocbSem->SetEnabled(ocbMeanNo->ItemIndex() >= 0 && isNumber && mean < 6);
  lbCourseForms->SetEnabled(cbEnableCourseFormSelect->Checked());
  // Of the two range lists only the chosen button's is enabled; the other keeps its checks but
  // Options ignores them.
  olbSemCDs->SetEnabled(orbSemDid->Checked());
  olbSemNos->SetEnabled(orbSemNo->Checked());
  // OK is blocked in one case only: the mean needs a semester and none is chosen. It depends on
  // the enabling set above, so it has to come after it.
  bbOK->SetEnabled(!ocbSem->Enabled() || ocbSem->ItemIndex() >= 0);
}

void TfrmDidCountMeanMonit::OKClick() {
  // Worked out afresh, so that the click is judged by the present state of the combos and not by
  // the last event.
  UpdateControls();
  if (!bbOK->Enabled()) return;
  if (cbSaveMeanElements->Checked()) {
    TSaveDialog d(this);
    d.DefaultExt = QStringLiteral("txt");
    d.Filter = QStringLiteral("Dokument tekstowy (*.txt)|*.txt|Wszystkie pliki (*.*)|*.*");
    // Starts from the file chosen earlier, when there is one.
    d.FileName = ElementsFile;
    // Tells a cancelled dialog from a refused overwrite. A "no" to replacing the file opens the
    // dialog again, while a cancel leaves this false and ends the loop.
    bool chosen = false;
    // The dialog asks before a file is overwritten.
    while ((chosen = d.Execute()) && QFile::exists(d.FileName) &&
           !MsgQuestion(QStringLiteral("Plik <b>%1</b> już istnieje.||Czy zastąpić go?").arg(d.FileName))) {
    }
    // Giving up the file gives up only the saving of elements: the box is unchecked and the window
    // still closes with OK.
    if (!chosen || d.FileName.trimmed().isEmpty()) cbSaveMeanElements->SetChecked(false);
    else ElementsFile = d.FileName;
  }
  // Keeps ElementsFile in step with the box, so no name remains once saving is off.
  if (!cbSaveMeanElements->Checked()) ElementsFile.clear();
  SetModalResult(mrOk);
}

// Reads the controls and changes nothing, so it can be called while the window is open or after it
// has closed, as long as the form exists.
TMeanOptions TfrmDidCountMeanMonit::Options() const {
  TMeanOptions o;
  o.SaveElements = cbSaveMeanElements->Checked();
  o.ElementsFile = o.SaveElements ? ElementsFile : QString();
  o.UseFrame = ocbUseFrame->Checked();
  // Counts from 1: the first mean gives 1, and no choice gives 0.
  o.MeanPosition = ocbMeanNo->ItemIndex() + 1;
  o.ScaleID = ocbScaleId->SelectedKey().trimmed().toInt();
  // A disabled combo can still show a semester from before the mean was changed; "0" is sent then,
  // not that leftover.
  o.Semester = ocbSem->Enabled() && ocbSem->ItemIndex() >= 0 ? ocbSem->SelectedKey().trimmed() : QStringLiteral("0");
  o.DidacticSemesters = orbSemDid->Checked();
  if (o.DidacticSemesters) {
    // The codes of the checked semesters, while the other branch sends plain numbers: the third
    // item of olbSemNos gives "3".
    o.Range = CheckedKeys(olbSemCDs, slSem_KEYS);
  } else {
    for (int i = 0; i < olbSemNos->Count(); ++i)
      if (olbSemNos->IsItemChecked(i)) o.Range << QString::number(i + 1);
  }
  o.SemStatuses = CheckedKeys(olbSemStatus, FStatusKeys);
  o.SemEndStatuses = CheckedKeys(olbSemEndStatus, FEndStatusKeys);
  o.RewrittenCourses = ocbRewriteCrs->Checked();
  o.RepeatedCourses = ocbRepeatCrs->Checked();
  o.OverFrameCourses = cbSkipOverFrame->Checked();
  o.FormSelection = cbEnableCourseFormSelect->Checked();
  // Collected even when the form selection is off; MeanOptionString leaves them out in that case.
  // A position missing from the map gives 0.
  for (int i = 0; i < lbCourseForms->Count(); ++i)
    if (lbCourseForms->IsItemChecked(i)) o.Forms << QString::number(courseFormsMap.count(i) ? courseFormsMap.at(i) : 0);
  o.MarkKind = ocbMarkKind->SelectedKey().trimmed().toInt();
  o.MarkNo = ocbMarkNo->SelectedKey().trimmed().toInt();
  o.CPWeighted = orbCPWeight->Checked();
  o.SkipWhenNoMark = chbSkipWhenNoMark->Checked();
  o.OneMarkMean = cbOneMarkMean->Checked();
  return o;
}

QString TfrmDidCountMeanMonit::OptionString() const {
  // The session's characters for true and false are passed in, which keeps MeanOptionString itself
  // independent of the connection.
  return MeanOptionString(Options(), AP::Session().CharTrue(), AP::Session().CharFalse());
}

// Finds a template by the text in the combo, not by its chosen index, since the name may have been
// typed. Case and outer spaces don't matter: " standard " finds "Standard". The first match wins,
// and its ID is taken from the same position in KeyItems.
QString TfrmDidCountMeanMonit::TemplateKey() const {
  const QString name = cbMeanTemplateName->Text().trimmed();
  if (name.isEmpty()) return kNull;
  for (int i = 0; i < cbMeanTemplateName->Items().Count(); ++i)
    if (cbMeanTemplateName->Items().Get(i).trimmed().compare(name, Qt::CaseInsensitive) == 0)
      return cbMeanTemplateName->KeyItems().Get(i).trimmed();
  return kNull;
}

// Stores the current controls under the typed name: a known name overwrites its template, a new
// one adds a row. False means that nothing was stored and the user has been told.
bool TfrmDidCountMeanMonit::SaveTemplate() {
  const QString name = cbMeanTemplateName->Text().trimmed();
  if (name.isEmpty()) {
    MsgWarning(QStringLiteral("Błąd zapisu. Podaj nazwę szablonu."));
    return false;
  }
  TUpdateInsertSQL u;
  u.Put(QStringLiteral("NAME"), name);
  // Stored by code, not by position. A combo without a choice gives an empty key, which is stored
  // as 0.
  u.Put(QStringLiteral("MEAN_NO"), ocbMeanNo->SelectedKey().trimmed().toInt());
  u.Put(QStringLiteral("SEM_CD"), ocbSem->SelectedKey().trimmed().toInt());
  // LoadTemplate has the same pairs of column and box, and a new box must be added to both or it
  // won't survive a save and a load.
  const std::pair<const char*, TLigCheckBox*> boxes[] = {
      {"SAVE_MEAN_ELEMENTS", cbSaveMeanElements}, {"USE_FRAME", ocbUseFrame},
      {"REWRITED_COURSES", ocbRewriteCrs},        {"REPEATED_COURSES", ocbRepeatCrs},
      {"OVERFRAME_COURSES", cbSkipOverFrame},     {"SKIP_WHEN_NO_MARK", chbSkipWhenNoMark},
      {"ONE_MARK_FROM_COURSE", cbOneMarkMean}};
  for (const auto& [column, box] : boxes) u.Put(QString::fromLatin1(column), TN(box->Checked()));
  // Only the chosen range is kept: the other would be loaded over it.
  const auto flagsOrNull = [&u](const char* AColumn, bool AKept, const TLigListBox* AList) {
    if (AKept) u.Put(QString::fromLatin1(AColumn), Flags(AList));
    else u.PutNull(QString::fromLatin1(AColumn));
  };
  flagsOrNull("SEM_DID_RANGE", orbSemDid->Checked(), olbSemCDs);
  flagsOrNull("SEM_NO_RANGE", orbSemNo->Checked(), olbSemNos);
  u.Put(QStringLiteral("SEM_STATUS_CDS"), Flags(olbSemStatus));
  u.Put(QStringLiteral("SEM_END_STATUS_CDS"), Flags(olbSemEndStatus));
  // The box has no column of its own. LoadTemplate checks it when this column holds flags, so
  // "N,N" brings it back checked with no form chosen, and NULL brings it back unchecked.
  flagsOrNull("CRS_FORMS", cbEnableCourseFormSelect->Checked(), lbCourseForms);
  u.Put(QStringLiteral("MARK_KIND"), ocbMarkKind->SelectedKey().trimmed().toInt());
  u.Put(QStringLiteral("MARK_NO"), ocbMarkNo->SelectedKey().trimmed().toInt());
  // Put as a bool and not through TN, so LoadTemplate reads it with Char2Bool and not with
  // StartsTrue.
  u.Put(QStringLiteral("WEIGHTED_MARKS"), orbCPWeight->Checked());
  u.Put(QStringLiteral("SCALE_ID"), ocbScaleId->SelectedKey().trimmed().toInt());
  // An update that matches no row counts as a failure, for instance when the template was deleted
  // after the list had been filled.
  const QString key = TemplateKey();
  const bool ok = key == kNull ? u.Insert(QStringLiteral("D_MEANSET"), tfNoFooter, false)
                               : u.UpdateCount(QStringLiteral("D_MEANSET"), QStringLiteral("ID=") + DidQuoted(key)) > 0;
  if (!ok) {
    MsgError(QStringLiteral("Nie powiodła się zmiana zawartości rekordu !"));
    return false;
  }
  // Needed so that a new name, with its ID, can be found by TemplateKey.
  ReloadConfig();
  return true;
}

// Puts a stored template back into the controls. It returns false before touching them when the
// name is unknown or the row can't be read.
bool TfrmDidCountMeanMonit::LoadTemplate() {
  const QString key = TemplateKey();
  if (key == kNull) {
    MsgWarning(QStringLiteral("Przed wczytaniem wpisz lub wybierz nazwę szablonu z listy !"));
    return false;
  }
  TDbTable t(QStringLiteral("D_MEANSET"),
             QStringLiteral("ID,NAME,DUNV,DFAC,DINS,MEAN_NO,SEM_CD,SAVE_MEAN_ELEMENTS,USE_FRAME,REWRITED_COURSES,"
                            "REPEATED_COURSES,OVERFRAME_COURSES,SKIP_WHEN_NO_MARK,ONE_MARK_FROM_COURSE,SEM_DID_RANGE,"
                            "SEM_NO_RANGE,SEM_STATUS_CDS,SEM_END_STATUS_CDS,CRS_FORMS,MARK_KIND,MARK_NO,WEIGHTED_MARKS,"
                            "SCALE_ID"),
             QStringLiteral("ID"), QStringLiteral("ID=") + DidQuoted(key), QString());
  if (!t.ReadFromTable() || t.Count() == 0) return false;
  // A NULL column comes out as an empty text, so the tests below need to handle just one kind of
  // missing value.
  const auto field = [&t](const char* AName) {
    const QString v = t.GetField(0, QString::fromLatin1(AName)).trimmed();
    return IsNULL(v) ? QString() : v;
  };
  cbMeanTemplateName->SelectItemByKey(key);
  // Shows the name as it is stored, in place of what the user typed in another case.
  cbMeanTemplateName->SetText(field("NAME"));
  const std::pair<const char*, TLigComboBox*> combos[] = {
      {"MEAN_NO", ocbMeanNo}, {"SEM_CD", ocbSem}, {"MARK_KIND", ocbMarkKind}, {"MARK_NO", ocbMarkNo}, {"SCALE_ID", ocbScaleId}};
  // An empty column becomes 0, which for the scale is the "Bez skalowania" item.
  for (const auto& [column, combo] : combos) combo->SelectItemByKey(field(column).toInt());
  const std::pair<const char*, TLigCheckBox*> boxes[] = {
      {"SAVE_MEAN_ELEMENTS", cbSaveMeanElements}, {"USE_FRAME", ocbUseFrame},
      {"REWRITED_COURSES", ocbRewriteCrs},        {"REPEATED_COURSES", ocbRepeatCrs},
      {"OVERFRAME_COURSES", cbSkipOverFrame},     {"SKIP_WHEN_NO_MARK", chbSkipWhenNoMark},
      {"ONE_MARK_FROM_COURSE", cbOneMarkMean}};
  for (const auto& [column, box] : boxes) box->SetChecked(StartsTrue(field(column)));
  // SaveTemplate fills just one of the two range columns, and the filled one says which button to
  // choose. If both held flags, the semester numbers would win, as they are applied last.
  if (const QString f = field("SEM_DID_RANGE"); !f.isEmpty()) {
    orbSemDid->SetChecked(true);
    ApplyFlags(olbSemCDs, f);
  }
  if (const QString f = field("SEM_NO_RANGE"); !f.isEmpty()) {
    orbSemNo->SetChecked(true);
    ApplyFlags(olbSemNos, f);
  }
  // An empty status column leaves the present checks alone instead of clearing them.
  if (const QString f = field("SEM_STATUS_CDS"); !f.isEmpty()) ApplyFlags(olbSemStatus, f);
  if (const QString f = field("SEM_END_STATUS_CDS"); !f.isEmpty()) ApplyFlags(olbSemEndStatus, f);
  const QString forms = field("CRS_FORMS");
  // Set in both cases, so that a template without forms also turns off a selection left from
  // before.
  cbEnableCourseFormSelect->SetChecked(!forms.isEmpty());
  if (!forms.isEmpty()) ApplyFlags(lbCourseForms, forms);
  const bool weighted = Char2Bool(field("WEIGHTED_MARKS"));
  (weighted ? orbCPWeight : orbNoWeight)->SetChecked(true);
  // The loaded mean, range and form choices decide what is enabled, including OK, so this has to
  // follow all of them.
  UpdateControls();
  return true;
}

// Works by the name in the combo, like loading. The list is read again only after a successful
// delete; otherwise the controls stay as they were.
bool TfrmDidCountMeanMonit::DeleteTemplate() {
  const QString key = TemplateKey();
  if (key == kNull) {
    MsgWarning(QStringLiteral("Przed usunięciem wpisz lub wybierz nazwę szablonu z listy !"));
    return false;
  }
  if (!SQL::Delete(QStringLiteral("D_MEANSET"), QStringLiteral("ID=") + DidQuoted(key))) return false;
  ReloadConfig();
  return true;
}

QString ShowMeanOptions() {
  TFreeOnExit<TfrmDidCountMeanMonit> guard(Make<TfrmDidCountMeanMonit>(MainWindow()));
  if (guard.Form->ShowModal() != mrOk) return kNull;
  // The text is built from the controls, so it must be made while guard still holds the form.
  return guard.Form->OptionString();
}

// Goes through the hook and not straight to ShowMeanOptions, so another function can answer in
// place of the window. Without a hook the answer is the same as for a cancel.
QString GetMeanOptions() { return MeanOptionsWindowHook ? MeanOptionsWindowHook() : QStringLiteral("NULL"); }

// True only when the window was accepted. Both texts are cleared before the call, so the caller's
// old values can't pass for an answer, and again after a refusal, in case the hook had already
// written to them.
bool GetRegTimeAndPlcParams(QString& AFlag, QString& AParams) {
  AFlag.clear();
  AParams.clear();
  if (!RegTimeAndPlcWindowHook || !RegTimeAndPlcWindowHook(AFlag, AParams)) {
    AFlag.clear();
    AParams.clear();
    return false;
  }
  return true;
}
