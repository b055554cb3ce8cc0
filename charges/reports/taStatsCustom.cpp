/*
 * Counts students by the combination of scholarships they hold and sums the amounts, keeping
 * full-time and part-time study apart. Calculate turns the ticks and charge types of the window
 * into Codes() and Condition(); CountGusStats then reads the students, sums their charges in
 * batches and gives each one a row through GusPatternRow. GusStatsDescriptions and GusStatsValues
 * build two lists that are read side by side. The index of a kind in KGusKinds ties together
 * codes, controls, held flags and remembered ticks. The ticks outlive the window in a static array
 * that the destructor writes and DoShow reads.
 */
#include "charges/reports/taStatsCustom.h"

#include <memory>

#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "recruitment/statistics/taStatistics.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Finance.h"

namespace {

// One scholarship kind: the names, caption and starting state of the check box and combo box that
// AfterConstruction builds for it.
struct TGusKind {
  const char* Box;
  const char* Combo;
  const char* Caption;
  // The key preselected in the combo box; the key chosen there when calculating is the one that
  // counts.
  int DefaultType;
  // False hides the controls and makes Codes() give "-1" for the kind, whatever its box says.
  bool Shown;
};
// The position identifies the kind: KSocial1, KSocial2, KRector, KDisability (0, 2, 3, 7) and the
// list in DoShow point into this table. These four are also the shown ones, so moving or showing a
// kind means changing those places too.
const TGusKind KGusKinds[GusKindCount] = {
    {"chbSocjal", "ocbSocjal", "Stypendium socjalne", 2, true},
    {"chbZarcie", "ocbZarcie", "Stypendium na wyżywienie", 36, false},
    {"chbChata", "ocbChata", "Zwiększone socjalne", 10, true},
    {"chbNauka", "ocbNauka", "Stypendium rektora", 1, true},
    {"chbSport", "ocbSport", "Stypendium za wyniki w sporcie", 8, false},
    {"chbNaukaMinister", "ocbNaukaMinister", "Styp. ministra za wyniki w nauce", 34, false},
    {"chbSportMinister", "ocbSportMinister", "Styp. ministra za wyniki w sporcie", 35, false},
    {"chbNiepelnosp", "ocbNiepelnosp", "Styp. dla osób niepełnosprawnych", 6, true},
    {"chbFund", "ocbFund", "Stypendium fundowane", 19, false},
    {"chbObcokraj", "ocbObcokraj", "Stypendium dla obcokrajowców", 7, false},
};

// The ticks kept for the program's run.
std::array<bool, GusKindCount>& RememberedTicks() {
  // Filled with ticks on the first call and returned by reference, so a closing window writes
  // straight into it.
  static std::array<bool, GusKindCount> ticks = [] {
    std::array<bool, GusKindCount> t{};
    t.fill(true);
    return t;
  }();
  return ticks;
}

// The groups of the kinds: social (1 and 3), rector's (4), disability (8).
constexpr int KSocial1 = 0, KSocial2 = 2, KRector = 3, KDisability = 7;

// For display: the '.' of the SQL text becomes the separator of the format settings.
QString GusAmount(TChargeAmount AAmount) {
  return AAmount.SQL2().replace(u'.', FormatSettings().DecimalSeparator);
}

}  // namespace

// Two schools have their own full-time codes and the others use "1". At the first one "4" is
// full-time as well; at the second "3" is, and "1" is not. An empty or unknown value gives false,
// which puts the student in the part-time group.
bool GusFullTime(const QString& ASchoolName, const QString& ASsys) {
  const QString s = ASsys.trimmed();
  if (ASchoolName.trimmed() == QLatin1String("PWSZ TAVIK")) return s == u"1" || s == u"4";
  if (ASchoolName.trimmed() == QLatin1String("PWSZ ULVE")) return s == u"3";
  return s == u"1";
}

