// The study-frame details builder and the frame details kind of the
// didactics printout window.

#include "printouts/windows/Printouts.FrameDetails.h"

#include <set>

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.MarkStats.h"
#include "printouts/windows/Printouts.StudentKinds.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/settings/taSettings.h"

namespace {

// Turns study-frame rows and the courses they name into lists of equal length for the print.
// PrepareFrameDetails reads the frame rows, collects their block and course codes, reads the
// matching offers into a TFrameDetailsContext and lets TFrameDetails join the two. The context
// must be complete before the first block lookup, because its block map is built once from the
// offers present then. The builder gets only pointers to the rows and the context, so both must
// live until the lists are built.
QString CellOf(const TDbTable& ATable, const QString& AName) {
  return ATable.FieldIndexOf(AName) < 0 ? QString() : ATable.GetAsString(AName).trimmed();
}

// toFloat expects a decimal point, so "1,5" is turned to "1.5" first. Empty or unreadable text
// gives 0.
float FloatOf(const QString& AText) { return QString(AText).replace(u',', u'.').toFloat(); }

QString Quoted(const QString& AText) { return u'\'' + QString(AText).replace(u'\'', QStringLiteral("''")) + u'\''; }

}  // namespace

// ------------------------------------------------------------------ offers

void TFrameDetailsOfferContext::AddForm(const TOfferData& AForm) {
  // The first entry of a form wins. The offer query joins forms with blocks, so a course in
  // several blocks brings the same form again, and this check keeps it single.
  for (const TOfferData& f : FForms)
    if (f.Form == AForm.Form) return;
  FForms.push_back(AForm);
}

// Reads the row the table stands on. A course without forms comes from the left join with empty
// cells and adds a form 0 with no hours and points, which OtherFormsText leaves out.
void TFrameDetailsOfferContext::AddForm(const TDbTable& AData) {
  TOfferData form;
  form.Form = CellOf(AData, QStringLiteral("CRS_FRM")).toInt();
  form.Hours = FloatOf(CellOf(AData, QStringLiteral("HR")));
  form.CreditPoints = FloatOf(CellOf(AData, QStringLiteral("CP")));
  form.Closing = CellOf(AData, QStringLiteral("CLOSING")).toInt();
  AddForm(form);
}

// A form the course lacks gives a default TOfferData, so the caller can format the result without
// asking first.
TOfferData TFrameDetailsOfferContext::FormOf(int AForm) const {
  for (const TOfferData& f : FForms)
    if (f.Form == AForm) return f;
  return TOfferData();
}

std::vector<TOfferData> TFrameDetailsOfferContext::OtherForms() const {
  std::vector<TOfferData> r;
  for (const TOfferData& f : FForms)
    if (f.Form != 1 && f.Form != 2) r.push_back(f);
  return r;
}

// Creates the offer on first use and returns the same object afterwards, which lets the rows of
// one course add up. The code is trimmed here and in Find, so both reach the same key.
TFrameDetailsOfferContext& TFrameDetailsContext::Offer(const QString& ACode) {
  auto& slot = FOffers[ACode.trimmed()];
  if (!slot) slot = std::make_unique<TFrameDetailsOfferContext>();
  return *slot;
}

const TFrameDetailsOfferContext* TFrameDetailsContext::Find(const QString& ACode) const {
  const auto it = FOffers.find(ACode.trimmed());
  return it == FOffers.end() ? nullptr : it->second.get();
}

const std::map<QString, std::vector<const TFrameDetailsOfferContext*>>& TFrameDetailsContext::BlockMap() const {
  // The map is filled on the first request and not refreshed, so offers added later are not found
  // by block. It holds plain pointers to offers the context owns.
  if (!FBlockCodeMap) {
    FBlockCodeMap = std::make_unique<std::map<QString, std::vector<const TFrameDetailsOfferContext*>>>();
    for (const auto& [code, offer] : FOffers) (*FBlockCodeMap)[offer->Block.trimmed()].push_back(offer.get());
  }
  return *FBlockCodeMap;
}

const std::vector<const TFrameDetailsOfferContext*>* TFrameDetailsContext::GetBlock(const QString& ABlockCode) const {
  const auto& map = BlockMap();
  const auto it = map.find(ABlockCode.trimmed());
  return it == map.end() ? nullptr : &it->second;
}

// ------------------------------------------------------------------ builder

