// The printout header of the report window: collecting the prompt tags
// between VARIABLES and /VARIABLES, the parameter window built of their
// frames, storing the answers in the variable store, the pick lists and
// the domain parameter windows.

#include <QRegularExpression>
#include <algorithm>
#include <map>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigMemo.h"
#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "platform/ui/PageControl.h"
#include "printouts/engine/MainScript.h"
#include "printouts/engine/ScriptParser.h"
#include "printouts/engine/VariableCUBE.h"
#include "Components/controls/Picklists.h"
#include "printouts/windows/taReports.h"
#include "shell/tools/taSelectRows.h"

namespace {

// Gathers the prompt tags between VARIABLES and /VARIABLES, asks the user for their values and
// puts the answers into the variable store. ExecuteHeaderTag queues each tag's name and parameters
// in two parallel lists, and the closing tag works through them: pick lists first, then one window
// with the value prompts, then the registered domain windows. For the value prompts
// BuildMonitFrames makes a frame per tag, and StoreMonitValues reads the frames back while the
// window still exists. PrintingCanceled is the shared stop flag, which ExecuteHeaderTag passes on
// to the script. The map here holds the domain windows by upper-case tag; being a function static,
// it is created at first use, so registering does not depend on static initialisation order.
std::map<QString, TMonitWindowFactory>& MonitWindows() {
  static std::map<QString, TMonitWindowFactory> windows;
  return windows;
}

// The prompts that share the one parameter window. A tag added here also needs its branch in
// BuildMonitFrames, whose last branch takes whatever is neither MONIT_VALUE nor MONIT_LIST for a
// date range.
const QString ValuePrompts[] = {QStringLiteral("MONIT_LIST"), QStringLiteral("MONIT_VALUE"),
                                QStringLiteral("MONIT_DATE_RANGE")};

bool IsValuePrompt(const QString& ATag) { return std::find(std::begin(ValuePrompts), std::end(ValuePrompts), ATag) != std::end(ValuePrompts); }

}  // namespace

// A column or table name as MONIT_LIST puts it into its SELECT: letters,
// digits, "_" and "$", with at most one "." after an alias.
bool IsIdentifier(const QString& AName) {
  // Anchored at both ends, so the whole text has to be a name: "T.NAME" matches, while "A.B.C",
  // "1A", "COUNT(*)" and an empty text do not.
  static const QRegularExpression ident(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)?$"));
  return ident.match(AName).hasMatch();
}

namespace {

// Blanks are not tolerated around the items, so callers strip them first with NoBlanks. An empty
// item, as in "A,,B", fails the whole list.
bool IsIdentifierList(const QString& AList) {
  const QStringList items = AList.split(u',');
  return !AList.isEmpty() && std::all_of(items.begin(), items.end(), [](const QString& I) { return IsIdentifier(I); });
}

}  // namespace

// Accepts what may follow ORDER BY as plain columns: "NAME DESC, T.CD" passes, while "NAME DESC
// NULLS LAST" or a function call does not. Unlike IsIdentifierList it allows blanks around the
// items. An empty text is refused too, because split gives one empty item that does not match.
bool IsSortList(const QString& AList) {
  static const QRegularExpression item(
      QStringLiteral("^\\s*[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)?(\\s+(ASC|DESC))?\\s*$"),
      QRegularExpression::CaseInsensitiveOption);
  const QStringList items = AList.split(u',');
  return std::all_of(items.begin(), items.end(), [](const QString& I) { return item.match(I).hasMatch(); });
}

namespace {

// Takes out the blanks inside the text as well as at its ends, so "CD, NME" becomes "CD,NME" and
// can be split and compared by name. Other white space goes only from the ends.
QString NoBlanks(QString AText) {
  AText.remove(u' ');
  return AText.trimmed();
}

}  // namespace

// Appends to the three lists and does not clear them, so the caller passes empty ones. One value
// goes to each list per entry, which keeps them equally long and lets one index address a row.
// When the library gives no dictionary, the lists stay as they came.
void DictionaryColumns(const QString& AName, QStringList& AIDs, QStringList& ANames, QStringList& AShorts) {
  const std::shared_ptr<TCustomDictionary> dic = TDicLibrary::Instance().GetDictionary(AName);
  for (int i = 0; dic && i < dic->Count(); ++i) {
    const auto* e = dic->GetEntry(i);
    AIDs << QString::number(e->ID);
    ANames << e->Name;
    AShorts << e->Short;
  }
}

