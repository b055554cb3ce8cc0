/*
 * Lets the user mark printout templates from G_TEMPLATES and hands their texts to the caller
 * through a small wrapper. The rows are read once into a cache, and each filter change rebuilds
 * the tree from that cache without another query. The mark of a row lives in the tree itself as
 * image index "1", and both the button state and the final choice are read back from there.
 * Confirming loads the contents of the marked templates into three parallel lists of texts, names
 * and IDs. A second path skips the window: it fills the same tree, marks the first template and
 * goes through the same loading step.
 */
#include "printouts/windows/taReportsChooseTemplate.h"

#include <algorithm>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigTree.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "printouts/windows/MonitFrames.h"
#include "printouts/windows/taReports.h"
#include "shell/tools/taReportDictionaries.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taSelectRows.h"

namespace {

// Positions of the columns in a row read with ListFields. Both must keep the same order, since
// rows are addressed by these indexes alone.
enum { cID, cNAME, cCODE, cGROUP, cUNV, cUNV_STR, cFAC, cFAC_STR, cBRANCH, cBRANCH_STR, cARC };
const QString ListFields =
    QStringLiteral("ID,NAME,CODE,GROUP_NAME,UNV,UNV_STR,FAC,FAC_STR,BRANCH,BRANCH_STR,ARC");
const QString ReadError = QStringLiteral("Błąd podczas pobierania szablonów wydruku z bazy danych.");

// Strips blanks and any run of single or double quotes from both ends, so '12' and "12" both
// become 12. Quotes inside the text stay.
QString Unquoted(QString AText) {
  AText = AText.trimmed();
  while (AText.size() >= 1 && (AText.startsWith(u'\'') || AText.startsWith(u'"'))) AText.remove(0, 1);
  while (AText.size() >= 1 && (AText.endsWith(u'\'') || AText.endsWith(u'"'))) AText.chop(1);
  return AText.trimmed();
}

// The owner list of a row: the list column and its single owner.
QString OwnerList(const QString& AList, const QString& AOne) {
  // A single owner that is zero or not a number counts as none. List "3,5" with owner 7 gives
  // "3,5,7", an empty list with owner 7 gives "7", and an empty list with owner 0 stays empty,
  // which the filters read as a template without an owner.
  bool ok = false;
  const int one = AOne.trimmed().toInt(&ok);
  if (!ok || one == 0) return AList.trimmed();
  return AList.trimmed().isEmpty() ? QString::number(one) : AList.trimmed() + u',' + QString::number(one);
}

// A blank or unknown flag counts as false, so a row without an archive flag is treated as current.
bool IsTrue(const QString& AFlag) {
  const QString f = AFlag.trimmed().toUpper();
  return f == u"T" || f == u"TRUE" || f == u"1" || f == u"Y";
}

// Empty lines are kept, which keeps IDs, names and short names aligned by index when each is split
// separately. An empty text gives one empty line, not an empty list.
QStringList Lines(const QString& AText) {
  QString t = AText;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return t.split(u'\n');
}

// The template's text as lines without control characters but CR and LF.
QStringList CleanLines(const QString& AText) {
  // Tabs are control characters too, so they are dropped and not turned into spaces.
  QString clean;
  clean.reserve(AText.size());
  for (const QChar c : AText)
    if (c == u'\r' || c == u'\n' || c.category() != QChar::Other_Control) clean += c;
  return Lines(clean);
}

// Loads one owner filter from lists that run parallel to AIDs. Entries with a blank ID are
// skipped, and a name or short name missing at the end of a shorter list becomes empty.
void FillOwnerFilter(TLigFilter* AFilter, const QStringList& AIDs, const QStringList& ANames,
                     const QStringList& AShorts) {
  TStringList ids, names, shorts;
  for (int i = 0; i < AIDs.size(); ++i) {
    if (AIDs[i].trimmed().isEmpty()) continue;
    QString name = ANames.value(i), sht = AShorts.value(i);
    // The zero entry gets a readable label only when the dictionary gives it no name of its own.
    if (AIDs[i].trimmed() == u"0" && name.trimmed().isEmpty()) {
      name = QStringLiteral("Dla wszystkich");
      sht = QStringLiteral("Wsz.");
    }
    ids.Add(AIDs[i].trimmed());
    names.Add(name);
    shorts.Add(sht);
  }
  AFilter->InitItems(ids, names, shorts, nullptr);
  AFilter->ResetAll(true);
}

// The tree's parallel lists, the names last: setting them lays the tree out.
void SetEntries(TLigTree* ATree, const TStringList& AItems, const TStringList& AGroups, const TStringList& ACodes,
                const TStringList& AImages, const TStringList& AKeys) {
  // The five lists describe the same rows by position and must have equal length, because
  // MarkedIDs looks up a mark by the index of its key.
  ATree->SetItemsCodes(ACodes);
  ATree->SetItemsGroup(AGroups);
  ATree->SetItemsKeys(AKeys);
  ATree->SetItemsImgIndx(AImages);
  ATree->SetItems(AItems);
}

}  // namespace

