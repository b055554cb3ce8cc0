/*
 * Asks for the options of a tuition and charges report and turns them, with the selection made in
 * the charges window, into the conditions the report is read with. ShowMonitChrg hands the
 * parameters to the window; ShowModal parses them, picks the panel for the report kind and either
 * runs RunPreparation at once or waits for OK. BuildSelectionWhere supplies the selection,
 * rewritten by the free functions for the S and DET aliases, and the checked charge types. Dates
 * chosen in one window are kept for the next through RememberedDates. Parameters must be set
 * before ShowModal is called.
 */
#include "charges/reports/taMonitChrg.h"

#include <QRegularExpression>
#include <utility>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "charges/ledger/taChargesMainList.h"
#include "charges/ledger/taChargesGroupOpers.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TreeView.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_MonitChrg.h"

namespace {

// The position of a name is the value of its TMonitChrgType, because MonitChrgTypeByName casts the
// index it finds. A new kind needs its name at the place its enum value gives. The empty entry at
// 0 only fills the place that the search skips.
const char* const kTypeNames[] = {"",
                                  "OPLATY_ZA_OKRES",
                                  "OPLATY_ZA_OKRES_2",
                                  "OPLATY_ZA_OKRES_3",
                                  "LISTA_STYPENDIALNA",
                                  "STUDENCI_KONTA",
                                  "STUDENCI_BEZ_KONTA",
                                  "STUDENCI_DOCHOD",
                                  "SYNTETYCZNY",
                                  "VAD_REPORT1",
                                  "VAD_REPORT2",
                                  "VAD_REPORT3",
                                  "PONAGLENIA",
                                  "BILANS",
                                  "BILANS_REJ",
                                  "SALDO",
                                  "WNIOSKI",
                                  "POZYCJE_NIEZIDENTYFIKOWANE",
                                  "LISTA_FAKTUR",
                                  "LISTA_WYCIAGOW"};

// The online-registration list's window kind.
constexpr int kRegListFormKind = 12;

// The heights of the main panel's parts.
constexpr int kBaseHeight = 100, kTreeHeight = 165, kComboHeight = 35;
// A row is a control 22 pixels high with 2 pixels above and below. In a part of two rows the
// second control therefore starts at 2 + 26 = 28.
constexpr int kRowHeight = 26;

// A captioned control given its bounds again once its caption and widths are
// set (a caption wider than its room moves the control left), the content
// starting ACtX from its left edge.
template <typename T>
void Refit(T* AControl, int ALeft, int ATop, int AWidth, int ACtX) {
  AControl->SetBounds(ALeft, ATop, AWidth, 22);
  AControl->SetCtX(ACtX);
}

// The index in this list is both the item's key and the meaning of the status: cbChrgStatusChange
// picks the subtitle by it, and LayoutMain maps DEF_STATUS to 0 to 3. Inserting or reordering
// items would shift both.
const QStringList& StatusItems() {
  static const QStringList items{QStringLiteral("Wszystkie (zapł. i niezapł.)"),
                                 QStringLiteral("Zapłacone"),
                                 QStringLiteral("Niezapłacone"),
                                 QStringLiteral("Niezapłacone zaległe"),
                                 QStringLiteral("Tylko nadpłaty"),
                                 QStringLiteral("Zaległości na dzień"),
                                 QStringLiteral("Częściowo lub całkowicie zapłacone")};
  return items;
}

// These kinds need no options from the user: ShowModal prepares them straight away and never shows
// the window for them. The list differs from KindWithoutChargeTypes, so a new kind has to be
// considered for each of the two.
bool IsImmediateKind(TMonitChrgType AType) {
  switch (AType) {
    case mctStudenciKonta:
    case mctStudenciBezKonta:
    case mctStudenciDochod:
    case mctVAD_Report1:
    case mctVAD_Report2:
    case mctVAD_Report3:
    case mctBilans:
    case mctBilansEnr:
    case mctSaldo:
    case mctWnioski:
    case mctOrphanCharges:
    case mctBankrepList: return true;
    default: return false;
  }
}

// The kinds whose condition carries no charge types.
bool KindWithoutChargeTypes(TMonitChrgType AType) {
  // For these kinds BuildSelectionWhere returns before it looks at the tree or the combo box,
  // leaving the charge types empty. mctInvoicesList is here although it does show the window,
  // while mctStudenciBezKonta and mctBilansEnr are immediate but not here.
  switch (AType) {
    case mctStudenciKonta:
    case mctStudenciDochod:
    case mctVAD_Report1:
    case mctVAD_Report2:
    case mctVAD_Report3:
    case mctBilans:
    case mctSaldo:
    case mctWnioski:
    case mctOrphanCharges:
    case mctInvoicesList:
    case mctBankrepList: return true;
    default: return false;
  }
}

QString StoreText(const QString& AName) {
  // A variable that does not exist reads as empty text, so callers need no null check.
  const TVariable* v = VariableCUBE().FindVariable(AName);
  return v ? v->sValue() : QString();
}

// The trees' check images: 0 an empty box, 1 a box with a check mark.
TBitmap CheckGlyph(bool AChecked) {
  constexpr int size = 16;
  TBitmap b(size, size);
  TCanvas& c = b.Canvas();
  c.Brush().SetColor(clWhite);
  c.FillRect(TRect{0, 0, size, size});
  // With the brush cleared, Rectangle draws just the grey outline over the white background filled
  // before.
  c.Brush().SetStyle(bsClear);
  c.Pen().SetColor(clGray);
  c.Rectangle(2, 2, size - 2, size - 2);
  if (AChecked) {
    c.Pen().SetColor(clGreen);
    c.Pen().SetWidth(2);
    c.MoveTo(4, 8);
    c.LineTo(7, 11);
    c.LineTo(12, 4);
  }
  return b;
}

}  // namespace

// ------------------------------------------------------------ parameters

TMonitChrgType MonitChrgTypeByName(const QString& AType) {
  // The comparison is exact, with case and spaces counting. The search starts at 1, so an empty or
  // missing TYPE is not matched with the empty name at 0 and ends as mctUnknown.
  for (int i = 1; i <= int(mctBankrepList); ++i)
    if (AType == QLatin1String(kTypeNames[i])) return TMonitChrgType(i);
  return mctUnknown;
}

TExportFormat MonitChrgExportFormat(const QString& AValue) {
  // Spaces around the value and its case do not matter here, so " pkobp " is read as PKOBP; a
  // value not listed gives efUnknown.
  const QString v = AValue.trimmed().toUpper();
  if (v == QLatin1String("1")) return efListaStypJXq;
  if (v == QLatin1String("2")) return efListaStypVQZ;
  if (v == QLatin1String("DS")) return efListaDS;
  if (v == QLatin1String("PKOBP")) return efListaPrzelewPKOBP;
  if (v == QLatin1String("MULTICASH")) return efListaPrzelewMultiCash;
  return efUnknown;
}