// The tag is stored in upper case because ShowMonitWindows looks it up by the upper-case name from
// ExecuteHeaderTag. Registering a tag again replaces its former factory.
void RegisterMonitWindow(const QString& ATag, TMonitWindowFactory AFactory) {
  MonitWindows()[ATag.toUpper()] = std::move(AFactory);
}
// Removing a tag that was never registered does nothing.
void UnregisterMonitWindow(const QString& ATag) { MonitWindows().erase(ATag.toUpper()); }

// -------------------------------------------------------- parameter window

TfrmReportMonits::TfrmReportMonits(TComponent* AOwner) : TLigForm(AOwner) {
  SetCaption(QStringLiteral("Pobranie wartości zmiennych dla raportu"));
  BorderStyle = bsDialog;
  Position = poMainFormCenter;
  SetClientWidth(475);
  auto* top = Make<TLigPanel>(this);
  top->SetName(QStringLiteral("pHeading"));
  top->SetParent(this);
  top->SetAlign(alTop);
  top->SetHeight(30);
  lHeading = Make<TLigLabel>(this);
  lHeading->SetName(QStringLiteral("lHeading"));
  lHeading->SetParent(top);
  lHeading->SetAlign(alClient);
  lHeading->SetCaption(QStringLiteral("Pobranie wartości zmiennych dla raportu"));
  auto* bottom = Make<TLigPanel>(this);
  bottom->SetName(QStringLiteral("pBottom"));
  bottom->SetParent(this);
  bottom->SetAlign(alBottom);
  bottom->SetHeight(42);
  btnOK = Make<TLigBitBtn>(this);
  btnOK->SetName(QStringLiteral("btnOK"));
  btnOK->SetParent(bottom);
  btnOK->SetCaption(QStringLiteral("OK"));
  btnOK->ModalResult = mrOk;
  btnOK->SetDefault(true);
  btnOK->SetBounds(270, 6, 93, 30);
  btnCancel = Make<TLigBitBtn>(this);
  btnCancel->SetName(QStringLiteral("btnCancel"));
  btnCancel->SetParent(bottom);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  // mrAbort and not mrCancel: HandleTagVariablesEnd cancels the printout on mrAbort alone, and
  // BuildAndShowMonitFrames stores the answers after any other result.
  btnCancel->ModalResult = mrAbort;
  btnCancel->SetBounds(370, 6, 93, 30);
  PageControl = Make<TPageControl>(this);
  PageControl->SetName(QStringLiteral("PageControl"));
  PageControl->SetParent(this);
  PageControl->SetAlign(alClient);
}

// Returns a reference, so a caller sets the hook by assigning to the result.
// BuildAndShowMonitFrames calls it once the frames are built and before the window is shown, which
// lets the hook fill in or inspect them; an empty hook is skipped.
std::function<void(TfrmReportMonits&)>& TfrmReports::OnMonitWindowBuilt() {
  static std::function<void(TfrmReportMonits&)> hook;
  return hook;
}

// ------------------------------------------------------------ the executor

QString TfrmReports::Param(const QStringList& AParams, const QString& AName, bool* AFound) {
  // Looks through "name=value" items, and the first one with the name wins. Only the first "="
  // separates, so the value may hold more of them: caption="A=B" gives A=B. One quote is taken
  // from each end, and blanks are kept, which is why callers trim where it matters. AFound tells a
  // missing parameter from an empty one, as both return an empty text.
  for (const QString& p : AParams) {
    const qsizetype eq = p.indexOf(u'=');
    if (eq < 0) continue;
    if (p.left(eq).trimmed().compare(AName, Qt::CaseInsensitive) == 0) {
      if (AFound) *AFound = true;
      QString v = p.mid(eq + 1);
      if (v.startsWith(u'"')) v.remove(0, 1);
      if (v.endsWith(u'"')) v.chop(1);
      return v;
    }
  }
  if (AFound) *AFound = false;
  return QString();
}

// The name is put in upper case once here, and the later comparisons with tag names rely on that.
// Names that are no header tags are passed over without an error. The cancel flag is tested after
// every tag, so a cancel during /VARIABLES stops the script at that tag.
void TfrmReports::ExecuteHeaderTag(TInstruction& AInstruction, bool& AOk) {
  AOk = true;
  const QString name = AInstruction.KindName.toUpper();
  if (name == QLatin1String("VARIABLES"))
    HandleTagVariables();
  else if (name == QLatin1String("/VARIABLES"))
    HandleTagVariablesEnd();
  else if (TTagParser::HeaderTagNames().contains(name))
    AddMonitTag(name, AInstruction.FValParams);
  if (PrintingCanceled) {
    AInstruction.MainScript->ExecutionAborted = true;
    AOk = false;
  }
}