int GusPatternRow(const std::array<bool, GusKindCount>& AHeld) {
  // A kind outside the three groups has no row, so holding one gives 0 even beside a social
  // scholarship.
  for (int k = 0; k < GusKindCount; ++k)
    if (AHeld[size_t(k)] && k != KSocial1 && k != KSocial2 && k != KRector && k != KDisability) return 0;
  // The two social kinds act as one group: kinds 0, 2 and 3 held give S and R without N, which is
  // row 6.
  const bool s = AHeld[KSocial1] || AHeld[KSocial2], r = AHeld[KRector], n = AHeld[KDisability];
  static const struct {
    bool S, R, N;
    int Row;
  } rows[] = {{true, false, false, 3}, {false, true, false, 4}, {false, false, true, 5}, {true, true, false, 6},
              {true, false, true, 7},  {false, true, true, 8},  {true, true, true, 9}};
  // The seven entries cover each combination with at least one group, so the search fails just
  // when nothing is held.
  for (const auto& p : rows)
    if (p.S == s && p.R == r && p.N == n) return p.Row;
  return 0;
}

bool CountGusStats(const QString& ATable, const QString& AWhere, const std::array<QString, GusKindCount>& ACodes,
                   const QString& ACondition, const QString& ASchoolName, TGusStats& AStats) {
  // Cleared first and filled at the very end from the local stats, so a read that fails in a later
  // batch leaves the caller with zeros.
  AStats = TGusStats();
  const auto students = TOOL_SelectRows(QStringLiteral("ID00830002"), QStringLiteral("DISTINCT S.ID,S.SSYS"), ATable,
                                        AWhere, QStringLiteral("S.ID"));
  if (!students) return false;
  TGusStats stats;
  // Batches bound the length of the id list in the SQL: 250 students are read as 100, 100 and 50.
  for (size_t at = 0; at < students->size(); at += 100) {
    QStringList ids, systems;
    for (size_t i = at; i < std::min(students->size(), at + 100); ++i) {
      bool ok = false;
      const qint64 id = (*students)[i].value(0).trimmed().toLongLong(&ok);
      // Skipping before both appends keeps ids and systems parallel, which the lookup by pos
      // relies on.
      if (!ok) continue;
      ids << QString::number(id);
      systems << (*students)[i].value(1);
    }
    // Without this a batch with no usable id would send "in ()", which is not valid SQL.
    if (ids.isEmpty()) continue;
    // The parentheses keep an "or" inside the base condition from bypassing the tests that follow
    // it. The grouping leaves one row per student and charge type.
    const QString where = (ACondition.trimmed().isEmpty() ? QString() : QStringLiteral("(") + ACondition + QStringLiteral(") and ")) +
                          QStringLiteral("WHO = 1 and DELETED = '%1' and WHO_ID in (%2) GROUP BY WHO_ID, CHRG_TYPE")
                              .arg(DBCharFalse(), ids.join(u','));
    // The order by WHO_ID keeps a student's rows together; the look-ahead below depends on it.
    const auto rows = TOOL_SelectRows(QStringLiteral("ID00830001"), QStringLiteral("WHO_ID,CHRG_TYPE,SUM(AMOUNT_TOTAL)"),
                                      QStringLiteral("C_DETAILS"), where, QStringLiteral("WHO_ID,CHRG_TYPE"));
    // A failed batch would leave figures that look whole: none are shown.
    if (!rows) return false;
    std::array<bool, GusKindCount> held{};
    std::array<TChargeAmount, GusKindCount> amounts{};
    for (size_t i = 0; i < rows->size(); ++i) {
      const QStringList& r = (*rows)[i];
      const QString type = r.value(1).trimmed();
      // The first kind with a matching code takes the row, so of two kinds set to the same charge
      // type the later one stays unheld.
      for (int k = 0; k < GusKindCount; ++k)
        if (ACodes[size_t(k)] != u"-1" && ACodes[size_t(k)] == type) {
          held[size_t(k)] = true;
          // An unreadable sum becomes zero, but the kind stays held and the student is still
          // counted.
          amounts[size_t(k)] = TChargeAmount::Parse(r.value(2)).value_or(TChargeAmount());
          break;
        }
      // While the next row has the same WHO_ID the flags and amounts go on collecting; the last
      // row of the batch also ends its student.
      if (i + 1 < rows->size() && (*rows)[i + 1].value(0) == r.value(0)) continue;
      // The student's rows end here.
      const QString id = r.value(0).trimmed();
      const int pos = ids.indexOf(id);
      if (pos < 0) {
        MsgWarning(QStringLiteral("Nie znaleziono ID : ") + id + QStringLiteral("||Pomijamy studenta!"));
      } else if (const int row = GusPatternRow(held); row == 0) {
        // With no flag set, the charges were of types not asked for and the student is passed over
        // silently. The warning needs a held kind outside the four shown ones, which the codes
        // from the window cannot produce.
        if (std::any_of(held.begin(), held.end(), [](bool h) { return h; })) {
          QStringList flags;
          for (bool h : held) flags << Bool2Char(h);
          MsgWarning(QStringLiteral("Studenta z ID = %1 nie zaliczono do żadnej grupy. Jego stypendia: %2")
                         .arg(id, flags.join(u',')));
        }
      } else {
        // A student with social sums of 500 and 200 and a rector's sum of 300 lands in row 6, with
        // Count up by 1 and Amount by 1000.
        auto& group = GusFullTime(ASchoolName, systems.value(pos)) ? stats.FullTime : stats.PartTime;
        ++group[size_t(row)].Count;
        for (int k : {KSocial1, KSocial2, KRector, KDisability})
          if (held[size_t(k)]) group[size_t(row)].Amount += amounts[size_t(k)];
      }
      // Without this reset the next student would inherit these scholarships.
      held.fill(false);
      amounts.fill(TChargeAmount());
    }
  }
  // Rows 10 to 12 overlap: the student of row 6 is counted once in row 2 but in both 10 and 11,
  // each time with the whole 1000. They must not be added together.
  for (auto* group : {&stats.FullTime, &stats.PartTime}) {
    auto& g = *group;
    const auto sum = [&g](std::initializer_list<int> ARows) {
      TGusStatsRow out;
      for (int r : ARows) {
        out.Count += g[size_t(r)].Count;
        out.Amount += g[size_t(r)].Amount;
      }
      return out;
    };
    g[2] = sum({3, 4, 5, 6, 7, 8, 9});
    g[10] = sum({3, 6, 7, 9});
    g[11] = sum({4, 6, 8, 9});
    g[12] = sum({5, 7, 8, 9});
  }
  AStats = stats;
  return true;
}