// True when at least one entry occurs in both comma-separated lists, ignoring quotes, blanks and
// case: "1, '2'" and "2,9" meet at 2. Empty entries never match, so an empty list intersects
// nothing.
bool ListsIntersect(const QString& AList1, const QString& AList2) {
  const QStringList a = AList1.split(u',', Qt::SkipEmptyParts);
  const QStringList b = AList2.split(u',', Qt::SkipEmptyParts);
  for (const QString& x : a)
    for (const QString& y : b)
      if (!Unquoted(x).isEmpty() && Unquoted(x).compare(Unquoted(y), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// One map for the whole process, keyed by the type filter. DoClose writes it and DoShow reads it,
// so row heights outlive the window and are shared by windows of the same type.
std::map<QString, QString>& TfrmReportsChooseTemplate::RememberedRowHeights() {
  static std::map<QString, QString> heights;
  return heights;
}

TfrmReportsChooseTemplate::TfrmReportsChooseTemplate(TComponent* AOwner, bool AEnableMail,
                                                     const QString& ASubtypeFilter, const QString& ATypeFilter)
    : TLigForm(AOwner), FTypeFilter(ATypeFilter) {
  SetCaption(QStringLiteral("Wybór szablonu wydruku"));
  Position = poMainFormCenter;
  SetBounds(0, 0, 830, 600);
  Constraints().MinWidth = 750;
  Constraints().MinHeight = 600;
  // The condition is built once and used by both FillTemplateList and PrintWOQ, which treat an
  // empty one as a read error instead of selecting without it.
  FSQLFilter = TemplatesCondition(ATypeFilter, ASubtypeFilter);

  auto* top = PlaceControl<TLigPanel>(this, this, "pTop");
  top->SetAlign(alTop);
  top->SetHeight(28);
  lHeading = PlaceControl<TLigLabel>(this, top, "lHeading");
  lHeading->SetCaption(QStringLiteral("Zaznacz raporty do wydrukowania :"));
  lHeading->SetBounds(10, 6, 400, 18);

  pSubTop = PlaceControl<TLigPanel>(this, this, "pSubTop");
  pSubTop->SetAlign(alTop);
  pSubTop->SetHeight(92);
  auto* owners = PlaceControl<TLigGroupBox>(this, pSubTop, "gbOwners");
  owners->SetCaption(QStringLiteral("Właściciel"));
  owners->SetBounds(6, 2, 480, 88);
  ofUnv = PlaceControl<TLigFilter>(this, owners, "ofUnv");
  ofUnv->SetCaption(QStringLiteral("Uczelnia:"));
  ofUnv->SetBounds(8, 16, 460, 22);
  ofBranch = PlaceControl<TLigFilter>(this, owners, "ofBranch");
  ofBranch->SetCaption(QStringLiteral("Filia:"));
  ofBranch->SetBounds(8, 40, 460, 22);
  ofFAC = PlaceControl<TLigFilter>(this, owners, "ofFAC");
  ofFAC->SetCaption(QStringLiteral("Wydział:"));
  ofFAC->SetBounds(8, 64, 460, 22);
  auto* other = PlaceControl<TLigGroupBox>(this, pSubTop, "gbOther");
  other->SetCaption(QStringLiteral("Pozostałe"));
  other->SetBounds(492, 2, 320, 88);
  eName = PlaceControl<TLigEdit>(this, other, "eName");
  eName->SetCaption(QStringLiteral("Kod/nazwa :"));
  eName->SetBounds(8, 18, 300, 22);
  cbArc = PlaceControl<TLigCheckBox>(this, other, "cbArc");
  cbArc->SetCaption(QStringLiteral("Pokaż archiwalne"));
  cbArc->SetBounds(8, 50, 200, 20);

  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom");
  pBottom->SetAlign(alBottom);
  pBottom->SetHeight(44);
  chbSaveToHTML = PlaceControl<TLigCheckBox>(this, pBottom, "chbSaveToHTML");
  chbSaveToHTML->SetCaption(QStringLiteral("Zapisz wydruk do HTML"));
  chbSaveToHTML->SetBounds(40, 12, 180, 20);
  toggleFilters = PlaceControl<TLigSpeedButton>(this, pBottom, "toggleFilters");
  toggleFilters->SetCaption(QStringLiteral("F"));
  toggleFilters->SetHint(QStringLiteral("Filtry"));
  toggleFilters->SetBounds(6, 8, 28, 28);
  // Hiding the panel does not switch the filters off: FillTemplateList reads their controls
  // whether they are visible or not.
  toggleFilters->OnClick = [this](TObject*) { pSubTop->SetVisible(!pSubTop->Visible()); };
  btnPrint = PlaceControl<TLigBitBtn>(this, pBottom, "btnPrint");
  btnPrint->SetCaption(QStringLiteral("Drukuj"));
  btnPrint->SetBounds(320, 6, 110, 32);
  btnPrint->OnClick = [this](TObject*) { btnPrintClick(); };
  btnMail = PlaceControl<TLigBitBtn>(this, pBottom, "btnMail");
  btnMail->SetCaption(QStringLiteral("Wyślij e-maile"));
  btnMail->SetHint(QStringLiteral("Wysyłanie wybranych wiadomości e-mail do zaznaczonych osób"));
  btnMail->SetBounds(440, 6, 130, 32);
  btnMail->SetVisible(AEnableMail);
  btnMail->OnClick = [this](TObject*) { btnMailClick(); };
  btnOK = PlaceControl<TLigBitBtn>(this, pBottom, "btnOK");
  btnOK->SetCaption(QStringLiteral("&Zamknij"));
  // Despite its name this button closes the window with mrCancel; mrOk is set only by
  // btnPrintClick.
  btnOK->ModalResult = mrCancel;
  btnOK->SetBounds(700, 6, 110, 32);

  ReportList = PlaceControl<TLigTree>(this, this, "ReportList");
  ReportList->SetAlign(alClient);
  ReportList->OnClick = [this](TObject*) {
    if (ReportList->Col() == 0) ToggleMark(ReportList->Row());
  };

  // Before the first successful read there is nothing to filter, so changes made by then are
  // ignored and do not start a query. The first fill comes from DoShow.
  const auto refresh = [this](TObject*) {
    if (FCached) FillTemplateList();
  };
  eName->OnChange = refresh;
  cbArc->OnClick = refresh;
  for (TLigFilter* f : {ofUnv, ofBranch, ofFAC}) f->OnCloseUp = refresh;
  btnPrint->SetEnabled(false);
  btnMail->SetEnabled(false);
  ReloadConfig();
}

void TfrmReportsChooseTemplate::ReloadConfig() {
  TLigForm::ReloadConfig();
  // The filters are created in the constructor, which calls this method itself once all controls
  // are placed.
  if (!ofUnv) return;
  try {
    const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
    // Without the majors dictionary the university and faculty filters keep what they had, while
    // the branch filter is still filled.
    if (majors) {
      FillOwnerFilter(ofUnv, Lines(majors->UnvIDs(WithZero, AllEntries)), Lines(majors->UnvNames(WithZero, AllEntries)),
                      Lines(majors->UnvShortcuts(WithZero, AllEntries)));
      FillOwnerFilter(ofFAC, Lines(majors->FacIDs(WithZero, AllEntries)), Lines(majors->FacNames(WithZero, AllEntries)),
                      Lines(majors->FacShortcuts(WithZero, AllEntries)));
    }
    QStringList ids, names, shorts;
    DictionaryColumns(QStringLiteral("DIC_BRANCH"), ids, names, shorts);
    FillOwnerFilter(ofBranch, ids, names, shorts);
  } catch (const std::exception& E) {
    MsgError(QStringLiteral("(TfrmReportsChooseTemplate.ReloadConfig) ") + QString::fromUtf8(E.what()));
  }
}

void TfrmReportsChooseTemplate::DoShow() {
  TLigForm::DoShow();
  // The list is filled first, so that the remembered heights are set on rows already laid out.
  FillTemplateList();
  const auto it = RememberedRowHeights().find(FTypeFilter);
  if (it != RememberedRowHeights().end()) ReportList->SetStrRowHeights(it->second);
}

void TfrmReportsChooseTemplate::DoClose(TCloseAction& AAction) {
  RememberedRowHeights()[FTypeFilter] = ReportList->StrRowHeights();
  TLigForm::DoClose(AAction);
}

void TfrmReportsChooseTemplate::Resize() {
  TLigForm::Resize();
  // Covers a resize that arrives before the constructor has created these controls.
  if (!pBottom || !btnPrint) return;
  const int middle = pBottom->Width() / 2;
  // With mail enabled the two buttons stand 12 pixels either side of the middle; otherwise the
  // print button is centred alone. For a panel 800 wide and a button 110 wide its left edge is 400
  // - 55 = 345.
  if (btnMail->Visible()) {
    btnPrint->SetLeft(middle - 12 - btnPrint->Width());
    btnMail->SetLeft(middle + 12);
  } else {
    btnPrint->SetLeft(middle - btnPrint->Width() / 2);
  }
  btnOK->SetLeft(pBottom->Width() - btnOK->Width() - 10);
}

void TfrmReportsChooseTemplate::FillTemplateList() {
  try {
    if (FSQLFilter.isEmpty()) {
      MsgError(ReadError);
      return;
    }
    // Templates named as CSV or XML exports are left out here and in PrintWOQ, so they cannot be
    // chosen as printouts themselves.
    const QString where =
        FSQLFilter + QStringLiteral(" and NAME not like '%Excel CSV%' and NAME not like '%ExportXML%'");
    // FCached is set only after a successful read, so a failed one is tried again the next time
    // the window is shown.
    if (!FCached) {
      TRows rows;
      if (!TOOL_SelectRows(QStringLiteral("ID00440001"), ListFields, QStringLiteral("G_TEMPLATES"), where,
                           QStringLiteral("GROUP_NAME,CODE,NAME"), rows)) {
        MsgError(ReadError);
        return;
      }
      cachedList = rows;
      FCached = true;
    }
    // An empty string stands for no restriction in the test below.
    const QString unv = ofUnv->All() ? QString() : ofUnv->IDsForSelectedItems();
    const QString fac = ofFAC->All() ? QString() : ofFAC->IDsForSelectedItems();
    const QString branch = ofBranch->All() ? QString() : ofBranch->IDsForSelectedItems();
    const QString text = eName->Text().trimmed();
    TStringList items, groups, codes, images, keys;
    for (const QStringList& row : cachedList) {
      if (row.size() <= cARC) continue;
      // A row is dropped only when the filter is set, the row has owners and the two share none.
      // With filter "3,5" a row owned by 7 goes, one owned by "5,7" stays, and one without owners
      // passes every filter.
      const auto excluded = [&](const QString& AFilter, int AList, int AOne) {
        const QString owners = OwnerList(row[AList], row[AOne]);
        return !AFilter.isEmpty() && !owners.isEmpty() && !ListsIntersect(AFilter, owners);
      };
      if (excluded(unv, cUNV_STR, cUNV) || excluded(fac, cFAC_STR, cFAC) || excluded(branch, cBRANCH_STR, cBRANCH))
        continue;
      if (IsTrue(row[cARC]) && !cbArc->Checked()) continue;
      // Code and name are searched as one text, so for code "A1" and name "Umowa" the phrase "a1
      // um" matches across both.
      if (!text.isEmpty() && !(row[cCODE].trimmed() + u' ' + row[cNAME]).contains(text, Qt::CaseInsensitive)) continue;
      keys.Add(row[cID].trimmed());
      items.Add(row[cNAME]);
      codes.Add(row[cCODE]);
      groups.Add(row[cGROUP]);
      images.Add(QStringLiteral("0"));
    }
    // A sole remaining template is marked at once, so it can be printed without a click. Other
    // rows start unmarked on each rebuild, which means that changing a filter drops earlier marks.
    if (keys.Count() == 1) images.Put(0, QStringLiteral("1"));
    SetEntries(ReportList, items, groups, codes, images, keys);
    ReportList->SetColWidths(0, 60);
    ReportList->SetColWidths(1, 150);
    // The name column takes what the first two (60 + 150) and a 30 pixel reserve leave, but at
    // least 50: a tree 810 wide gives 570.
    ReportList->SetColWidths(2, std::max(50, ReportList->Width() - 240));
    CountMarks();
  } catch (const std::exception&) {
    MsgError(ReadError);
  }
}

// Recounts from the tree instead of keeping a running total, so it must be called after every
// rebuild or change of a mark.
void TfrmReportsChooseTemplate::CountMarks() {
  int marked = 0;
  for (int i = 0; i < ReportList->ItemsImgIndx().Count(); ++i)
    if (ReportList->ItemsImgIndx()[i] == u"1") ++marked;
  SelectedReportsCount = marked;
  btnPrint->SetEnabled(marked > 0);
  btnMail->SetEnabled(marked > 0);
}

// Group headers and positions outside the rows have no mark and are ignored.
void TfrmReportsChooseTemplate::ToggleMark(int ARow) {
  if (ARow < 0 || ARow >= ReportList->RowCount() || ReportList->IsHeader(ARow)) return;
  const QString mark = ReportList->GetItemImageIndex(ARow);
  ReportList->SetItemImageIndex(ARow, mark == u"1" ? QStringLiteral("0") : QStringLiteral("1"));
  CountMarks();
}

QStringList TfrmReportsChooseTemplate::EntryIDs() const {
  QStringList out;
  for (int i = 0; i < ReportList->ItemsKeys().Count(); ++i) out << ReportList->ItemsKeys()[i];
  return out;
}

QStringList TfrmReportsChooseTemplate::MarkedIDs() const {
  QStringList out;
  for (int i = 0; i < ReportList->ItemsKeys().Count(); ++i)
    if (ReportList->ItemsImgIndx()[i] == u"1") out << ReportList->ItemsKeys()[i];
  return out;
}

// Fills Templates, SelTemplName and SelTemplIDs, which share one index. They are cleared first, so
// a failed call leaves them empty; the result is true only when at least one template was loaded.
bool TfrmReportsChooseTemplate::Choose() {
  Templates.clear();
  SelTemplName.clear();
  SelTemplIDs.clear();
  QStringList ids;
  // The IDs go into the SQL text unquoted, so those that do not parse as integers are left out:
  // "12" and "x" give ID in (12).
  for (const QString& id : MarkedIDs()) {
    bool ok = false;
    id.toInt(&ok);
    if (ok) ids << id;
  }
  if (ids.isEmpty()) return false;
  BuildVarDicForReports();
  TRows rows;
  // The templates come back in ID order, not in the order they were shown or marked.
  if (!TOOL_SelectRows(QStringLiteral("ID00440002"), QStringLiteral("ID,NAME,CONTENT"), QStringLiteral("G_TEMPLATES"),
                       QStringLiteral("ID in (") + ids.join(u',') + u')', QStringLiteral("ID"), rows)) {
    MsgError(ReadError);
    return false;
  }
  for (const QStringList& row : rows) {
    if (row.size() < 3) continue;
    QString text;
    // The full content is read separately for each template. When that yields nothing, the text
    // from the select reply is used, with its "{@}" marks turned back into line breaks.
    const QByteArray* blob = SQL::SelectBLOB(QStringLiteral("G_TEMPLATES"), QStringLiteral("CONTENT_SIZE"),
                                             QStringLiteral("CONTENT"), row[0].trimmed(), QStringLiteral("ID"),
                                             QStringLiteral("text"), TTextEncoding::Utf8);
    if (blob && !blob->isEmpty())
      text = QString::fromUtf8(*blob);
    else
      text = QString(row[2]).replace(QLatin1String("{@}"), QLatin1String("\r\n"));
    Templates << CleanLines(text).join(QStringLiteral("\r\n"));
    SelTemplName << row[1];
    SelTemplIDs << row[0].trimmed();
  }
  // Replaces the number of marks with the number of templates actually loaded, which can be lower
  // when a marked row was not returned.
  SelectedReportsCount = int(Templates.size());
  return SelectedReportsCount > 0;
}

// An empty list or a failed load closes the window as cancelled, so mrOk implies that the template
// lists are filled.
void TfrmReportsChooseTemplate::btnPrintClick() {
  if (ReportList->ItemsKeys().Count() == 0 || !Choose()) {
    SetModalResult(mrCancel);
    return;
  }
  SetModalResult(mrOk);
}

// Mailing is the print path with two settings made beforehand: the flag and the HTML checkbox,
// both of which the caller reads through the wrapper after the window closes.
void TfrmReportsChooseTemplate::btnMailClick() {
  MailFlag = true;
  chbSaveToHTML->SetChecked(true);
  btnPrintClick();
}

// Chooses a template without showing the window. The owner, name and archive filters are not
// applied on this path, and the cache is left alone.
int TfrmReportsChooseTemplate::PrintWOQ() {
  if (FSQLFilter.isEmpty()) {
    MsgError(ReadError);
    return mrCancel;
  }
  TRows rows;
  WaitStart(QStringLiteral("Odczyt szablonów..."));
  const bool read = TOOL_SelectRows(QStringLiteral("ID00440003"), QStringLiteral("ID,NAME"),
                                    QStringLiteral("G_TEMPLATES"),
                                    FSQLFilter + QStringLiteral(" and NAME not like '%Excel CSV%' and NAME not like "
                                                                "'%ExportXML%'"),
                                    QStringLiteral("NAME,ID"), rows);
  WaitEnd();
  if (!read) {
    MsgError(ReadError);
    return mrCancel;
  }
  if (rows.isEmpty()) {
    MsgWarning(QStringLiteral("Brak odpowiedniego szablonu wydruku!"));
    return mrCancel;
  }
  TStringList items, groups, codes, images, keys;
  // Only the first row by name is marked, and Choose then loads just that one: three rows get the
  // marks 1, 0, 0.
  for (int i = 0; i < rows.size(); ++i) {
    keys.Add(rows[i].value(0).trimmed());
    items.Add(rows[i].value(1));
    codes.Add(QString());
    groups.Add(QString());
    images.Add(i == 0 ? QStringLiteral("1") : QStringLiteral("0"));
  }
  SetEntries(ReportList, items, groups, codes, images, keys);
  return Choose() ? mrOk : mrCancel;
}

// ------------------------------------------------ the shell's factory

namespace {

// Adapts the form to the shell's interface. It keeps the form alive until its own end, because
// results such as the HTML checkbox are read from the form after the dialog has closed. An index
// past the end of the lists gives an empty string.
class TReportsChooser : public IReportsChooser {
public:
  // The form takes the subtype before the type, the reverse of this constructor. Both are strings,
  // so a swap would compile unnoticed.
  TReportsChooser(TComponent* AOwner, const QString& ATypeFilter, const QString& ASubtypeFilter, bool AEnableMail)
      : FForm(Make<TfrmReportsChooseTemplate>(AOwner, AEnableMail, ASubtypeFilter, ATypeFilter)) {}
  ~TReportsChooser() override { FForm->Free(); }
  int PrintWOQ() override { return FForm->PrintWOQ(); }
  // Reports mrOk only with at least one loaded template; any other way of closing becomes
  // mrCancel.
  int ShowModal() override { return FForm->ShowModal() == mrOk && FForm->SelectedReportsCount > 0 ? mrOk : mrCancel; }
  int SelectedReportsCount() const override { return FForm->SelectedReportsCount; }
  QString SelTemplID(int AIndex) const override { return FForm->SelTemplIDs.value(AIndex); }
  QString SelTemplName(int AIndex) const override { return FForm->SelTemplName.value(AIndex); }
  QString Template(int AIndex) const override { return FForm->Templates.value(AIndex); }
  bool MailFlag() const override { return FForm->MailFlag; }
  bool SaveToHTML() const override { return FForm->chbSaveToHTML->Checked(); }

private:
  TfrmReportsChooseTemplate* FForm;
};

}  // namespace

// Each call of the registered factory builds a new form with its own cache and marks; only the
// remembered row heights carry over.
void InstallReportsChooser() {
  SetReportsChooserFactory([](TComponent* AOwner, const QString& ATypeFilter, const QString& ASubtypeFilter,
                              bool AEnableMail) -> std::unique_ptr<IReportsChooser> {
    return std::make_unique<TReportsChooser>(AOwner, ATypeFilter, ASubtypeFilter, AEnableMail);
  });
}