// A repeated opening tag only warns and keeps the prompts gathered so far. A proper one starts
// with empty lists, which also drops anything left from an earlier section.
void TfrmReports::HandleTagVariables() {
  if (FSectionVariables) {
    MsgWarning(QStringLiteral("Znacznik <%1> powtórzył się").arg(QStringLiteral("VARIABLES")));
    return;
  }
  FSectionVariables = true;
  FslMonitTagList.clear();
  FMonitTagParamsList.clear();
}

// The two lists are filled together and must stay equally long, since a tag's parameters are found
// by the tag's own index.
void TfrmReports::AddMonitTag(const QString& AName, const QStringList& AParams) {
  FslMonitTagList << AName;
  FMonitTagParamsList.push_back(AParams);
}

void TfrmReports::HandleTagVariablesEnd() {
  if (!FSectionVariables) {
    MsgWarning(QStringLiteral("Wystąpił znacznik <%1> bez odpowiedniego znacznika <%2>")
                   .arg(QStringLiteral("/VARIABLES"), QStringLiteral("VARIABLES")));
    return;
  }
  FSectionVariables = false;
  // With FAfterCount set the section is closed without asking anything, and the variables already
  // in the store stay untouched.
  if (FAfterCount) return;
  // Counted beforehand so that a header with pick lists or domain windows alone does not open an
  // empty parameter window.
  const int prompts = int(std::count_if(FslMonitTagList.begin(), FslMonitTagList.end(), IsValuePrompt));
  // Pick lists run before the frames are built, so their variables are already in the store when a
  // MONIT_VALUE name with an index is translated.
  for (int i = 0; i < FslMonitTagList.size(); ++i)
    if (FslMonitTagList[i] == QLatin1String("MONIT_PICKLIST")) HandleTagMonitPicklist(FMonitTagParamsList[size_t(i)]);
  // The wait window would cover the parameter window: it goes meanwhile.
  const bool waiting = WaitWindow() != nullptr;
  if (prompts > 0) {
    if (waiting) WaitEnd();
    const int result = BuildAndShowMonitFrames();
    if (result == mrAbort) PrintingCanceled = true;
  }
  // The domain windows come after the answers are stored and are not opened once the user has
  // cancelled.
  if (!PrintingCanceled) ShowMonitWindows();
  FslMonitTagList.clear();
  FMonitTagParamsList.clear();
  if (!PrintingCanceled) {
    // Taken only after all the questions, so the document's start does not include the time spent
    // answering them.
    VariableCUBE().SetDocumentStart(Now());
    // The wait window returns only if one was open at the start and none is open now; a CSV or XML
    // run goes on without it.
    if (waiting && !GeneratingCSV_XML && !WaitWindow()) WaitStart(QStringLiteral("Generowanie wydruku..."));
  }
}

// Returns the window's modal result. An exception while building, showing or storing is reported
// and turned into mrCancel, which the caller does not treat as a cancelled printout.
int TfrmReports::BuildAndShowMonitFrames() {
  TfrmReportMonits* window = nullptr;
  int result = mrCancel;
  try {
    window = Make<TfrmReportMonits>(this);
    BuildMonitFrames(window);
    if (OnMonitWindowBuilt()) OnMonitWindowBuilt()(*window);
    result = window->ShowModal();
    // The answers are read from the controls, so this has to happen before the window is freed
    // below.
    if (result != mrAbort) StoreMonitValues();
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(TfrmReports.HandleTagVariablesEnd) Błąd podczas tworzenia okna z monitami dla zmiennych "
                            "raportu !"));
    result = mrCancel;
  }
  // The window owns the frames, so the list of pointers is emptied before they go with it.
  FFrameList.clear();
  if (window) window->Free();
  return result;
}