// Looks for a "name=value" line and returns the value of the first match, ignoring the case of the
// name. A line without "=" counts as present with an empty value, and APresent is what tells that
// apart from a missing parameter, which also returns empty text.
QString MonitChrgParam(const QStringList& AParams, const QString& AName, bool* APresent) {
  if (APresent) *APresent = false;
  const QString name = AName.trimmed();
  for (const QString& line : AParams) {
    const qsizetype eq = line.indexOf(u'=');
    const QString key = (eq < 0 ? line : line.left(eq)).trimmed();
    if (key.compare(name, Qt::CaseInsensitive) != 0) continue;
    if (APresent) *APresent = true;
    QString v = eq < 0 ? QString() : line.mid(eq + 1);
    // One pair of surrounding double quotes is dropped, together with spaces outside it: caption=
    // "Raport" gives Raport. The size check keeps a lone quote from being taken for both ends. A
    // value without quotes is returned with its spaces, which is why many callers trim it.
    if (const QString t = v.trimmed(); t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"')) v = t.mid(1, t.size() - 2);
    return v;
  }
  return QString();
}

// Accepts commas or semicolons, with stray spaces and quotes: "1; 2,,3" gives 1, 2 and 3, since
// empty parts are skipped. The parts stay text and are not checked to be numbers.
QStringList MonitChrgIDList(const QString& AValue) {
  QString v = AValue;
  v.remove(u' ');
  v.remove(u'"');
  v.replace(u';', u',');
  return v.split(u',', Qt::SkipEmptyParts);
}

QString ScholarshipListNumber(const QString& ABranch, int AForceFac, const QString& ACurrentFac, int AYear,
                              int AMonth) {
  // The number is built from two digits of faculty, two of the year, two of the month and a
  // closing "01". Branch "2" wins over a forced faculty, and a forced faculty above 0 wins over
  // the current one. Branch "2" in March 2015 gives 14 + 15 + 03 + 01 = "14150301".
  QString fac;
  if (ABranch.trimmed() == QLatin1String("2"))
    fac = QStringLiteral("14");
  else if (AForceFac > 0)
    fac = QString::number(AForceFac);
  else
    fac = ACurrentFac.trimmed();
  // A single-digit faculty is padded so that the number reaches eight characters, the length
  // acBtnOKExecute checks for. An empty faculty is not padded and leaves six.
  if (fac.size() == 1) fac.prepend(u'0');
  return fac + QStringLiteral("%1%2").arg(AYear % 100, 2, 10, QLatin1Char('0')).arg(AMonth, 2, 10, QLatin1Char('0')) +
         QStringLiteral("01");
}

// ------------------------------------------------------------ the selection

QString StripChargeTypeCondition(const QString& AWhere) {
  // The condition in parentheses of its own, then bare.
  static const QRegularExpression inParens(
      QStringLiteral("\\s+and\\s+\\(\\s*([A-Za-z_][A-Za-z0-9_]*\\.)?CHRG_TYPE\\s+in\\s*\\([^)]*\\)\\s*\\)"),
      QRegularExpression::CaseInsensitiveOption);
  // Both patterns begin with "and", so a condition is removed together with the word that joins
  // it: "S.ID > 0 and DET.CHRG_TYPE in (1,2) and S.YEARNO = 3" becomes "S.ID > 0 and S.YEARNO =
  // 3". SelectionWhereText puts " and " in front of the selection first, so a charge type
  // condition at its start is matched too. The list is taken up to its first closing parenthesis.
  static const QRegularExpression bare(
      QStringLiteral("\\s+and\\s+([A-Za-z_][A-Za-z0-9_]*\\.)?CHRG_TYPE\\s+in\\s*\\([^)]*\\)"),
      QRegularExpression::CaseInsensitiveOption);
  QString w = AWhere;
  w.remove(inParens);
  w.remove(bare);
  return w;
}

namespace {

// The end of the string literal opening at APos ('' inside it is a quote).
qsizetype LiteralEnd(const QString& AText, qsizetype APos) {
  // Returns the position just past the closing quote. For 'a''b' starting at 0 the doubled quote
  // is stepped over and the result is 6. A literal that is never closed ends with the text, so the
  // scanners calling this cannot run past it.
  qsizetype j = APos + 1;
  while (j < AText.size()) {
    if (AText[j] == u'\'') {
      if (j + 1 < AText.size() && AText[j + 1] == u'\'') {
        j += 2;
        continue;
      }
      return j + 1;
    }
    ++j;
  }
  return AText.size();
}

bool IsNameChar(QChar AChar) { return AChar.isLetterOrNumber() || AChar == u'_' || AChar == u'$'; }

// The condition cut into the parts that are the selection's own (false) and
// those left as they stand (true): subqueries in parentheses, literals other
// than the flag values, and DELETED columns of tables other than DET.
QList<std::pair<QString, bool>> OwnConditionParts(const QString& AWhere, const QString& AFalse, const QString& ATrue) {
  QList<std::pair<QString, bool>> parts;
  // The flag values are compared with their quotes on, in the form in which literals are cut from
  // the text.
  const QString flagF = u'\'' + AFalse + u'\'', flagT = u'\'' + ATrue + u'\'';
  // own marks where the current rewritable stretch began, while i is the reading position. Text
  // between them has been scanned but not yet added to the parts.
  qsizetype own = 0, i = 0;
  const qsizetype n = AWhere.size();
  // Closes the rewritable stretch before AFrom, adds the kept piece after it and moves both
  // positions behind it. The parts joined in order therefore give back the whole text, which
  // NeutraliseDeletedCondition depends on.
  const auto keep = [&](qsizetype AFrom, qsizetype ATo) {
    if (AFrom > own) parts.append({AWhere.mid(own, AFrom - own), false});
    parts.append({AWhere.mid(AFrom, ATo - AFrom), true});
    own = i = ATo;
  };
  while (i < n) {
    const QChar c = AWhere[i];
    if (c == u'\'') {
      const qsizetype end = LiteralEnd(AWhere, i);
      const QString literal = AWhere.mid(i, end - i);
      // A flag literal stays in the rewritable stretch, because the pattern for DELETED = 'flag'
      // has to see column and value together. Other literals are kept apart so that the word
      // DELETED inside a text is not rewritten.
      if (literal == flagF || literal == flagT)
        i = end;
      else
        keep(i, end);
    } else if (c == u'(') {
      qsizetype k = i + 1;
      while (k < n && AWhere[k].isSpace()) ++k;
      // The character after "select" must not continue a name, so a parenthesis opening with a
      // column such as SELECTED is not taken for a subquery.
      const bool subquery = AWhere.mid(k, 6).compare(QLatin1String("select"), Qt::CaseInsensitive) == 0 &&
                            (k + 6 >= n || !IsNameChar(AWhere[k + 6]));
      // An ordinary parenthesis is only stepped over, so the conditions inside it are still
      // scanned and can be rewritten.
      if (!subquery) {
        ++i;
        continue;
      }
      qsizetype j = i + 1;
      // Finds the parenthesis closing the subquery by counting nested ones. Literals are jumped
      // over whole, so a ")" inside a quoted text does not end the subquery early.
      for (int depth = 1; j < n && depth > 0;) {
        if (AWhere[j] == u'\'') {
          j = LiteralEnd(AWhere, j);
          continue;
        }
        if (AWhere[j] == u'(') ++depth;
        if (AWhere[j] == u')') --depth;
        ++j;
      }
      keep(i, j);
    } else if ((c.isLetter() || c == u'_') && (i == 0 || !IsNameChar(AWhere[i - 1]))) {
      qsizetype e = i;
      while (e < n && IsNameChar(AWhere[e])) ++e;
      // A name followed by a dot is read with its column as one unit. S.DELETED is kept as it
      // stands, while DET.DELETED and a bare DELETED remain rewritable; without this the bare
      // pattern would turn the S.DELETED of another table into S.DET.DELETED.
      if (e < n && AWhere[e] == u'.') {
        qsizetype e2 = e + 1;
        while (e2 < n && IsNameChar(AWhere[e2])) ++e2;
        const bool otherTable = AWhere.mid(i, e - i).compare(QLatin1String("DET"), Qt::CaseInsensitive) != 0;
        if (otherTable && AWhere.mid(e + 1, e2 - e - 1).compare(QLatin1String("DELETED"), Qt::CaseInsensitive) == 0) {
          keep(i, e2);
          continue;
        }
        i = e2;
      } else {
        i = e;
      }
    } else {
      ++i;
    }
  }
  // The rest after the last kept piece is rewritable; an empty condition gives no parts at all.
  if (own < n) parts.append({AWhere.mid(own), false});
  return parts;
}

}  // namespace

// Widens the tests for undeleted charges so that rows with either flag or with NULL pass, instead
// of cutting the test out and having to repair the "and" around it. Subqueries, other literals and
// the DELETED columns of other tables pass through unchanged.
QString NeutraliseDeletedCondition(const QString& AWhere) {
  const QString f = DBCharFalse(), t = DBCharTrue();
  static const QRegularExpression detDeleted(QStringLiteral("DET\\.DELETED"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression orParen(QStringLiteral("DELETED is NULL or ?\\("),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression bare(QStringLiteral("\\bDELETED\\b"), QRegularExpression::CaseInsensitiveOption);
  // This pattern is built on each call because it contains the flag character, which is escaped in
  // case it has a meaning in a regular expression. The fixed patterns above are static.
  const QRegularExpression notDeleted(QStringLiteral("DELETED = '") + QRegularExpression::escape(f) + u'\'',
                                      QRegularExpression::CaseInsensitiveOption);
  QString out;
  for (auto [part, kept] : OwnConditionParts(AWhere, f, t)) {
    if (!kept) {
      // The order of the four replacements matters. The prefix is dropped first so that one
      // pattern fits both spellings, and the last step puts DET. before each bare name; without
      // the first step that would give DET.DET.DELETED.
      part.replace(detDeleted, QStringLiteral("DELETED"));
      // With flags F and T, "DELETED = 'F'" becomes "(DELETED is NULL or DELETED = 'F' or DELETED
      // = 'T')".
      part.replace(notDeleted, QStringLiteral("(DELETED is NULL or DELETED = '%1' or DELETED = '%2')").arg(f, t));
      // The outer join form already tests for NULL, so after the step above it reads "(DELETED IS
      // NULL or (DELETED is NULL or ...))". The outer test is dropped here, leaving "((DELETED is
      // NULL or ...))" with its parentheses still balanced.
      part.replace(orParen, QStringLiteral("("));
      part.replace(bare, QStringLiteral("DET.DELETED"));
    }
    out += part;
  }
  return out;
}

// Turns the charges window's condition into the tail of a report's WHERE, starting with "and". The
// steps run in a fixed order: charge types are stripped once the leading "and" is there, and the
// DELETED test is added before it can be neutralised.
QString SelectionWhereText(const QString& ASelection, bool AKeepDeleted, bool AOuterJoin, bool AKeepTypeFilter) {
  QString where = ASelection.trimmed();
  const QString f = DBCharFalse();
  QString deleted;
  if (AOuterJoin) {
    // An outer join yields rows without a charge, whose DET columns are NULL; a plain comparison
    // with the flag would drop those payers.
    deleted = QStringLiteral("(DET.DELETED IS NULL or DET.DELETED = '%1')").arg(f);
  } else {
    // Without the outer join the payer is tested through the charge itself, so S.ID = 5 is
    // rewritten to DET.WHO_ID = 5. The word boundaries keep names such as DS.ID untouched.
    deleted = QStringLiteral("DET.DELETED = '%1'").arg(f);
    where.replace(QRegularExpression(QStringLiteral("\\bS\\.ID\\b"), QRegularExpression::CaseInsensitiveOption),
                  QStringLiteral("DET.WHO_ID"));
  }
  if (!where.isEmpty()) {
    where = QStringLiteral(" and ") + where;
    if (!AKeepTypeFilter) where = StripChargeTypeCondition(where);
    where = AddWhereCondition(where, QStringLiteral(" and ") + deleted);
  } else {
    // Every caller writes the condition after one of its own.
    where = QStringLiteral("and ") + deleted;
  }
  // Neutralising comes last so that it covers the test added above as well as one the selection
  // brought with it.
  if (!AKeepDeleted) where = NeutraliseDeletedCondition(where);
  return where;
}

// A missing window gives an empty selection. With a window but no payer grid, only Students is
// filled in.
TMonitChrgSelection ChargesWindowSelection(const TfrmChargesMainList* AWindow) {
  TMonitChrgSelection s;
  if (!AWindow) return s;
  s.Students = AWindow->Who() == 1;
  TLigGrid* g = AWindow->PayerGrid();
  if (!g) return s;
  s.Table = g->SQL_Table;
  s.Where = TOOL_GridSelectionWhere(g);
  s.Order = g->SQL_Order();
  return s;
}

TMonitChrgDates& RememberedDates() {
  static TMonitChrgDates dates;
  // The defaults are worked out on the first call and then live as long as the program. Callers
  // get a reference, so what the window's change handlers write is what the next window starts
  // with.
  if (!dates.Set) {
    const TDateTime today = Date();
    const QDate d = today.ToQDate();
    // On 15 March the period starts as 15 February to 15 March, while the scholarship dates cover
    // the whole month from the 1st to the 31st. addMonths falls back to the last day of a shorter
    // month.
    dates.From = dates.SyntFrom = TDateTime::FromQDate(d.addMonths(-1));
    dates.To = dates.SyntTo = today;
    dates.LSFrom = TDateTime::FromQDate(QDate(d.year(), d.month(), 1));
    dates.LSTo = TDateTime::FromQDate(QDate(d.year(), d.month(), d.daysInMonth()));
    dates.Set = true;
  }
  return dates;
}

// ------------------------------------------------------------ the window

TTreeView* TfrmMonitChrg::MakeTree(TWinControl* AParent, const char* AName, int ATop, int AHeight) {
  auto* tree = PlaceControl<TTreeView>(this, AParent, AName, 8, ATop, 355, AHeight);
  tree->MultiSelect = true;
  // Both trees share one image list, created with the first of them. The order of the two Add
  // calls matters: image 0 is unchecked and 1 is checked, and ImageIndex is the only place where a
  // node's check state is stored.
  if (!FCheckImages) {
    FCheckImages = Make<TImageList>(this);
    FCheckImages->Add(CheckGlyph(false));
    FCheckImages->Add(CheckGlyph(true));
  }
  tree->SetImages(FCheckImages);
  // Only a hit on the icon toggles a node, so a click on its text merely selects it. The right
  // button is left out because it opens the tree's menu.
  tree->OnMouseDown = [this, tree](TObject*, TMouseButton AButton, TShiftState, int X, int Y) {
    TTreeNode* node = tree->GetNodeAt(X, Y);
    if (node && AButton != mbRight && tree->GetHitTestInfoAt(X, Y) == htOnIcon) ToggleNode(tree, node);
  };
  tree->OnKeyPress = [this, tree](TObject*, QChar& AKey) {
    if (AKey == u' ' && tree->Selected()) ToggleNode(tree, tree->Selected());
  };
  return tree;
}

TfrmMonitChrg::TfrmMonitChrg(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {
  SetName(QStringLiteral("frmMonitChrg"));
  SetCaption(QStringLiteral("Raport z modułu czesnego i opłat"));
  BorderStyle = bsDialog;
  Position = poMainFormCenter;
  SetClientWidth(375);
  SetClientHeight(216);

  pButtons = PlaceControl<TLigPanel>(this, this, "pButtons", 0, 176, 375, 40);
  pButtons->SetAlign(alBottom);
  btnOK = PlaceControl<TLigBitBtn>(this, pButtons, "btnOK", 170, 8, 95, 25);
  btnOK->SetCaption(QStringLiteral("OK"));
  btnOK->SetDefault(true);
  // The state of OK is worked out again at the click, and the preparation starts only if the
  // button is still enabled.
  btnOK->OnClick = [this](TObject*) {
    acBtnOKUpdate();
    if (btnOK->Enabled()) acBtnOKExecute();
  };
  btnCancel = PlaceControl<TLigBitBtn>(this, pButtons, "btnCancel", 272, 8, 95, 25);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };

  // "Za okres": the parts of the main panel, top to bottom.
  pMain = PlaceControl<TLigPanel>(this, this, "pMain", 0, 0, 375, 176);
  pMain->SetVisible(false);
  int top = 0;
  // Each part is created below the previous one and aligned to the top, so the order of these
  // calls is the order on screen. LayoutMain later hides the parts a report kind does not use and
  // adds up the heights of the rest.
  const auto part = [&](TLigPanel*& APanel, const char* AName, int AHeight) {
    APanel = PlaceControl<TLigPanel>(this, pMain, AName, 0, top, 375, AHeight);
    APanel->SetAlign(alTop);
    top += AHeight;
  };
  part(pListNo, "pListNo", kRowHeight);
  eNrListyStyp = PlaceControl<TLigEdit>(this, pListNo, "eNrListyStyp", 8, 2, 250, 22);
  eNrListyStyp->SetCaption(QStringLiteral("Nr listy styp. :"));
  eNrListyStyp->SetCtX(120);
  eNrListyStyp->SetCtWidth(130);
  eNrListyStyp->SetDataType(edtCardinal);
  eNrListyStyp->SetMaxLength(8);
  Refit(eNrListyStyp, 8, 2, 250, 120);
  part(pTitle, "pTitle", 2 * kRowHeight);
  eTitle = PlaceControl<TLigEdit>(this, pTitle, "eTitle", 8, 2, 350, 22);
  eTitle->SetCaption(QStringLiteral("Tytuł wydruku :"));
  eTitle->SetCtX(120);
  eTitle->SetCtWidth(230);
  eSubTitle = PlaceControl<TLigEdit>(this, pTitle, "eSubTitle", 8, 28, 350, 22);
  eSubTitle->SetCaption(QStringLiteral("Nagłówek :"));
  eSubTitle->SetCtX(120);
  eSubTitle->SetCtWidth(230);
  part(pListStypDescr, "pListStypDescr", 3 * 17 + 2);
  const char* const notes[] = {"UWAGA: Opłaty będą filtrowane po datach na 2 sposoby: ",
                               "\"Data płatnośc\" jest filtrowana filtrem głównym a data  ",
                               "\"Za okres DO\" filtrowana poniższym filtrem"};
  for (int i = 0; i < 3; ++i) {
    auto* l = PlaceControl<TLigLabel>(this, pListStypDescr, QStringLiteral("lListStypDescr%1").arg(i + 1).toUtf8().constData(),
                                      8, 1 + 17 * i, 360, 17);
    l->SetCaption(QString::fromUtf8(notes[i]));
  }
  part(pYearMonth, "pYearMonth", 4 * kRowHeight);
  rbtnLS_FullMonth = PlaceControl<TLigRadioButton>(this, pYearMonth, "rbtnLS_FullMonth", 8, 2, 300, 20);
  rbtnLS_FullMonth->SetCaption(QStringLiteral("Wydruk dla pełnego miesiąca:"));
  eYear = PlaceControl<TLigEdit>(this, pYearMonth, "eYear", 24, 24, 160, 22);
  eYear->SetCaption(QStringLiteral("Rok :"));
  eYear->SetCtX(60);
  eYear->SetDataType(edtCardinal);
  eYear->SetMaxLength(4);
  btnYearPrev = PlaceControl<TLigBitBtn>(this, pYearMonth, "btnYearPrev", 188, 24, 24, 22);
  btnYearPrev->SetCaption(QStringLiteral("<"));
  btnYearNext = PlaceControl<TLigBitBtn>(this, pYearMonth, "btnYearNext", 214, 24, 24, 22);
  btnYearNext->SetCaption(QStringLiteral(">"));
  ocbMonth = PlaceControl<TLigComboBox>(this, pYearMonth, "ocbMonth", 244, 24, 125, 22);
  ocbMonth->SetCaption(QStringLiteral("Miesiąc :"));
  Refit(ocbMonth, 244, 24, 125, 62);
  const char* const months[] = {"1 - styczeń",  "2 - luty",      "3 - marzec",   "4 - kwiecień",
                                "5 - maj",      "6 - czerwiec",  "7 - lipiec",   "8 - sierpień",
                                "9 - wrzesień", "10 - październik", "11 - listopad", "12 - grudzień"};
  for (int i = 0; i < 12; ++i) ocbMonth->AddItem(QString::fromUtf8(months[i]), QString::number(i + 1));
  rbtnLS_Period = PlaceControl<TLigRadioButton>(this, pYearMonth, "rbtnLS_Period", 8, 52, 300, 20);
  rbtnLS_Period->SetCaption(QStringLiteral("Wydruk za podany okres:"));
  dpLS_DateFrom = PlaceControl<TLigDatePicker>(this, pYearMonth, "dpLS_DateFrom", 24, 76, 170, 22);
  dpLS_DateFrom->SetCaption(QStringLiteral("Data OD :"));
  Refit(dpLS_DateFrom, 22, 76, 173, 65);
  dpLS_DateTo = PlaceControl<TLigDatePicker>(this, pYearMonth, "dpLS_DateTo", 198, 76, 170, 22);
  dpLS_DateTo->SetCaption(QStringLiteral("Data DO :"));
  Refit(dpLS_DateTo, 197, 76, 173, 65);
  rbtnLS_FullMonth->SetChecked(true);
  part(pDates, "pDates", kRowHeight);
  dpFrom = PlaceControl<TLigDatePicker>(this, pDates, "dpFrom", 8, 2, 175, 22);
  dpFrom->SetCaption(QStringLiteral("Data OD :"));
  dpFrom->SetCtX(65);
  dpTo = PlaceControl<TLigDatePicker>(this, pDates, "dpTo", 190, 2, 175, 22);
  dpTo->SetCaption(QStringLiteral("Data DO :"));
  dpTo->SetCtX(65);
  part(pFiltering, "pFiltering", kRowHeight);
  ocbFiltering = PlaceControl<TLigComboBox>(this, pFiltering, "ocbFiltering", 8, 2, 350, 22);
  ocbFiltering->SetCaption(QStringLiteral("Filtrowanie :"));
  ocbFiltering->SetCtX(120);
  ocbFiltering->SetCtWidth(230);
  for (const char* s : {"Data płatności", "Data liczenia odsetek", "Data realizacji (wpłaty / wypłaty)",
                        "Data dodania opłaty"})
    ocbFiltering->AddItem(QString::fromUtf8(s), QString::number(ocbFiltering->Items().Count()));
  part(pStatus, "pStatus", kRowHeight);
  cbChrgStatus = PlaceControl<TLigComboBox>(this, pStatus, "cbChrgStatus", 8, 2, 325, 22);
  cbChrgStatus->SetCaption(QStringLiteral("Status opłat :"));
  cbChrgStatus->SetCtX(120);
  cbChrgStatus->SetCtWidth(205);
  for (int i = 0; i < StatusItems().size(); ++i) cbChrgStatus->AddItem(StatusItems()[i], QString::number(i));
  btnExplainChrgStatus = PlaceControl<TLigBitBtn>(this, pStatus, "btnExplainChrgStatus", 338, 2, 25, 22);
  btnExplainChrgStatus->SetCaption(QStringLiteral("?"));
  btnExplainChrgStatus->SetHint(QStringLiteral("Pokaż wyjaśnienia do pola \"Status opłat\""));
  btnExplainChrgStatus->OnClick = [](TObject*) {
    MsgInfo(QStringLiteral(
        "<b>Niezapłacone zaległe</b> - drukuje wszystkie niezapłacone opłaty, które datę płatności mają wcześniejszą "
        "od daty dzisiejszej.||||<b>Tylko nadpłaty</b> - drukuje wszystkie nadpłaty z wyciągów.||||<b>Zaległości na "
        "dzień</b> - drukuje opłaty niezapłacone oraz zapłacone po dacie określoną powyższym filtrem (Data DO).||||"));
  };
  part(pChargeTypes, "pChargeTypes", kTreeHeight);
  lChargeTypes = PlaceControl<TLigLabel>(this, pChargeTypes, "lChargeTypes", 8, 2, 355, 16);
  lChargeTypes->SetCaption(QStringLiteral("Rodzaj opłat do druku :"));
  tvChargeTypes = MakeTree(pChargeTypes, "tvChargeTypes", 20, kTreeHeight - 22);
  ocbChargeTypes = PlaceControl<TLigComboBox>(this, pChargeTypes, "ocbChargeTypes", 8, 6, 350, 22);
  ocbChargeTypes->SetCaption(QStringLiteral("Rodzaj opłat do druku :"));
  ocbChargeTypes->SetCtX(120);
  ocbChargeTypes->SetCtWidth(230);
  // The menu acts on the charge type tree only; both items share one handler that differs in the
  // captured checked value.
  pmTree = Make<TPopupMenu>(this);
  for (auto [name, caption, checked] : {std::tuple{"miCheckAll", "Zaznacz wszystko", true},
                                        std::tuple{"miUncheckAll", "Odznacz wszystko", false}}) {
    auto* item = Make<TMenuItem>(this);
    item->SetName(QLatin1String(name));
    item->SetCaption(QString::fromUtf8(caption));
    item->OnClick = [this, checked](TObject*) { CheckAll(tvChargeTypes, checked); };
    pmTree->Items()->Add(item);
  }
  tvChargeTypes->SetPopupMenu(pmTree);
  part(pSort, "pSort", kRowHeight);
  ocbSort = PlaceControl<TLigComboBox>(this, pSort, "ocbSort", 8, 2, 350, 22);
  ocbSort->SetCaption(QStringLiteral("Sortowanie :"));
  ocbSort->SetCtX(120);
  ocbSort->SetCtWidth(230);
  // The keys are ORDER BY lists using the aliases S and DET. Each goes on with S.ID, DET.CHRG_TYPE
  // and DET.ID, which keeps one student's charges together among namesakes and makes the order
  // definite.
  ocbSort->AddItem(QStringLiteral("Rok studiów, Nazwisko, Imię, Album"),
                   QStringLiteral("S.YEARNO, S.NAME, S.FORENAME, S.ALBUM, S.ID, DET.CHRG_TYPE, DET.ID"));
  ocbSort->AddItem(QStringLiteral("Nazwisko, Imię, Album"),
                   QStringLiteral("S.NAME, S.FORENAME, S.ALBUM, S.YEARNO, S.ID, DET.CHRG_TYPE, DET.ID"));
  ocbSort->AddItem(QStringLiteral("Album, Nazwisko, Imię"),
                   QStringLiteral("S.ALBUM, S.NAME, S.FORENAME, S.YEARNO, S.ID, DET.CHRG_TYPE, DET.ID"));
  ocbSort->SetItemIndex(0);
  Refit(ocbSort, 8, 2, 350, 120);
  part(pDSSort, "pDSSort", kRowHeight);
  cdDSSortByDormRoom = PlaceControl<TLigCheckBox>(this, pDSSort, "cdDSSortByDormRoom", 8, 3, 355, 20);
  cdDSSortByDormRoom->SetCaption(QStringLiteral("Sortuj wydruk po numerze pokoju w DS"));
  part(pGrouping, "pGrouping", kRowHeight);
  cbNoPayMethGroups = PlaceControl<TLigCheckBox>(this, pGrouping, "cbNoPayMethGroups", 8, 3, 355, 20);
  cbNoPayMethGroups->SetCaption(QStringLiteral("Nie dziel na grupy ze względu na sposób płatn."));
  part(pVQZ_Kind, "pVQZ_Kind", kRowHeight);
  ocbVQZ_Kind = PlaceControl<TLigComboBox>(this, pVQZ_Kind, "ocbVQZ_Kind", 8, 2, 350, 22);
  ocbVQZ_Kind->SetCaption(QStringLiteral("Rodzaj listy :"));
  ocbVQZ_Kind->SetCtX(120);
  ocbVQZ_Kind->SetCtWidth(230);
  for (const char* s : {"Cudzoziemcy", "Sportowcy", "Asystenci / stażyści", "St. ze środków własnych"})
    ocbVQZ_Kind->AddItem(QString::fromUtf8(s), QString::number(ocbVQZ_Kind->Items().Count()));
  ocbVQZ_Kind->SetItemIndex(0);
  Refit(ocbVQZ_Kind, 8, 2, 350, 120);
  // The titles stand in the same order as the four items of ocbVQZ_Kind above, so the two lists
  // have to be changed together.
  FVQZTitles = {QStringLiteral("Ekwiwalent | Stypendium dla studentów cudzoziemców"),
                QStringLiteral("Stypendium  | Stypendium z własnego funduszu stypendialnego VQZ we Harlesku za "
                               "osiągnięcia i wyniki sportowe"),
                QStringLiteral("Stypendium  | Stypendium dla studentów pełniących obowiązek asystenta-stażysty"),
                QStringLiteral("Stypendium  | Stypendium z własnego funduszu stypendialnego VQZ we Harlesku")};
  part(pTransferTitle, "pTransferTitle", 2 * kRowHeight);
  eTransferTitle = PlaceControl<TLigEdit>(this, pTransferTitle, "eTransferTitle", 8, 2, 350, 22);
  eTransferTitle->SetCaption(QStringLiteral("Tytuł przelewu :"));
  eTransferTitle->SetCtX(120);
  eTransferTitle->SetCtWidth(230);
  eTransferTitle->SetText(QStringLiteral("Przelew za"));
  Refit(eTransferTitle, 8, 2, 350, 120);
  cbCharset = PlaceControl<TLigComboBox>(this, pTransferTitle, "cbCharset", 8, 28, 250, 22);
  cbCharset->SetCaption(QStringLiteral("Kodowanie :"));
  cbCharset->SetCtX(120);
  cbCharset->SetCtWidth(130);
  cbCharset->AddItem(QStringLiteral("WIN1250"), QStringLiteral("1250"));
  cbCharset->AddItem(QStringLiteral("Latin2"), QStringLiteral("28592"));
  cbCharset->SetItemIndex(0);
  Refit(cbCharset, 8, 28, 250, 120);

  // "Syntetyczny": the synthetic report and the invoice register.
  pMainSynt = PlaceControl<TLigPanel>(this, this, "pMainSynt", 0, 0, 375, 370);
  pMainSynt->SetVisible(false);
  eSyntTitle = PlaceControl<TLigEdit>(this, pMainSynt, "eSyntTitle", 8, 6, 350, 22);
  eSyntTitle->SetCaption(QStringLiteral("Tytuł wydruku :"));
  eSyntTitle->SetCtX(120);
  eSyntTitle->SetCtWidth(230);
  eSyntTitle->SetText(QStringLiteral("Raport syntetyczny"));
  dpSyntFrom = PlaceControl<TLigDatePicker>(this, pMainSynt, "dpSyntFrom", 8, 34, 175, 22);
  dpSyntFrom->SetCaption(QStringLiteral("Data OD :"));
  dpSyntFrom->SetCtX(65);
  dpSyntTo = PlaceControl<TLigDatePicker>(this, pMainSynt, "dpSyntTo", 190, 34, 175, 22);
  dpSyntTo->SetCaption(QStringLiteral("Data DO :"));
  dpSyntTo->SetCtX(65);
  pSplits = PlaceControl<TLigPanel>(this, pMainSynt, "pSplits", 8, 64, 355, 230);
  auto* lSplits = PlaceControl<TLigLabel>(this, pSplits, "lSplits", 4, 2, 340, 18);
  lSplits->SetCaption(QStringLiteral("Drukuj z rozbiciem na:"));
  int splitTop = 24;
  // Creates one check box per way of splitting, 24 pixels below the last, and stores it in the
  // member passed by reference.
  const auto split = [&](TLigCheckBox*& ABox, const char* AName, const char* ACaption, bool AChecked) {
    ABox = PlaceControl<TLigCheckBox>(this, pSplits, AName, 12, splitTop, 330, 20);
    ABox->SetCaption(QString::fromUtf8(ACaption));
    ABox->SetChecked(AChecked);
    splitTop += 24;
  };
  split(cbSplitChrgType, "cbSplitChrgType", "Typy opłat", true);
  split(cbSplitPayed, "cbSplitPayed", "Opłacone / nieopłacone", true);
  split(cbSplitPayMeth, "cbSplitPayMeth", "Sposób wypłaty (ROR / kasa...)", false);
  split(cbSplitFac, "cbSplitFac", "Wydziały", false);
  split(cbSplitMjr, "cbSplitMjr", "Kierunki", false);
  split(cbSplitSemNo, "cbSplitSemNo", "Semestry studiów", false);
  split(cbSplitSSys, "cbSplitSSys", "Systemy studiów (dzienne / zaoczne...)", false);
  split(cbSplitStyp, "cbSplitStyp", "Dyplomy (mgr / licencjat...)", false);
  // "Wydziały" and "Kierunki" go in pairs: a click on either sets the other
  // to the opposite state.
  cbSplitFac->OnClick = [this](TObject*) { cbSplitMjr->SetChecked(!cbSplitFac->Checked()); };
  cbSplitMjr->OnClick = [this](TObject*) { cbSplitFac->SetChecked(!cbSplitMjr->Checked()); };

  // The reminders.
  pPonaglenia = PlaceControl<TLigPanel>(this, this, "pPonaglenia", 0, 0, 375, 290);
  pPonaglenia->SetVisible(false);
  lPonagHeader = PlaceControl<TLigLabel>(this, pPonaglenia, "lPonagHeader", 8, 6, 355, 20);
  lPonagHeader->SetCaption(QStringLiteral("Wydruk ponagleń"));
  lPonagHeader->Font().SetStyle(fsBold);
  auto* lPonag = PlaceControl<TLigLabel>(this, pPonaglenia, "lPonagChrTyp", 8, 30, 355, 16);
  lPonag->SetCaption(QStringLiteral("Rodzaj opłat do druku :"));
  tvPonagChrTyp = MakeTree(pPonaglenia, "tvPonagChrTyp", 48, 236);

  // The session's dates.
  const TMonitChrgDates& dates = RememberedDates();
  // The remembered values are loaded before the OnChange handlers below are set, so filling the
  // controls does not write anything back.
  dpFrom->SetDate(dates.From);
  dpTo->SetDate(dates.To);
  dpSyntFrom->SetDate(dates.SyntFrom);
  dpSyntTo->SetDate(dates.SyntTo);
  dpLS_DateFrom->SetDate(dates.LSFrom);
  dpLS_DateTo->SetDate(dates.LSTo);
  ocbFiltering->SetItemIndex(dates.Filtering);
  dpFrom->OnChange = [this](TObject*) { RememberedDates().From = dpFrom->Date(); };
  dpTo->OnChange = [this](TObject*) { RememberedDates().To = dpTo->Date(); };
  dpSyntFrom->OnChange = [this](TObject*) { RememberedDates().SyntFrom = dpSyntFrom->Date(); };
  dpSyntTo->OnChange = [this](TObject*) { RememberedDates().SyntTo = dpSyntTo->Date(); };
  dpLS_DateTo->OnChange = [this](TObject*) {
    RememberedDates().LSTo = dpLS_DateTo->Date();
    // A changed end date alters the transfer title of a period, so the texts that depend on the
    // period are rebuilt as well.
    LSDateFromChange();
  };
  dpLS_DateFrom->OnChange = [this](TObject*) {
    if (rbtnLS_Period->Checked()) RememberedDates().LSFrom = dpLS_DateFrom->Date();
    LSDateFromChange();
  };
  cbChrgStatus->OnChange = [this](TObject*) { cbChrgStatusChange(); };
  ocbFiltering->OnChange = [this](TObject*) { cbChrgStatusChange(); };
  ocbMonth->OnChange = [this](TObject*) { YearMonthChange(); };
  eYear->OnChange = [this](TObject*) { YearMonthChange(); };
  const auto stepYear = [this](int AStep) {
    // A year that cannot be read counts as the current one before the step is added, so "<" on an
    // empty field gives last year.
    eYear->SetText(QString::number(StrAsIntDef(eYear->Text(), Date().ToQDate().year()) + AStep));
    YearMonthChange();
  };
  btnYearPrev->OnClick = [stepYear](TObject*) { stepYear(-1); };
  btnYearNext->OnClick = [stepYear](TObject*) { stepYear(1); };
  rbtnLS_FullMonth->OnClick = [this](TObject*) { rbtnLS_PeriodClick(); };
  rbtnLS_Period->OnClick = [this](TObject*) { rbtnLS_PeriodClick(); };
}

TfrmMonitChrg::~TfrmMonitChrg() = default;

void TfrmMonitChrg::ReloadConfig() { TLigForm::ReloadConfig(); }

// Reads the parameters that the choice of panel depends on. It must run before LayoutMain, which
// filters the scholarship tree by FslAllowChrgTypes and branches on FMonitType; the others follow
// in ReadRemainingParams.
void TfrmMonitChrg::ParseMonitParams() {
  FMonitType = MonitChrgTypeByName(MonitChrgParam(FMonitParams, QStringLiteral("TYPE")));
  FSort = MonitChrgParam(FMonitParams, QStringLiteral("sort"));
  FBillType = MonitChrgParam(FMonitParams, QStringLiteral("billtype"));
  bool present = false;
  const QString caption = MonitChrgParam(FMonitParams, QStringLiteral("caption"), &present);
  // A caption given as empty clears the title, while a missing one leaves it alone; hence the test
  // for presence instead of for text.
  if (present) eTitle->SetText(caption);
  FVQZ_ChooseKind = MonitChrgParam(FMonitParams, QStringLiteral("VQZ_CHOOSE_KIND")).trimmed();
  FADVPIgn = MonitChrgParam(FMonitParams, QStringLiteral("advp_ign"));
  FslAllowChrgTypes = MonitChrgIDList(MonitChrgParam(FMonitParams, QStringLiteral("ALLOW_CHRG_TYPES")));
}

// Each branch of ShowModal calls this after its panel is up. In LayoutMain it has to come before
// the subtitle, the visibility of the parts and the list number are settled, as they use
// FSubtitleGiven and FExportFormat.
void TfrmMonitChrg::ReadRemainingParams() {
  const auto flag = [this](const char* AName) {
    return Char2Bool(MonitChrgParam(FMonitParams, QLatin1String(AName)).trimmed());
  };
  const auto ids = [this](const char* AName) {
    return MonitChrgIDList(MonitChrgParam(FMonitParams, QLatin1String(AName)));
  };
  FsSubtitle = MonitChrgParam(FMonitParams, QStringLiteral("SUBTITLE"), &FSubtitleGiven);
  // A subtitle from the parameters, even an empty one, is final: FSubtitleGiven stops
  // cbChrgStatusChange from replacing it.
  if (FSubtitleGiven) eSubTitle->SetText(FsSubtitle);
  FGetBankAccounts = flag("BANK_ACCOUNTS");
  FGetVirtAccounts = flag("VIRT_ACCOUNTS");
  FGetInterestsFT = flag("INTERESTS_FT");
  FGetStuToDisp = flag("STUD_TODISP");
  FslPayMethGr1 = ids("PAY_METH_GR_1");
  FslPayMethROR = ids("PAY_METH_ROR");
  FslPayMethBank = ids("PAY_METH_BANK");
  FslChrgTypesOthers = ids("CHRG_OTHERS");
  FslChrgTypeCDsStSoc = ids("STYP_SOCJ");
  FslChrgTypeCDsPotr = ids("POTRACENIA");
  FExportFormat = MonitChrgExportFormat(MonitChrgParam(FMonitParams, QStringLiteral("EXPORT_FORMAT")));
  FAddAppInfo = flag("ADD_APP_INFO");
  FHistoryEnabled = flag("history_enabled");
  FGetEwdEvents = flag("GET_EWD_EVENTS");
  // A missing or unreadable number becomes 0, here and for the charge type below.
  FEwdEventType = StrAsIntDef(MonitChrgParam(FMonitParams, QStringLiteral("EWD_EVENT_TYPE")).trimmed(), 0);
  FChrgType = StrAsIntDef(MonitChrgParam(FMonitParams, QStringLiteral("CHRG_TYPE")).trimmed(), 0);
  const QString title = MonitChrgParam(FMonitParams, QStringLiteral("WINTITLE"));
  if (!title.trimmed().isEmpty()) SetCaption(title);
}

void TfrmMonitChrg::ShowPanel(TLigPanel* APanel) {
  // The three main panels share the same place, so showing one always hides the other two.
  for (TLigPanel* p : {pMain, pMainSynt, pPonaglenia}) p->SetVisible(p == APanel);
  APanel->SetAlign(alClient);
  APanel->BringToFront();
}

void TfrmMonitChrg::LayoutMain() {
  ShowPanel(pMain);
  const QString charges = MonitChrgParam(FMonitParams, QStringLiteral("CHARGES")).trimmed().toUpper();
  // CHARGES decides how charge types are chosen: MULTI shows the tree with check marks, SINGLE the
  // combo box, and any other value hides the whole part.
  const bool multi = charges == QLatin1String("MULTI"), single = charges == QLatin1String("SINGLE");
  const bool kind12 = FMonitType == mctChargesWithinPeriod || FMonitType == mctChargesForPeriod;
  const bool list = FMonitType == mctListaStypendialna;
  pChargeTypes->SetVisible(multi || single);
  tvChargeTypes->SetVisible(multi);
  lChargeTypes->SetVisible(multi);
  ocbChargeTypes->SetVisible(single);
  pChargeTypes->SetHeight(multi ? kTreeHeight : kComboHeight);
  bool statusShown = !list, filterShown = kind12;
  // Filling the tree also fills FslChrgTypeCDsInTree with the IDs matching the nodes by position.
  // CheckedIDs and GetCheckedChargeTypes later read the IDs through that list.
  if (multi) {
    if (list)
      TOOL_FillCostChargeTypesTree(tvChargeTypes, &FslAllowChrgTypes, FslChrgTypeCDsInTree, QStringLiteral("1"));
    else
      TOOL_FillChargeTypesTree(tvChargeTypes, FslChrgTypeCDsInTree, QStringLiteral("1"));
    if (FMonitType == mctChargesList) statusShown = filterShown = false;
  } else if (single) {
    TOOL_FillChargeTypesCombo(ocbChargeTypes, QStringLiteral("1"));
    if (ocbChargeTypes->Items().Count() > 0) ocbChargeTypes->SetItemIndex(0);
  }
  if (kind12) ocbFiltering->SetItemIndex(RememberedDates().Filtering);
  // The nodes can be checked only after the tree has been filled above.
  if (MonitChrgParam(FMonitParams, QStringLiteral("CHRG_SELECT")).trimmed() == QLatin1String("1"))
    CheckAll(tvChargeTypes, true);

  bool present = false;
  const QString defStatus = MonitChrgParam(FMonitParams, QStringLiteral("DEF_STATUS"), &present);
  // At most the first two characters count, in either case: "nz" gives 3 and "N" gives 2. A whole
  // word such as "Wszystkie" is cut to "WS", which matches nothing, so the warning appears and the
  // status stays at 0, all charges.
  const QString status = defStatus.trimmed().left(2).trimmed().toUpper();
  int statusIndex = 0;
  if (status.isEmpty() || status == QLatin1String("W"))
    statusIndex = 0;
  else if (status == QLatin1String("Z"))
    statusIndex = 1;
  else if (status == QLatin1String("N"))
    statusIndex = 2;
  else if (status == QLatin1String("NZ"))
    statusIndex = 3;
  else
    MsgWarning(QStringLiteral("Znacznik MONIT_CHRG zawiera parametr DEF_STATUS z błędną wartością: %1.||Dozwolonymi "
                              "wartościami są:||   W - wszystkie opłaty,||   Z - zapłacone,||   N - niezapłacone "
                              "opłaty,||   NZ - niezapłacone zaległe (upłynął termin).")
                   .arg(defStatus));
  // Has to precede the status change two lines on, which checks FSubtitleGiven, and the visibility
  // rules below, which check FExportFormat.
  ReadRemainingParams();
  cbChrgStatus->SetItemIndex(statusIndex);
  cbChrgStatusChange();

  pStatus->SetVisible(statusShown);
  btnExplainChrgStatus->SetVisible(statusShown);
  pFiltering->SetVisible(filterShown);
  pTitle->SetVisible(!list);
  pDates->SetVisible(!list);
  pListNo->SetVisible(list && (FExportFormat == efListaStypJXq || FExportFormat == efListaStypVQZ));
  pYearMonth->SetVisible(list);
  pListStypDescr->SetVisible(list);
  pGrouping->SetVisible(list && FExportFormat == efListaStypVQZ);
  pSort->SetVisible(list && FExportFormat != efListaDS);
  pDSSort->SetVisible(list && FExportFormat == efListaDS);
  pVQZ_Kind->SetVisible(list && FVQZ_ChooseKind == QLatin1String("1"));
  pTransferTitle->SetVisible(list && FExportFormat == efListaPrzelewMultiCash && FMonitMode == mcmOther);
  if (FExportFormat == efListaStypVQZ || FExportFormat == efListaDS) eNrListyStyp->SetMaxLength(0);

  // The window is as high as its visible parts need. For a period report with the tree this is 100
  // + 165, then 26 for the filter, 26 for the status, 52 for the titles and 26 for the dates: 395
  // in all. A new part has to be added to the list below or it will be cut off.
  int height = !pChargeTypes->Visible() ? kBaseHeight : multi ? kBaseHeight + kTreeHeight : kBaseHeight + kComboHeight;
  for (TLigPanel* p : {pFiltering, pStatus, pTitle, pDates, pListNo, pYearMonth, pListStypDescr, pVQZ_Kind,
                       pTransferTitle, pGrouping, pSort, pDSSort})
    if (p->Visible()) height += p->Height();
  SetClientHeight(height);

  // Year and month are set last, because YearMonthChange derives the list number and the transfer
  // title from the export format and from the visibility of pTransferTitle, both settled above.
  const QDate today = Date().ToQDate();
  eYear->SetText(QString::number(today.year()));
  ocbMonth->SetItemIndex(today.month() - 1);
  YearMonthChange();
}

// Returns 0 when the report kind is unknown, otherwise mrOk or mrCancel, so a caller can tell a
// wrongly written tag from a user who gave up.
int TfrmMonitChrg::ShowModal() {
  ParseMonitParams();
  // Without a selection handed over, the open charges window is looked up. The cast gives null
  // when there is no such window or the form found is of another class.
  if (!FSelectionGiven)
    FfrmChargesMainList = dynamic_cast<TfrmChargesMainList*>(TOOL_FindOpenFormByKind(ChargesListWindowKind));
  if (FMonitType == mctUnknown) {
    MsgWarning(QStringLiteral("Nie zainicjowano poprawnie wydruku opłat (złe użycie znacznika <MONIT_CHRG>)"));
    return 0;
  }
  switch (FMonitType) {
    case mctSyntetycznieOplaty:
      ShowPanel(pMainSynt);
      SetClientHeight(410);
      ReadRemainingParams();
      break;
    case mctPonaglenia:
      ShowPanel(pPonaglenia);
      SetClientHeight(330);
      TOOL_FillIncomeChargeTypesTree(tvPonagChrTyp, FslPonagTypeCDsInTree, QStringLiteral("1"));
      ReadRemainingParams();
      break;
    case mctInvoicesList:
      ShowPanel(pMainSynt);
      SetClientHeight(200);
      pSplits->SetVisible(false);
      eSyntTitle->SetText(QStringLiteral("Rejestr faktur"));
      ReadRemainingParams();
      break;
    default: LayoutMain(); break;
  }
  // Brings the year, month and date fields in line with the radio buttons before the window is
  // seen, and acBtnOKUpdate then does the same for OK.
  rbtnLS_PeriodClick();
  acBtnOKUpdate();
  // For these kinds the result of the preparation stands in for the user's answer.
  if (IsImmediateKind(FMonitType)) return RunPreparation() ? mrOk : mrCancel;
  // A wait window and the progress display of the running printout would be in the way of the
  // dialog, so both are put away first. The progress display comes back after the dialog closes.
  if (WaitWindow()) WaitEnd();
  ProgressHide();
  FShown = true;
  const int result = TLigForm::ShowModal();
  FShown = false;
  ProgressShow();
  return result == mrOk ? mrOk : mrCancel;
}

void TfrmMonitChrg::acBtnOKExecute() {
  // The chosen filter is remembered for later windows; no selection, index -1, is stored as 0.
  RememberedDates().Filtering = std::max(0, ocbFiltering->ItemIndex());
  // A list number of another length is only questioned, not refused. Answering no returns before
  // anything has started and leaves the dialog open for correction. The check is skipped for
  // efListaStypVQZ and whenever the number field is hidden.
  if (FMonitType == mctListaStypendialna && pListNo->Visible() && eNrListyStyp->Text().size() != 8 &&
      FExportFormat != efListaStypVQZ &&
      !MsgQuestion(QStringLiteral("Czy nr listy stypendialnej jest prawidłowy (Z reguły ma długość 8 cyfr)?")))
    return;
  WaitStart(QStringLiteral("Przygotowywanie danych do wydruku..."));
  bool ok = false;
  try {
    ok = RunPreparation();
  } catch (...) {
    WaitEnd();
    throw;
  }
  WaitEnd();
  // A preparation that fails closes the dialog as cancelled, so ShowModal does not report a
  // finished printout.
  SetModalResult(ok ? mrOk : mrCancel);
}

// OK needs at least one charge type wherever charge types are asked for: a checked node in the
// tree in use, or a chosen item in the combo box. The synthetic report and the invoice register
// ask for none and are enabled at once, as is a main panel whose charge type part is hidden.
void TfrmMonitChrg::acBtnOKUpdate() {
  const auto anyChecked = [](TTreeView* ATree) {
    for (int i = 0; i < ATree->Items()->Count(); ++i)
      if (ATree->Items()->Item(i)->ImageIndex == 1) return true;
    return false;
  };
  bool enabled = false;
  if (FMonitType == mctPonaglenia)
    enabled = anyChecked(tvPonagChrTyp);
  else if (FMonitType == mctSyntetycznieOplaty || FMonitType == mctInvoicesList)
    enabled = true;
  else if (ocbChargeTypes->Visible() && pChargeTypes->Visible())
    enabled = ocbChargeTypes->ItemIndex() >= 0;
  else
    enabled = !(tvChargeTypes->Visible() && pChargeTypes->Visible()) || anyChecked(tvChargeTypes);
  btnOK->SetEnabled(enabled);
}

void TfrmMonitChrg::cbChrgStatusChange() {
  // A subtitle given as a parameter takes precedence over the one derived from the status.
  if (FSubtitleGiven) return;
  switch (cbChrgStatus->ItemIndex()) {
    case 1: eSubTitle->SetText(QStringLiteral("Opłaty zapłacone")); break;
    case 2: eSubTitle->SetText(QStringLiteral("Opłaty niezapłacone")); break;
    case 3: eSubTitle->SetText(QStringLiteral("Opłaty niezapłacone zaległe")); break;
    // The remaining statuses have no subtitle, so the text of the previous choice is cleared and
    // not left standing.
    default: eSubTitle->SetText(QString()); break;
  }
}

void TfrmMonitChrg::YearMonthChange() {
  // Does nothing while a period is chosen; LSDateFromChange fills the same two fields then. Each
  // of the two methods checks its own radio button, so callers may call both.
  if (!rbtnLS_FullMonth->Checked()) return;
  const int year = StrAsIntDef(eYear->Text().trimmed(), Date().ToQDate().year());
  // The combo box counts from 0 and months from 1; with nothing chosen the month is January.
  const int month = std::max(0, ocbMonth->ItemIndex()) + 1;
  if (FExportFormat == efListaStypJXq)
    eNrListyStyp->SetText(ScholarshipListNumber(StoreText(QStringLiteral("LS_CURRENT_BRANCH")),
                                                TSettings::IntDef(QStringLiteral("FORCE_DBF_FAC"), 0),
                                                StoreText(QStringLiteral("LS_CURRENT_FAC")), year, month));
  if (pTransferTitle->Visible())
    eTransferTitle->SetText(QStringLiteral("Przelew za ") + FormatSettings().LongMonthNames[size_t(month - 1)] +
                            u' ' + QString::number(year));
}

// The counterpart of YearMonthChange for a free period. The list number takes its year and month
// from the start date alone, so a period from 2015-03-10 to 2015-04-09 is numbered as March 2015.
void TfrmMonitChrg::LSDateFromChange() {
  if (!rbtnLS_Period->Checked()) return;
  const QDate from = dpLS_DateFrom->Date().ToQDate();
  if (FExportFormat == efListaStypJXq)
    eNrListyStyp->SetText(ScholarshipListNumber(StoreText(QStringLiteral("LS_CURRENT_BRANCH")),
                                                TSettings::IntDef(QStringLiteral("FORCE_DBF_FAC"), 0),
                                                StoreText(QStringLiteral("LS_CURRENT_FAC")), from.year(),
                                                from.month()));
  if (pTransferTitle->Visible())
    eTransferTitle->SetText(QStringLiteral("Przelew za okres ") + from.toString(QStringLiteral("yyyy-MM-dd")) +
                            QStringLiteral(" - ") +
                            dpLS_DateTo->Date().ToQDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void TfrmMonitChrg::rbtnLS_PeriodClick() {
  // The two ways of giving the time exclude each other: the month fields are enabled exactly when
  // the date fields are not.
  const bool month = rbtnLS_FullMonth->Checked();
  for (TControl* c : std::initializer_list<TControl*>{eYear, btnYearPrev, btnYearNext, ocbMonth})
    c->SetEnabled(month);
  dpLS_DateFrom->SetEnabled(!month);
  dpLS_DateTo->SetEnabled(!month);
  if (pYearMonth->Visible()) {
    // Both are called without a test, since the one whose radio button is not checked returns at
    // once. The list number and title are thus rebuilt for the mode just chosen.
    YearMonthChange();
    LSDateFromChange();
  }
}

void TfrmMonitChrg::ToggleNode(TTreeView* ATree, TTreeNode* ANode) {
  if (!ANode) return;
  // Any image other than 1 counts as unchecked and becomes 1. OK is worked out again below,
  // because this may have been the first or the last check mark.
  ANode->SetImageIndex(ANode->ImageIndex == 1 ? 0 : 1);
  ATree->SetSelected(ANode);
  acBtnOKUpdate();
}

void TfrmMonitChrg::CheckAll(TTreeView* ATree, bool AChecked) {
  // The images are set directly and not through ToggleNode, so the selected node does not move and
  // OK is worked out once instead of once for each node.
  for (int i = 0; i < ATree->Items()->Count(); ++i) ATree->Items()->Item(i)->SetImageIndex(AChecked ? 1 : 0);
  acBtnOKUpdate();
}

// Node i of the tree belongs to entry i of AIDs. With nodes for 4, 7 and 9, of which the first and
// last are checked, the result is "4,9"; with none checked it is empty. The loop stops at the
// shorter of the two.
QString TfrmMonitChrg::CheckedIDs(TTreeView* ATree, const QStringList& AIDs) const {
  QStringList ids;
  for (int i = 0; i < ATree->Items()->Count() && i < AIDs.size(); ++i)
    if (ATree->Items()->Item(i)->ImageIndex == 1) ids << QString::number(AIDs[i].trimmed().toInt());
  return ids.join(u',');
}

QList<int> TfrmMonitChrg::GetCheckedChargeTypes() const {
  QList<int> ids;
  // With the tree or its panel hidden, the choice comes from the combo box and gives at most one
  // ID.
  if (!tvChargeTypes->Visible() || !pChargeTypes->Visible()) {
    if (ocbChargeTypes->ItemIndex() >= 0) ids << ocbChargeTypes->SelectedKey().toInt();
    return ids;
  }
  for (int i = 0; i < tvChargeTypes->Items()->Count() && i < FslChrgTypeCDsInTree.size(); ++i)
    if (tvChargeTypes->Items()->Item(i)->ImageIndex == 1) ids << FslChrgTypeCDsInTree[i].toInt();
  return ids;
}

// Fills the three texts a report's query is put together from. False means that the printout
// cannot go on; the outputs are cleared first, so they are empty in that case and hold nothing
// from an earlier call.
bool TfrmMonitChrg::BuildSelectionWhere(TTreeView* ATree, bool AKeepDeleted, bool AOuterJoin, bool AKeepTypeFilter,
                                        QString& AWhere, QString& AChargeTypes, QString& AOrder) {
  AWhere.clear();
  AChargeTypes.clear();
  AOrder.clear();
  if (!SelectedStudents(FSelection)) return false;
  // The conditions are written for students' charges, so a selection of teachers or companies is
  // refused with a message.
  if (!FSelection.Students) {
    MsgWarning(QStringLiteral("Wydruk jest przeznaczony dla opłat studenckich podczas gdy aktualnie wybrano opłaty "
                              "prowadzących lub firm."));
    return false;
  }
  AWhere = SelectionWhereText(FSelection.Where, AKeepDeleted, AOuterJoin, AKeepTypeFilter);
  AOrder = FSelection.Order;
  // The condition and the order are already set at this point, so these kinds succeed with empty
  // charge types.
  if (KindWithoutChargeTypes(FMonitType)) return true;
  // The tree counts only when it and its parent panel are visible; otherwise the combo box is
  // asked. The reminders' tree has its own ID list, and pairing a tree with the other list would
  // return IDs of the wrong charge types.
  if (ATree && ATree->Visible() && ATree->Parent() && ATree->Parent()->Visible())
    AChargeTypes = CheckedIDs(ATree, ATree == tvPonagChrTyp ? FslPonagTypeCDsInTree : FslChrgTypeCDsInTree);
  else if (ocbChargeTypes->ItemIndex() >= 0)
    AChargeTypes = ocbChargeTypes->SelectedKey();
  return true;
}

// ------------------------------------------------------------ the callers

int ShowMonitChrg(TComponent* AOwner, TMonitChrgMode AMode, const QStringList& AParams) {
  auto* w = Make<TfrmMonitChrg>(AOwner);
  // Mode and parameters go in before ShowModal, which parses them as its first step.
  w->SetMonitMode(AMode);
  w->SetMonitParams(AParams);
  int result = 0;
  try {
    result = w->ShowModal();
  } catch (...) {
    // The window is freed on both paths, since an exception would otherwise leave it with its
    // owner until that is destroyed.
    w->Free();
    throw;
  }
  w->Free();
  return result;
}

// Prepares the charges list for a given window without a dialog and without parameters: it sets
// the two fields that ShowModal would have found out and goes straight to InitChargesList.
bool TfrmMonitChrg::PrepareChargesListOf(TfrmChargesMainList* AWindow) {
  FfrmChargesMainList = AWindow;
  FMonitType = mctChargesList;
  return InitChargesList();
}

bool MonitChrgDebugChargesList(TfrmChargesMainList* AWindow) {
  auto* w = Make<TfrmMonitChrg>(AWindow);
  bool result = false;
  try {
    result = w->PrepareChargesListOf(AWindow);
  } catch (...) {
    w->Free();
    throw;
  }
  w->Free();
  return result;
}

// Connects this window to the modules that open it through function hooks and so do not depend on
// this one. Until this has run, those hooks are not set from here.
void InstallMonitChrgWindow() {
  ChargesMonitExportHook = [](TComponent* AOwner, const QStringList& AParams) {
    // An export runs in mode mcmOther, and its result is dropped because this hook returns
    // nothing.
    ShowMonitChrg(AOwner, mcmOther, AParams);
  };
  MonitChrgWindowHook = [](TComponent* AOwner, int AMode, const QStringList& AParams) {
    // The hook carries the mode as a plain integer: 1 means mcmOther, and every other value means
    // mcmPrint.
    return ShowMonitChrg(AOwner, AMode == 1 ? mcmOther : mcmPrint, AParams);
  };
}

void UninstallMonitChrgWindow() {
  // Clears both hooks set by InstallMonitChrgWindow, so a hook added there has to be cleared here
  // as well.
  MonitChrgWindowHook = nullptr;
  ChargesMonitExportHook = nullptr;
}