QString TFrameDetails::FormText(const TOfferData& AForm) {
  // Hours come first, then credit points: 30 and 2 give "30.00/2.00".
  return Format(QStringLiteral("%.2f/%.2f"), {double(AForm.Hours), double(AForm.CreditPoints)});
}

QString TFrameDetails::OtherFormsText(const std::vector<TOfferData>& AForms, const std::function<QString(int)>& AName) {
  QStringList items;
  // A form needs hours or points above zero to be shown. With 15 hours, no points and the name
  // Seminar the item is "15.00/0.00 Seminar".
  for (const TOfferData& f : AForms)
    if (f.Hours > 0 || f.CreditPoints > 0) items << FormText(f) + u' ' + (AName ? AName(f.Form) : QString());
  return items.join(QStringLiteral("{@}"));
}

// Each printed line must add exactly one item to each of the twenty lists: five from head, six
// from offerLine, one BLK_CD and eight from values. A step left out for one kind of line would
// shift all lines after it.
TFrameDetailsLists TFrameDetails::BuildVariableCube() {
  static const char* const kNames[] = {"FRAME_CD", "FRAME_NME", "DUNV",    "DINS",      "DFAC",     "CODE",   "BLK_CD",
                                       "NAME",     "SNAME",     "LECTURE", "EXCERCISE", "OTHER",    "CPVALUE", "CPCOST",
                                       "HRVALUE",  "HRCOST",    "SEMNO_LO", "SEMNO_HI", "SEMNO_LAST", "NVALUE"};
  static const char* const kHead[] = {"FRAME_CD", "FRAME_NME", "DUNV", "DINS", "DFAC"};
  static const char* const kValues[] = {"CPVALUE", "CPCOST",   "HRVALUE",    "HRCOST",
                                        "SEMNO_LO", "SEMNO_HI", "SEMNO_LAST", "NVALUE"};
  TFrameDetailsLists lists;
  for (const char* n : kNames) lists.emplace_back(QString::fromLatin1(n), QStringList());
  // Without data the lists are still returned by name, only empty.
  if (!FramesData || !DataContext) return lists;
  std::function<QString(int)> formName = FormName;
  // A name function set by the caller takes precedence; otherwise the dictionary is read once for
  // the whole build.
  if (!formName) {
    QStringList ids, names, shorts;
    DictionaryColumns(QStringLiteral("DIC_CRSFRM"), ids, names, shorts);
    std::map<int, QString> byId;
    for (int i = 0; i < ids.size(); ++i) byId[ids[i].trimmed().toInt()] = names.value(i);
    // The map is captured by copy because it ends with this block, while the function is used
    // further down.
    formName = [byId](int AForm) {
      const auto it = byId.find(AForm);
      return it == byId.end() ? QString() : it->second;
    };
  }
  const auto list = [&lists](const char* AName) -> QStringList& {
    for (auto& [name, lines] : lists)
      if (name == QLatin1String(AName)) return lines;
    return lists.front().second;  // every name is one of the lists above
  };
  const auto offerLine = [&](const TFrameDetailsOfferContext& AOffer) {
    list("CODE") << AOffer.Code;
    list("NAME") << AOffer.Name;
    list("SNAME") << AOffer.ShortName;
    list("LECTURE") << FormText(AOffer.Lecture());
    list("EXCERCISE") << FormText(AOffer.Excercise());
    list("OTHER") << OtherFormsText(AOffer.OtherForms(), formName);
  };
  TDbTable& rows = *FramesData;
  // CellOf reads the current row, so the cursor has to move in step with r.
  rows.First();
  for (int r = 0; r < rows.Count(); ++r, rows.NextRow()) {
    const auto head = [&] {
      for (const char* n : kHead) list(n) << CellOf(rows, QString::fromLatin1(n));
    };
    const auto values = [&](bool AEmpty) {
      for (const char* n : kValues) list(n) << (AEmpty ? QString() : CellOf(rows, QString::fromLatin1(n)));
    };
    const QString block = CellOf(rows, QStringLiteral("BLK_CD"));
    const QString offerCode = CellOf(rows, QStringLiteral("OFR_CD"));
    // A row naming a known course gives one line. A course code missing from the context does not
    // end here but falls through to the block line below.
    if (const TFrameDetailsOfferContext* offer = offerCode.isEmpty() ? nullptr : DataContext->Find(offerCode)) {
      head();
      offerLine(*offer);
      list("BLK_CD") << block;
      values(false);
      continue;
    }
    head();
    list("CODE") << block;
    list("BLK_CD") << block;
    list("NAME") << CellOf(rows, QStringLiteral("NAME"));
    list("SNAME") << CellOf(rows, QStringLiteral("SNAME"));
    for (const char* n : {"LECTURE", "EXCERCISE", "OTHER"}) list(n) << QString();
    values(false);
    if (block.isEmpty()) continue;
    // The members follow their block line with empty BLK_CD and values, so the points and hours of
    // the frame stand only once. A block of three courses prints four lines.
    if (const auto* members = DataContext->GetBlock(block)) {
      for (const TFrameDetailsOfferContext* offer : *members) {
        head();
        offerLine(*offer);
        list("BLK_CD") << QString();
        values(true);
      }
    }
  }
  return lists;
}