// Two heading lines and rows 02 to 12, thirteen in all, in step with GusStatsValues. A '|' inside
// a text would split it and shift the lists.
QString GusStatsDescriptions() {
  return QStringList{
      QStringLiteral("POZYCJE STATYSTYKI:"), QStringLiteral("-------------------"),
      QStringLiteral("02 - Studenci otrzymujący stypendia z funduszu pomocy materialnej dla studentów (wiersze od 03 do 09)"),
      QStringLiteral("  03 - tylko stypendium socjalne"),
      QStringLiteral("  04 - tylko stypendium rektora dla najlepszych studentów"),
      QStringLiteral("  05 - tylko stypendium specjalne dla osób niepełnosprawnych"),
      QStringLiteral("  06 - jednocześnie stypendium socjalne i stypendium rektora dla najlepszych studentów"),
      QStringLiteral("  07 - jednocześnie stypendium socjalne i stypendium specjalne dla osób niepełnosprawnych"),
      QStringLiteral("  08 - jednocześnie stypendium rektora dla najlepszych studentów i stypendium specjalne dla osób "
                     "niepełnosprawnych"),
      QStringLiteral("  09 - jednocześnie stypendium socjalne, stypendium rektora dla najlepszych studentów i stypendium "
                     "specjalne dla osób niepełnosprawnych"),
      QStringLiteral("10 - Studenci otrzymujący stypendium socjalne (wiersze 03, 06, 07 i 09)"),
      QStringLiteral("11 - Studenci otrzymujący stypendium rektora dla najlepszych studentów (wiersze 04, 06, 08 i 09)"),
      QStringLiteral("12 - Studenci otrzymujący stypendium specjalne dla osób niepełnosprawnych (wiersze 05, 07, 08 i 09)")}
      .join(u'|');
}

QString GusStatsValues(const TGusStats& AStats) {
  QStringList values{QStringLiteral("Ilość na stacjon. / niestacj. [Kwoty]"), QStringLiteral("------")};
  for (int r = 2; r <= 12; ++r) {
    const TGusStatsRow &f = AStats.FullTime[size_t(r)], &p = AStats.PartTime[size_t(r)];
    values << QString::number(f.Count) + QStringLiteral("  /  ") + QString::number(p.Count) + QStringLiteral("      [") +
                  GusAmount(f.Amount) + QStringLiteral(" zł / ") + GusAmount(p.Amount) + QStringLiteral(" zł]");
  }
  return values.join(u'|');
}