// Stacks the frames in tag order, with a gap of 7 between them. Up to five prompts lie directly on
// the page control; from six on they go to tabs of five, so six prompts give "tsPage1" with five
// frames and "tsPage2" with one.
void TfrmReports::BuildMonitFrames(TfrmReportMonits* AWindow) {
  FFrameList.clear();
  // Indices into the tag lists, not the tags themselves, so that each prompt still finds its
  // parameters after the other tags are left out.
  std::vector<int> values;
  for (int i = 0; i < FslMonitTagList.size(); ++i)
    if (IsValuePrompt(FslMonitTagList[i])) values.push_back(i);
  const bool paged = values.size() > 5;
  TWinControl* parent = AWindow->PageControl;
  int top = 8, lowest = 0;
  for (size_t n = 0; n < values.size(); ++n) {
    // Every fifth prompt opens a new page and starts again at its top. The count goes by prompts
    // and not by frames, so a refused prompt still uses up its place.
    if (paged && n % 5 == 0) {
      auto* page = Make<TTabSheet>(AWindow);
      page->SetName(QStringLiteral("tsPage%1").arg(n / 5 + 1));
      page->SetPageControl(AWindow->PageControl);
      page->SetCaption(QStringLiteral("Zmienne %1").arg(n / 5 + 1));
      AWindow->Pages.push_back(page);
      parent = page;
      top = 4;
    }
    const int i = values[n];
    const QString& tag = FslMonitTagList[i];
    const QStringList& params = FMonitTagParamsList[size_t(i)];
    TLigFrame* frame = nullptr;
    // Numbers the frames actually made, which keeps the component names unique and without gaps
    // when a prompt is refused.
    const int index = int(FFrameList.size());
    if (tag == QLatin1String("MONIT_VALUE"))
      frame = HandleTagMonitValue(parent, index, params);
    else if (tag == QLatin1String("MONIT_LIST"))
      frame = HandleTagMonitList(parent, index, params);
    else
      frame = HandleTagMonitDateRange(parent, index, params);
    // A handler returns null when required parameters are missing. That prompt is left out after
    // its message, and the others are still shown.
    if (frame) {
      frame->SetTop(top);
      if (!paged)
        if (auto* p = dynamic_cast<TCustomLigPanel*>(frame->FindComponent(QStringLiteral("pMain")))) {
          TLigMargins m = p->Margins();
          m.SetLeft(0);
          m.SetRight(0);
          m.SetBottom(0);
          p->SetMargins(m);
        }
      FFrameList.push_back(frame);
      top += frame->Height();
    }
    top += 7;
    // The deepest page decides the height of the window, as top starts afresh on each page.
    lowest = std::max(lowest, top);
  }
  if (!AWindow->Pages.empty()) AWindow->PageControl->SetActivePageIndex(0);
  // For a single frame 60 high, top goes from 8 to 68 and with the gap to 75, so the client height
  // is SystemCaptionHeight - 18 + 112 + 75, that is SystemCaptionHeight + 169. With pages the
  // fixed part is 130 instead of 112.
  AWindow->SetClientHeight(SystemCaptionHeight - 18 + (paged ? 130 : 112) + lowest);
}

namespace {

// Makes a frame with the form as its owner, even when the parent is a tab page; a parent outside
// any form becomes the owner itself. The index makes the name unique among frames of the same
// kind. The 455 by 60 bounds are a starting size that the handlers may change.
template <class T>
T* NewFrame(TWinControl* AParent, const char* AName, int AIndex) {
  // The parameter window owns its frames.
  TCustomForm* owner = GetParentForm(AParent);
  T* f = Make<T>(owner ? static_cast<TComponent*>(owner) : AParent);
  f->SetName(QString::fromLatin1(AName) + QString::number(AIndex));
  f->SetParent(AParent);
  f->SetBounds(0, 0, 455, 60);
  return f;
}

}  // namespace