// ------------------------------------------------------------------ kind

QString FrameDetailsCondition(const QString& AFrameWhere) {
  // Cuts the code condition out of a frame-head condition and turns it to the frame rows' FRM_CD.
  // Starting at CODE drops a table prefix: "H.CODE in ('A','B') and X=1" becomes "FRM_CD in
  // ('A','B')". Text without CODE in capitals gives an empty condition.
  const qsizetype start = AFrameWhere.indexOf(QLatin1String("CODE"));
  if (start < 0) return QString();
  QString cut;
  if (AFrameWhere.toUpper().contains(QLatin1String("IN"))) {
    const qsizetype end = AFrameWhere.indexOf(u')', start);
    cut = end < 0 ? AFrameWhere.mid(start) : AFrameWhere.mid(start, end - start + 1);
  } else {
    // A plain comparison ends at the next AND: "CODE='A' and X=1" gives "FRM_CD='A'" after
    // trimming.
    const qsizetype end = AFrameWhere.indexOf(QLatin1String("AND"), start, Qt::CaseInsensitive);
    cut = end < 0 ? AFrameWhere.mid(start) : AFrameWhere.mid(start, end - start);
  }
  cut.replace(QLatin1String("CODE"), QLatin1String("FRM_CD"), Qt::CaseInsensitive);
  cut.replace(QLatin1String("))"), QLatin1String(")"));
  return cut.trimmed();
}

void PrepareFrameDetailsPage(TfrmMonitDid& W) {
  W.SetCaption(W.Caption() + QStringLiteral(": ") + W.ParamText(QStringLiteral("CAPTION")));
  W.SetClientWidth(500);
  W.SetClientHeight(180);
  auto* p = Make<TLigPanel>(&W);
  p->SetName(QStringLiteral("pFrameDetails"));
  p->SetParent(&W);
  PlaceControl<TLigLabel>(&W, p, "lFrameBlockSems", 10, 22, 260, 16)
      ->SetCaption(QStringLiteral("Semestr obowiązywania kursów w bloku :"));
  FillMonitSemesterCombo(PlaceControl<TLigComboBox>(&W, p, "cbFrameBlockSems", 270, 18, 210, 22));
  W.ShowPage(p);
}