// ---------------------------------------------------------------- the window

TfrmCustomStats::TfrmCustomStats(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

void TfrmCustomStats::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmCustomStats"));
  SetCaption(QStringLiteral("Statystyki"));
  Position = poMainFormCenter;
  BorderStyle = bsDialog;
  SetClientWidth(600);
  SetClientHeight(420);
  auto* intro = PlaceControl<TLigLabel>(this, this, "lIntro", 10, 8, 580, 34);
  intro->SetCaption(QStringLiteral("Proszę zaznaczyć, które stypendia mają być liczone i określić rodzaje opłat używane dla "
                                   "poszczególnych stypendiów"));
  intro->SetWordWrap(true);
  // Without a dictionary both lists are empty and the combo boxes get no items.
  const auto types = TPseudoDicLibrary::Instance().ChargeTypeDictionary();
  const QStringList names = types ? types->NamesByWho(1).split(QStringLiteral("\r\n")) : QStringList();
  const QStringList ids = types ? types->IDsByWho(1).split(QStringLiteral("\r\n")) : QStringList();
  int top = 48;
  for (int k = 0; k < GusKindCount; ++k) {
    const TGusKind& kind = KGusKinds[k];
    auto* box = PlaceControl<TLigCheckBox>(this, this, kind.Box, 10, top, 250, 20);
    box->SetCaption(QString::fromUtf8(kind.Caption));
    auto* combo = PlaceControl<TLigComboBox>(this, this, kind.Combo, 270, top, 320, 22);
    // Names and ids pair up by position; the shorter list sets the limit and blank ids are left
    // out.
    for (int i = 0; i < std::min(names.size(), ids.size()); ++i)
      if (!ids[i].trimmed().isEmpty()) combo->AddItem(names[i], ids[i].trimmed());
    combo->SetSelectedKey(QString::number(kind.DefaultType));
    Kinds[size_t(k)] = box;
    KindTypes[size_t(k)] = combo;
    box->SetChecked(kind.Shown);
    combo->SetEnabled(kind.Shown);
    box->OnClick = [box, combo](TObject*) { combo->SetEnabled(box->Checked()); };
    // Hidden kinds still get their controls, so Codes() can read each index without a null test.
    // The continue skips the step of 28, leaving no gap: the shown rows sit at 48, 76, 104 and
    // 132.
    if (!kind.Shown) {
      box->SetVisible(false);
      box->SetEnabled(false);
      combo->SetVisible(false);
      continue;
    }
    top += 28;
  }
  labSelected = PlaceControl<TLigLabel>(this, this, "labSelected", 10, top + 8, 580, 18);
  labSelected->SetCaption(QStringLiteral("Zaznaczeni studenci:"));
  rfDates = PlaceControl<TLigRangeFilter>(this, this, "rfDates", 10, top + 34, 500, 22);
  rfDates->SetCaption(QStringLiteral("Zakres dat:"));
  rfDates->SetCaptionAll(QStringLiteral("Cały zakres"));
  rfDates->SetFilterRangeType(frDate);
  rfDates->SetFullRange(true);
  chbOnlyPayed = PlaceControl<TLigCheckBox>(this, this, "chbOnlyPayed", 10, top + 64, 400, 20);
  chbOnlyPayed->SetCaption(QStringLiteral("Uwzględnij tylko stypendia faktycznie wypłacone"));
  btnCalculate = PlaceControl<TLigBitBtn>(this, this, "btnCalculate", 380, 380, 100, 31);
  btnCalculate->SetCaption(QStringLiteral("&Oblicz"));
  // No modal result here, so the window stays open for another calculation.
  btnCalculate->OnClick = [this](TObject*) { Calculate(); };
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 490, 380, 100, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->ModalResult = mrCancel;
}

void TfrmCustomStats::SetCustomStatType(TCustomStatType AType) {
  FCustomStatType = AType;
  if (AType == cstStipendForGUS) SetCaption(QStringLiteral("Stypendia GUS"));
}