// Needs varName, varType and description; without one of them it reports the error and returns
// null. A failure after the frame is made is reported, yet the frame is still returned and shown
// as far as it was set up.
TLigFrame* TfrmReports::HandleTagMonitValue(TWinControl* AParent, int AIndex, const QStringList& AParams) {
  bool hasName = false, hasType = false, hasDescr = false;
  const QString varName = Param(AParams, QStringLiteral("varName"), &hasName);
  const QString varType = Param(AParams, QStringLiteral("varType"), &hasType);
  const QString descr = Param(AParams, QStringLiteral("description"), &hasDescr);
  if (!hasName || !hasType || !hasDescr) {
    MsgError(QStringLiteral("(TfrmReports.HandleTagMonitValue) Nie podano niezbędnych parametrów dla znacznika "
                            "<MONIT_VALUE> !||Sprawdź dokumentację dot. tworzenia szablonów wydruków."));
    return nullptr;
  }
  TframeMonitValue* f = nullptr;
  try {
    f = NewFrame<TframeMonitValue>(AParent, "frameMonitValue", AIndex);
    TMonitVariableType type = MonitVariableTypeByName(varType);
    // An unknown type is reported and the prompt carries on as a text field, so the user can still
    // give a value.
    if (type == mvtNone) {
      MsgError(QStringLiteral("(TfrmReports.HandleTagMonitValue) Błędny typ zmiennej (%1) dla monitu filtra")
                   .arg(varType.trimmed().toUpper()));
      type = mvtString;
    }
    f->SetVariableType(type);
    f->SetParCaption(Param(AParams, QStringLiteral("caption")));
    f->SetParDescription(descr);
    bool hasWidth = false;
    const QString width = Param(AParams, QStringLiteral("editWidth"), &hasWidth);
    // The width goes to the editor of every type, whichever one is in use. Without the parameter
    // the frame's own widths stay; a text that is no number counts as 100.
    if (hasWidth) {
      bool ok = false;
      int w = width.trimmed().toInt(&ok);
      if (!ok) w = 100;
      for (TLigEdit* e : std::initializer_list<TLigEdit*>{f->eFloat, f->eString, f->eInteger, f->DatePicker, f->Combo})
        e->SetCtWidth(w);
      f->chbBool->SetWidth(w);
    }
    bool hasOps = false;
    const QString ops = Param(AParams, QStringLiteral("operators"), &hasOps).trimmed().toUpper();
    // A bit mask of the operators offered: ALL sets the low eight bits, NONE and unreadable text
    // give 0, and any other number is taken as it is. The mask matters only if the parameter is
    // present; otherwise the buttons are hidden.
    int bits = 0;
    if (ops == QLatin1String("ALL"))
      bits = 255;
    else if (ops != QLatin1String("NONE"))
      bits = ops.toInt();
    if (hasOps)
      f->ShowOperatorsButtons(bits);
    else
      f->HideOperatorsButtons();
    bool ok = false;
    const int maxLength = Param(AParams, QStringLiteral("maxLength")).trimmed().toInt(&ok);
    // Missing, unreadable, zero and negative lengths all become -1 in the frame, which the edit on
    // the next line receives as 0.
    f->MaxLength = ok && maxLength > 0 ? maxLength : -1;
    f->eString->SetMaxLength(f->MaxLength > 0 ? f->MaxLength : 0);
    f->eFloat->SetMaxLength(16);
    f->eInteger->SetMaxLength(11);
    // The combo types take their entries from "items", and their "initialText" is not read.
    if (type == mvtCombo || type == mvtComboList)
      f->SetComboItems(Param(AParams, QStringLiteral("items")));
    else
      f->SetInitValue(Param(AParams, QStringLiteral("initialText")));
    QString name = varName.trimmed();
    // An index that is itself a variable is resolved now, while the name is being set. For
    // "TAB[$I]" open is 3 and close is 6, so "$I" is translated; if it gives 7 the name becomes
    // "TAB[7]", which StoreMonitValues later splits into array and index. The search starts at 1,
    // so an array name must stand before the bracket.
    const qsizetype open = name.indexOf(QLatin1String("[$"), 1);
    const qsizetype close = open > 0 ? name.indexOf(u']', open) : -1;
    if (open > 0 && close > open) {
      QString index = name.mid(open + 1, close - open - 1);
      VariableCUBE().TranslateAll(index);
      name = name.left(open + 1) + index + name.mid(close);
    }
    f->VariableName = name;
    f->PrepareLayout();
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(TfrmReports.HandleTagMonitValue) Błąd ogólny"));
  }
  return f;
}

// One prompt that fills two variables, so both names are required along with the description. As
// with MONIT_VALUE, missing parameters give null, while a later failure is reported and the frame
// is still returned.
TLigFrame* TfrmReports::HandleTagMonitDateRange(TWinControl* AParent, int AIndex, const QStringList& AParams) {
  bool h1 = false, h2 = false, h3 = false;
  const QString v1 = Param(AParams, QStringLiteral("varName1"), &h1);
  const QString v2 = Param(AParams, QStringLiteral("varName2"), &h2);
  const QString descr = Param(AParams, QStringLiteral("description"), &h3);
  if (!h1 || !h2 || !h3) {
    MsgError(QStringLiteral("(TfrmReports.HandleTagMonitDateRange) Nie podano niezbędnych parametrów dla znacznika "
                            "<MONIT_DATE_RANGE> !||Sprawdź dokumentację dot. tworzenia szablonów wydruków."));
    return nullptr;
  }
  TframeMonitDateRange* f = nullptr;
  try {
    f = NewFrame<TframeMonitDateRange>(AParent, "frameMonitDateRange", AIndex);
    f->VariableName1 = v1.trimmed();
    f->VariableName2 = v2.trimmed();
    // The height taken by the description; the row of controls is placed below it, with the labels
    // 5 lower than the date pickers.
    const int h = LayoutMonitDescription(f, f->mDescription, descr);
    f->lCaption->SetCaption(Param(AParams, QStringLiteral("caption")).left(25));
    for (TLigLabel* l : {f->lCaption, f->lFromStr, f->lToStr}) l->SetTop(h + 15);
    f->dtpFrom->SetTop(h + 10);
    f->dtpTo->SetTop(h + 10);
    f->dtpFrom->SetWidth(110);
    f->dtpTo->SetWidth(110);
    // Laid out from left to right, each control starting from the left and width of the one
    // before. The order matters, and the widths and the caption have to be set first.
    f->lFromStr->SetLeft(f->lCaption->Left() + f->lCaption->Width() + 25);
    f->dtpFrom->SetLeft(f->lFromStr->Left() + f->lFromStr->Width() + 10);
    f->lToStr->SetLeft(f->dtpFrom->Left() + f->dtpFrom->Width() + 10);
    f->dtpTo->SetLeft(f->lToStr->Left() + f->lToStr->Width() + 10);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(TfrmReports.HandleTagMonitDateRange) Błąd ogólny"));
  }
  return f;
}