bool PrepareFrameDetails(TfrmMonitDid& W) {
  // Without the combo or a readable key the semester stays 0, and the block courses are then not
  // limited by semester.
  int semester = 0;
  if (auto* sem = dynamic_cast<TLigComboBox*>(W.FindComponent(QStringLiteral("cbFrameBlockSems"))))
    semester = sem->SelectedKey().trimmed().toInt();
  const QString kept = DbTableLoaderCaption();
  DbTableLoaderCaption() = QStringLiteral("Odczyt ramówki...");
  auto frames = SELECTToTable(
      QString(),
      QStringLiteral("D_FRAMES F LEFT JOIN D_FRMHEAD H ON (F.FRM_CD=H.CODE) LEFT JOIN D_BLOCKS B ON (F.BLK_CD=B.CODE)"),
      QStringLiteral("F.FRM_CD,F.UNV,F.FAC,F.MJR,F.SPC,F.SPZ|B.NAME, B.SNAME, F.FRM_CD as FRAME_CD, H.NAME as FRAME_NME, "
                     "H.DUNV, H.DINS, H.DFAC, F.BLK_CD, F.OFR_CD, F.HRVALUE, F.HRCOST, F.CPVALUE, F.CPCOST,F.NVALUE, "
                     "F.NCOST, F.SEMNO_LO, F.SEMNO_HI, F.SEMNO_LAST, F.REPCRS"),
      FrameDetailsCondition(PrintStoreText("PRN_FRAME_WHERE")), QStringLiteral("F.UNV,F.FAC,F.MJR,F.SPC,F.SPZ, F.FRM_CD, F.ID"));
  // The caption is put back before the result is checked, so a failed read restores it too.
  DbTableLoaderCaption() = kept;
  if (!frames) return false;
  if (frames->Count() == 0) {
    MsgWarning(QStringLiteral("Brak danych do druku."));
    return false;
  }
  // Sets, because many frame rows can name the same block or course and each code should enter the
  // condition once.
  std::set<QString> blocks, offers;
  frames->First();
  for (int r = 0; r < frames->Count(); ++r, frames->NextRow()) {
    if (const QString b = CellOf(*frames, QStringLiteral("BLK_CD")); !b.isEmpty()) blocks.insert(b);
    if (const QString o = CellOf(*frames, QStringLiteral("OFR_CD")); !o.isEmpty()) offers.insert(o);
  }
  const auto inList = [](const std::set<QString>& ACodes) {
    QStringList q;
    for (const QString& c : ACodes) q << Quoted(c);
    return q.join(u',');
  };
  QString where;
  if (!offers.empty()) where = QStringLiteral("O.CODE in (") + inList(offers) + u')';
  // For the course K1, the block B1 and semester 5 the condition reads "O.CODE in ('K1') or
  // B.BLK_CD in ('B1') and 5 BETWEEN B.SEMBEG and B.SEMEND". Each IN part is added only when it
  // has codes, since an empty list would not be valid SQL.
  if (!blocks.empty()) {
    if (!where.isEmpty()) where += QStringLiteral(" or ");
    where += QStringLiteral("B.BLK_CD in (") + inList(blocks) + u')';
    // By the precedence of AND only the block offers keep to the semester;
    // without block codes the offers named directly are not restricted.
    if (semester > 0) where += QStringLiteral(" and %1 BETWEEN B.SEMBEG and B.SEMEND").arg(semester);
  }
  // Frame rows with neither a block nor a course stop here, before the offers would be read
  // without a condition.
  if (where.isEmpty()) {
    MsgWarning(QStringLiteral("Brak danych do druku."));
    return false;
  }
  DbTableLoaderCaption() = QStringLiteral("Odczyt kursów...");
  auto offerRows = SELECTToTable(
      QString(), QStringLiteral("D_OFFER O LEFT JOIN D_OFRBLK B ON (O.CODE=B.OFR_CD) LEFT JOIN D_OFRFRM F ON (F.OFR_CD=O.CODE)"),
      QStringLiteral("O.CODE|O.CODE, F.CODE as CRS_FRM, F.HR, F.CP, F.CLOSING, O.NAME, O.SNAME, B.BLK_CD"), where,
      QStringLiteral("O.CODE"));
  DbTableLoaderCaption() = kept;
  if (!offerRows) return false;
  if (offerRows->Count() == 0) {
    MsgWarning(QStringLiteral("Brak danych do druku."));
    return false;
  }
  TFrameDetailsContext context;
  offerRows->First();
  for (int r = 0; r < offerRows->Count(); ++r, offerRows->NextRow()) {
    // A course comes back once for each form and block, and all its rows reach the same offer
    // object.
    TFrameDetailsOfferContext& offer = context.Offer(CellOf(*offerRows, QStringLiteral("CODE")));
    offer.Code = CellOf(*offerRows, QStringLiteral("CODE"));
    offer.AddForm(*offerRows);
    offer.Name = CellOf(*offerRows, QStringLiteral("NAME"));
    offer.ShortName = CellOf(*offerRows, QStringLiteral("SNAME"));
    offer.Block = CellOf(*offerRows, QStringLiteral("BLK_CD"));
  }
  TFrameDetails builder;
  builder.FramesData = frames.get();
  builder.DataContext = &context;
  const QString group = QStringLiteral("VARGRP_FRMHEADSLIST");
  // Clearing waits until both reads have given rows, so a print that stops earlier keeps the lists
  // stored before.
  VariableCUBE().RemoveVariablesInGroup(group);
  for (const auto& [name, lines] : builder.BuildVariableCube()) StorePrintList(name, lines, group);
  return true;
}