// Puts the remembered ticks over the defaults of AfterConstruction. Grid must be set before the
// window is shown, or the number of students is left out of the label.
void TfrmCustomStats::DoShow() {
  TLigForm::DoShow();
  for (int k : {0, 2, 3, 7}) {
    Kinds[size_t(k)]->SetChecked(RememberedTicks()[size_t(k)]);
    KindTypes[size_t(k)]->SetEnabled(Kinds[size_t(k)]->Checked());
  }
  if (Grid)
    labSelected->SetCaption(QStringLiteral("Zaznaczeni studenci: ") +
                            QString::number(SQL::Count(QStringLiteral("DISTINCT S.ID"), Grid->SQL_Table,
                                                       Grid->SQL_SelectionWhere())));
}

TfrmCustomStats::~TfrmCustomStats() {
  // The ticks of the window as it closes are those of the next one.
  for (int k = 0; k < GusKindCount; ++k) RememberedTicks()[size_t(k)] = Kinds[size_t(k)] && Kinds[size_t(k)]->Checked();
}

// Gives "-1" for a kind that is hidden, unticked or without a numeric key. Passing the key through
// toInt also normalises it, so it compares equal to the trimmed CHRG_TYPE text.
std::array<QString, GusKindCount> TfrmCustomStats::Codes() const {
  std::array<QString, GusKindCount> codes;
  for (int k = 0; k < GusKindCount; ++k) {
    bool ok = false;
    const int id = KindTypes[size_t(k)]->SelectedKey().trimmed().toInt(&ok);
    codes[size_t(k)] = KGusKinds[k].Shown && Kinds[size_t(k)]->Checked() && ok ? QString::number(id) : QStringLiteral("-1");
  }
  return codes;
}

// Needs at least one ticked kind, since the type list would otherwise be empty; Calculate checks
// that first. The date range includes both ends.
QString TfrmCustomStats::Condition() const {
  QString where;
  if (!rfDates->FullRange())
    where = QStringLiteral("DATE_TO between '%1' and '%2'")
                .arg(FormatDateTime(QStringLiteral("yyyy-mm-dd"), rfDates->DateFrom()),
                     FormatDateTime(QStringLiteral("yyyy-mm-dd"), rfDates->DateTo()));
  if (chbOnlyPayed->Checked())
    where = AddWhereCondition(where, QStringLiteral(" and PAYED='") + DBCharTrue() + u'\'');
  QStringList types;
  for (const QString& c : Codes())
    if (c != u"-1") types << c;
  return AddWhereCondition(where, QStringLiteral(" and CHRG_TYPE in (") + types.join(u',') + u')');
}

bool TfrmCustomStats::Calculate() {
  if (!Grid) return false;
  const auto codes = Codes();
  if (std::all_of(codes.begin(), codes.end(), [](const QString& c) { return c == u"-1"; })) {
    MsgWarning(QStringLiteral("Proszę zaznaczyć co najmniej jedno stypendium do policzenia."));
    return false;
  }
  TGusStats stats;
  // Uses the same table and selection as the count in labSelected. Without settings the school
  // name is empty and the general rule of GusFullTime applies.
  if (!CountGusStats(Grid->SQL_Table, Grid->SQL_SelectionWhere(), codes, Condition(),
                     TASettings() ? TASettings()->SchoolName : QString(), stats))
    return false;
  taStatistics::ShowStatisticsList(QStringLiteral("Statystyka stypendiów dla GUS"), GusStatsDescriptions(), GusStatsValues(stats));
  return true;
}

// Grid and dates are set before ShowModal because DoShow reads the grid. The window is destroyed
// on return, and that is when its ticks are saved.
void ShowGusStatistics(TComponent* AOwner, TLigGrid* AGrid, bool ADatesFull, TDateTime AFrom, TDateTime ATo) {
  std::unique_ptr<TfrmCustomStats> w(Make<TfrmCustomStats>(AOwner));
  w->SetCustomStatType(cstStipendForGUS);
  w->Grid = AGrid;
  w->rfDates->SetFullRange(ADatesFull);
  if (!ADatesFull) {
    w->rfDates->SetDateFrom(AFrom);
    w->rfDates->SetDateTo(ATo);
  }
  w->ShowModal();
}