// Fills a combo box from rows held column by column: ColumnsDATA[c] belongs to VariableNames[c].
// Combo entry and row must keep the same index, because StoreMonitValues uses the chosen ItemIndex
// as the row.
TLigFrame* TfrmReports::HandleTagMonitList(TWinControl* AParent, int AIndex, const QStringList& AParams) {
  bool hr = false, hs = false, hd = false;
  const QString result = Param(AParams, QStringLiteral("result"), &hr);
  const QString showed = Param(AParams, QStringLiteral("showed"), &hs);
  const QString descr = Param(AParams, QStringLiteral("description"), &hd);
  if (!hr || !hs || !hd) {
    MsgError(QStringLiteral("(TfrmReports.HandleTagMonitList) Nie podano niezbędnych parametrów dla znacznika "
                            "<MONIT_LIST>!||Sprawdź dokumentację dot. tworzenia szablonów wydruków."));
    return nullptr;
  }
  auto* f = NewFrame<TframeMonitList>(AParent, "frameMonitList", AIndex);
  const int h = LayoutMonitDescription(f, f->mDescription, descr);
  f->ComboBox->SetCaption(Param(AParams, QStringLiteral("caption")).left(25));
  f->ComboBox->SetTop(h + 10);
  bool ok = false;
  int comboWidth = Param(AParams, QStringLiteral("comboWidth")).trimmed().toInt(&ok);
  if (!ok) comboWidth = 140;
  f->ComboBox->SetCtWidth(comboWidth);
  // The combo widens by its caption part but ends at least 20 before the right edge of the frame.
  f->ComboBox->SetWidth(std::min(comboWidth + f->ComboBox->CtX(), f->Width() - f->ComboBox->Left() - 20));

  const QString table = Param(AParams, QStringLiteral("table")).trimmed().toUpper();
  f->ShowedFields = NoBlanks(showed.toUpper());
  const QString results = NoBlanks(result.toUpper());
  // Shown columns first, then result columns not yet present. Showed "NME" and result "CD,NME"
  // give NME, CD, and both become variables when the answer is stored.
  for (const QString& c : (f->ShowedFields + u',' + results).split(u',', Qt::SkipEmptyParts))
    if (!f->VariableNames.contains(c, Qt::CaseInsensitive)) f->VariableNames << c;
  f->VarPrefix = NoBlanks(Param(AParams, QStringLiteral("varPrefix")).toUpper());
  // Without varPrefix the table's name is used, and the underscore is added only if missing: table
  // DEPT gives DEPT_NME and DEPT_CD.
  if (f->VarPrefix.isEmpty()) f->VarPrefix = table;
  if (!f->VarPrefix.endsWith(u'_')) f->VarPrefix += u'_';
  for (int i = 0; i < f->VariableNames.size(); ++i) f->AddColumnData();

  // The rows: a defined dictionary, a dictionary variable of the store, or
  // the table read through the server.
  const auto fromDictionary = [&](const QStringList& AIDs, const QStringList& ANames, const QStringList& AShorts) {
    // A dictionary has only the columns CD, NME and SHT. Another name is reported, and its column
    // is filled with empty texts so that all columns have as many rows as there are IDs.
    for (int c = 0; c < f->VariableNames.size(); ++c) {
      const QString& col = f->VariableNames[c];
      if (col == QLatin1String("CD"))
        f->ColumnsDATA[size_t(c)] = AIDs;
      else if (col == QLatin1String("NME"))
        f->ColumnsDATA[size_t(c)] = ANames;
      else if (col == QLatin1String("SHT"))
        f->ColumnsDATA[size_t(c)] = AShorts;
      else
        MsgError(QStringLiteral("Znacznik MONIT_LIST użył niewłaściwego pola słownika (dozwolone: CD, NME i SHT): ") +
                 col);
    }
    const qsizetype rows = AIDs.size();
    for (QStringList& column : f->ColumnsDATA)
      while (column.size() < rows) column << QString();
  };
  TDicLibrary& library = TDicLibrary::Instance();
  // Has to run before DefinedDics is read, as the test below searches that list for the table's
  // name.
  library.ReadDefinedDics();
  const TStringList* defined = library.DefinedDics();
  bool isDefined = false;
  if (defined)
    for (int i = 0; i < defined->Count(); ++i)
      if ((*defined)[i].trimmed().compare(table, Qt::CaseInsensitive) == 0) isDefined = true;
  const TVariable* dicVar = VariableCUBE().FindVariable(table);
  // The order sets the precedence: a defined dictionary wins over a store variable of the same
  // name, and the database is asked only when neither fits.
  if (!table.isEmpty() && isDefined) {
    QStringList ids, names, shorts;
    DictionaryColumns(table, ids, names, shorts);
    fromDictionary(ids, names, shorts);
  } else if (!table.isEmpty() && dicVar && dicVar->Kind() == vtDictionary) {
    QStringList ids, names, shorts;
    for (int i = 0; i < dicVar->SL_CD->Count(); ++i) ids << (*dicVar->SL_CD)[i];
    for (int i = 0; i < dicVar->SL->Count(); ++i) names << (*dicVar->SL)[i];
    for (int i = 0; i < dicVar->SL_SHT->Count(); ++i) shorts << (*dicVar->SL_SHT)[i];
    fromDictionary(ids, names, shorts);
  } else {
    QString sort = Param(AParams, QStringLiteral("sort")).trimmed();
    // Without a sort order the rows follow the shown columns, from left to right.
    if (sort.isEmpty()) sort = f->ShowedFields;
    const QString fields = f->VariableNames.join(u',');
    TRows rows;
    // The names go into the SELECT as names: anything else is refused
    // before a request is made.
    const bool named = IsIdentifier(table) && IsIdentifierList(fields) && IsSortList(sort);
    // The name check comes first in the condition, so a refused name makes no request. Both
    // failures end in the same message and an empty list, and the prompt is still shown.
    if (!named || !TOOL_SelectRows(QStringLiteral("ID00030003"), fields, table, QString(), sort, rows)) {
      MsgError(QStringLiteral("(TfrmReports.HandleTagMonitList) Błąd przy wysyłaniu zapytania SQL do bazy danych||"
                              "Sprawdź nazwę tabeli i nazwy pól"));
      rows.clear();
    }
    // value() gives an empty text where a row is shorter than the list of columns, so the columns
    // stay equally long.
    for (const QStringList& row : rows)
      for (int c = 0; c < f->VariableNames.size(); ++c) f->ColumnsDATA[size_t(c)] << row.value(c);
  }

  // The entries, one per row; rows of an empty entry are dropped when asked.
  QString pattern = Param(AParams, QStringLiteral("pattern")).trimmed();
  // The default pattern shows every showed column: "NME,CD" becomes "<NME> <CD>".
  if (pattern.isEmpty()) {
    QStringList parts;
    for (const QString& c : f->ShowedFields.split(u',', Qt::SkipEmptyParts)) parts << u'<' + c + u'>';
    pattern = parts.join(u' ');
  }
  const bool ignoreEmpty = Param(AParams, QStringLiteral("ignoreEmpty")).trimmed() == QLatin1String("1");
  const qsizetype rowCount = f->ColumnsDATA.empty() ? 0 : f->ColumnsDATA[0].size();
  // Goes from the last row to the first: removing a row then shifts only rows already handled, and
  // inserting at 0 leaves the entries in row order.
  for (qsizetype r = rowCount - 1; r >= 0; --r) {
    QString text = pattern;
    for (int c = 0; c < f->VariableNames.size(); ++c) {
      QString v = f->ColumnsDATA[size_t(c)].value(r);
      // Only the copy for the entry's text is cleared; ColumnsDATA keeps the word, and that is
      // what gets stored for the chosen row.
      if (v.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) v.clear();
      text.replace(u'<' + f->VariableNames[c] + u'>', v, Qt::CaseInsensitive);
    }
    text = text.trimmed();
    if (ignoreEmpty && text.isEmpty()) {
      // The row is removed from every column at once; otherwise the entries after it would point
      // at the wrong data.
      for (QStringList& column : f->ColumnsDATA) column.removeAt(r);
      continue;
    }
    f->ComboBox->InsertItem(0, text, QString::number(r));
  }
  // The keys are the rows' positions after the drops.
  for (int i = 0; i < f->ComboBox->Items().Count(); ++i)
    f->ComboBox->ChangeItem(i, f->ComboBox->Items()[i], QString::number(i));
  // The first entry is preselected, so accepting the window without a choice stores the first row.
  // An empty list has no selection and stores nothing.
  if (f->ComboBox->Items().Count() > 0) f->ComboBox->SetItemIndex(0);
  return f;
}

void TfrmReports::HandleTagMonitPicklist(const QStringList& AParams) {
  // Teachers are the one kind of pick list a header can name.
  if (Param(AParams, QStringLiteral("type")).trimmed().toLower() != QLatin1String("teacher")) return;
  const std::unique_ptr<IPicklist> pick = MakePicklist(ptTeacher);
  if (!pick) return;
  // In the header "#" stands for the "$" that the pick list's parameters need, so it is exchanged
  // before the call.
  QString params = Param(AParams, QStringLiteral("params"));
  params.replace(u'#', u'$');
  QString result;
  pick->Reset();
  pick->Pick({params}, result, false);
  // The variable is stored whatever the outcome of Pick; if the result was left untouched, it
  // holds an empty text.
  VariableCUBE().AddVariableString(Param(AParams, QStringLiteral("varName")).trimmed(), result);
}

// Turns each frame into store variables according to its type. It needs the window's controls
// alive and runs only when the window was not left with mrAbort.
void TfrmReports::StoreMonitValues() {
  TVariableCUBE& store = VariableCUBE();
  for (TLigFrame* frame : FFrameList) {
    if (auto* list = dynamic_cast<TframeMonitList*>(frame)) {
      const int row = list->ComboBox->ItemIndex();
      if (row < 0) continue;
      for (int c = 0; c < list->VariableNames.size(); ++c)
        store.AddVariableString(list->VarPrefix + list->VariableNames[c], list->ColumnsDATA[size_t(c)].value(row));
    } else if (auto* range = dynamic_cast<TframeMonitDateRange*>(frame)) {
      // Dates are stored as text with year, month and day in that order, so comparing them as text
      // also orders them by time.
      store.AddVariableString(range->VariableName1, FormatDateTime(QStringLiteral("yyyy-mm-dd"), range->dtpFrom->DateTime()));
      store.AddVariableString(range->VariableName2, FormatDateTime(QStringLiteral("yyyy-mm-dd"), range->dtpTo->DateTime()));
    } else if (auto* value = dynamic_cast<TframeMonitValue*>(frame)) {
      const QString& name = value->VariableName;
      if (name.isEmpty()) continue;
      if (value->VariableType() == mvtComboList) {
        store.AddVariableString(name, value->Combo->Text());
        // Besides the chosen text, the position goes to a second variable: for KIND with the
        // second entry chosen, KIND_ID is "1". With nothing chosen it is "0", the same as for the
        // first entry.
        store.AddVariableString(name + QStringLiteral("_ID"), QString::number(std::max(0, value->Combo->ItemIndex())));
        continue;
      }
      const QString v = value->VariableType() == mvtDate
                            ? FormatDateTime(QStringLiteral("yyyy-mm-dd"), value->DatePicker->DateTime())
                            : value->GetValue();
      // "TAB[7]" is stored as element 7 of array TAB, since open is 3 and close is 5. A name
      // without a complete pair of brackets, or one that begins with the bracket, is stored as a
      // plain variable.
      const qsizetype open = name.indexOf(u'[', 1);
      const qsizetype close = open > 0 ? name.indexOf(u']', open) : -1;
      if (open > 0 && close > open)
        store.AddArrayVar(name.left(open), v, name.mid(open + 1, close - open - 1));
      else
        store.AddVariableString(name, v);
      // The operator belongs to the variable itself, so it can be set only after the value has
      // been stored.
      if (TVariable* var = store.FindVariable(name)) var->SetOperator(value->Operator());
    }
  }
}

// Opens the windows registered for MONIT_DID, MONIT_ENR and MONIT_CHRG in the order of their tags,
// handing each its tag's parameters. These windows belong to other modules and must be registered
// through RegisterMonitWindow before the header runs; a tag with no factory, or an empty one,
// cancels the printout.
void TfrmReports::ShowMonitWindows() {
  for (int i = 0; i < FslMonitTagList.size(); ++i) {
    const QString& tag = FslMonitTagList[i];
    if (tag != QLatin1String("MONIT_DID") && tag != QLatin1String("MONIT_ENR") && tag != QLatin1String("MONIT_CHRG"))
      continue;
    const auto it = MonitWindows().find(tag);
    if (it == MonitWindows().end() || !it->second) {
      // A printout without the data its window prepares is never made.
      MsgError(QStringLiteral("(TfrmReports.ShowMonitWindows) Brak okna parametrów dla znacznika <%1> !").arg(tag));
      PrintingCanceled = true;
      return;
    }
    PrintingCanceled = !it->second(this, FMonitTagParamsList[size_t(i)]);
  }
}
