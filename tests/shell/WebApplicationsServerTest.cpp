// The portal orders window as a real offscreen window against the stand-in
// server on both databases: each filter control selects the orders it
// names, the status change reaches exactly the chosen orders (all rows of a
// filter, less the deselected ones; an issued order never from the current
// row), an empty remark is stored as NULL, the data rights limit the list
// and a refused rewrite shows nothing; a portal registration is removed
// whole or, when a delete fails, not at all.
#include <QDir>
#include <QElapsedTimer>
#include <set>

#include "Components/controls/FormHelpers.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/core/DateTime.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/tools/taWebApplications.h"
#include "tests/security/DataRightsLoginFixture.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/LoggedInFixture.h"

namespace {

using TIDs = std::set<int>;

// The fixture's students and their orders, made with direct SQL and removed
// after each test. The orders table holds only these while a test runs.
template <class Base>
class PortalFixture : public Base {
protected:
  void SetUp() override {
    Base::SetUp();
    if (this->HasFatalFailure()) return;
    InstallUniversalGridHooks();
    this->DirectOk(QStringLiteral("DELETE FROM WEB_APPLICATION_ORDERS"));
    struct TStudent {
      const char* Album;
      int Unv, Degno, Fac, Mjr, Spc, Branch, STyp, SSys, Semno, RecKind, Status;
      const char* Name;
    } students[] = {
        {"950001", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, "Portalska"},
        {"950002", 1, 2, 1, 2, 0, 0, 2, 2, 3, 1, 3, "Bodańska"},
        {"950003", 1, 1, 2, 1, 0, 1, 1, 2, 3, 101, 4, "Cyfrowa"},
        {"950004", 2, 1, 1, 1, 0, 0, 1, 1, 1, 1, 2, "Dalsza"},
    };
    for (const TStudent& s : students) {
      this->DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, FAC, MJR, SPC, SPZ, "
                                    "BRANCH, STYP, SSYS, SEMNO, REC_KIND, STATUS) VALUES (%1, '%2', %3, '%4', 'Ewa', "
                                    "%5, %6, %7, 0, %8, %9, %10, %11, %12, %13)")
                         .arg(s.Unv)
                         .arg(QLatin1String(s.Album))
                         .arg(s.Degno)
                         .arg(QString::fromUtf8(s.Name))
                         .arg(s.Fac)
                         .arg(s.Mjr)
                         .arg(s.Spc)
                         .arg(s.Branch)
                         .arg(s.STyp)
                         .arg(s.SSys)
                         .arg(s.Semno)
                         .arg(s.RecKind)
                         .arg(s.Status));
      Student << this->DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE ALBUM = '%1'").arg(QLatin1String(s.Album))).toInt();
    }
    struct TOrder {
      int Student, Typ, Status;
      const char* Time;
    } orders[] = {
        {0, 1, 0, "2025-10-06 09:00:00"}, {1, 2, 0, "2025-10-07 10:00:00"}, {2, 2, 1, "2025-11-02 11:00:00"},
        {0, 1, 4, "2025-09-10 12:00:00"}, {1, 1, 2, "2025-10-20 13:00:00"}, {0, 2, 5, "2025-10-08 14:00:00"},
        {3, 1, 0, "2025-10-09 15:00:00"},
    };
    for (const TOrder& o : orders) {
      this->DirectOk(QStringLiteral("INSERT INTO WEB_APPLICATION_ORDERS (WHO_ID, TYP, STATUS, REM, CREATE_TIME) "
                                    "VALUES (%1, %2, %3, 'stara uwaga', '%4')")
                         .arg(Student[o.Student])
                         .arg(o.Typ)
                         .arg(o.Status)
                         .arg(QLatin1String(o.Time)));
      Order << this->DirectValue(QStringLiteral("SELECT MAX(ID) FROM WEB_APPLICATION_ORDERS")).toInt();
    }
  }
  void TearDown() override {
    if (Form) Form->Free();
    this->Direct(QStringLiteral("DELETE FROM WEB_APPLICATION_ORDERS"));
    this->Direct(QStringLiteral("DELETE FROM E_STUDENTS WHERE ALBUM BETWEEN 950001 AND 950004"));
    Base::TearDown();
  }

  // The orders by their place in the fixture (o1 = Order[0] ...).
  TIDs Orders(std::initializer_list<int> APlaces) const {
    TIDs out;
    for (int p : APlaces) out.insert(Order[p - 1]);
    return out;
  }
  TIDs Listed(const QString& AWhere) {
    TIDs out;
    const QString sql = QStringLiteral("SELECT O.ID FROM ") + Form->ogApplications->SQL_Table + " WHERE " + AWhere;
    for (const auto& row : BodyRows(this->Server->Sql(sql.toStdString()))) out.insert(std::stoi(row[0]));
    return out;
  }
  QString Column(int AOrder, const char* AColumn) {
    return this->DirectValue(QStringLiteral("SELECT %1 FROM WEB_APPLICATION_ORDERS WHERE ID = %2")
                                 .arg(QLatin1String(AColumn))
                                 .arg(AOrder));
  }
  void OpenWindow() {
    Form = Make<TfrmWebApplications>(nullptr);
    UiTest::ShowAndWait(Form);
    Form->acApplyFilterExecute();
    WaitForRows();
  }
  void WaitForRows() {
    QElapsedTimer t;
    t.start();
    while (Form->ogApplications->CachedRowsCurrent() == 0 && t.elapsed() < 5000) UiTest::ProcessEvents();
  }
  // Makes the order's row current as a click on it does.
  void GoTo(int AOrder) {
    const int row = Form->ogApplications->FindRowWithKeyValues(QString::number(AOrder));
    ASSERT_GT(row, 0);
    Form->ogApplications->SelectCell(2, row);
    ASSERT_EQ(Form->ogApplications->GetCurrentRowCell(QStringLiteral("ID")), QString::number(AOrder));
  }
  // The majors dictionary's row ID of a study vector's entry.
  static QString MajorID(int AUnv, int AFac, int AMjr, int ASpc) {
    for (const TMajorsEntry* e : *TPseudoDicLibrary::Instance().MajorsDictionary()) {
      const TStudyVector& v = e->StudyVector;
      if (v.FUniversity == AUnv && v.FFaculty == AFac && v.FMajor == AMjr && v.FSpeciality == ASpc &&
          v.FSpecialization == 0 && e->ID > 0)
        return QString::number(e->ID);
    }
    return QString();
  }

  QList<int> Student, Order;
  TfrmWebApplications* Form = nullptr;
};

class WebApplicationsTest : public PortalFixture<LoggedInTest> {};

TEST_P(WebApplicationsTest, EachFilterSelectsTheOrdersItNames) {
  OpenWindow();
  TfrmWebApplications* f = Form;
  const QImage shot = UiTest::Grab(f);
  ASSERT_FALSE(shot.isNull());
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmWebApplications.png")));
  EXPECT_EQ(f->ogApplications->CachedRowsCurrent(), 5);

  struct TCase {
    const char* Name;
    std::function<void()> Choose;
    TIDs Expected;
  };
  auto one = [](TLigFilter* AFilter, const QString& AKey) { return [AFilter, AKey] { AFilter->ChooseOne(AKey); }; };
  const TCase cases[] = {
      {"nothing chosen", [] {}, Orders({1, 2, 3, 4, 5})},
      {"order status Złożone", one(f->ofOrderStatus, "0"), Orders({1, 2})},
      {"document kind", one(f->ofDocument, "2"), Orders({2, 3})},
      {"current records", one(f->ofArchives, "1"), Orders({1, 2, 4, 5})},
      {"archival records", one(f->ofArchives, "101"), Orders({3})},
      {"both record kinds",
       [f] {
         f->ofArchives->ChooseOne("1");
         f->ofArchives->SelectKey("101");
       },
       Orders({1, 2, 3, 4, 5})},
      {"a faculty", one(f->ofMajors, MajorID(1, 2, 0, 0)), Orders({3})},
      {"a major", one(f->ofMajors, MajorID(1, 1, 1, 0)), Orders({1, 4})},
      {"a speciality", one(f->ofMajors, MajorID(1, 1, 1, 1)), Orders({1, 4})},
      {"a major and a faculty",
       [f] {
         f->ofMajors->ChooseOne(MajorID(1, 1, 1, 0));
         f->ofMajors->SelectKey(MajorID(1, 2, 0, 0));
       },
       Orders({1, 3, 4})},
      {"faculty number", one(f->ofDegno, "2"), Orders({2, 5})},
      {"semester", one(f->ofSemno, "3"), Orders({2, 3, 5})},
      {"branch", one(f->ofBranch, "1"), Orders({1, 3, 4})},
      {"degree", one(f->ofSTyp, "2"), Orders({2, 5})},
      {"study system", one(f->ofSSys, "2"), Orders({2, 3, 5})},
      {"student status", one(f->ofStudStatus, "3"), Orders({2, 5})},
      {"date range",
       [f] {
         f->orfDate->SetDateFrom(EncodeDate(2025, 10, 1));
         f->orfDate->SetDateTo(EncodeDate(2025, 10, 31));
         f->orfDate->SetFullRange(false);
       },
       Orders({1, 2, 5})},
      {"the other university", [f] { f->ocbUniversity->SetItemIndexCh(1); }, Orders({7})},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetFilterControls(f->pFilters);
    f->ocbUniversity->SetItemIndexCh(0);
    c.Choose();
    f->AnyChange();
    EXPECT_TRUE(f->FilterModified());
    EXPECT_TRUE(f->ogApplications->DarkenGrid());
    f->acApplyFilterExecute();
    EXPECT_FALSE(f->FilterModified());
    EXPECT_EQ(Listed(f->ogApplications->SQL_Filter), c.Expected) << f->ogApplications->SQL_Filter.toStdString();
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList{});
}

// The remark box of the status change answered with a text (OK) or
// cancelled (a null text).
struct TRemarkAnswer {
  explicit TRemarkAnswer(const QString& AText)
      : Responder([this, AText](TCustomForm& F) {
          ++Shown;
          auto& box = dynamic_cast<TfrmMonit&>(F);
          Offered = box.mValue->Text();
          if (AText.isNull()) {
            F.SetModalResult(mrNo);
            return;
          }
          box.mValue->SetText(AText);
          F.SetModalResult(mrYes);
        }) {}
  int Shown = 0;
  QString Offered;  // the prompt's text when it was shown
  UiTest::ModalResponder Responder;
};

TEST_P(WebApplicationsTest, AllSelectedUnderAFilterChangesOnlyItsOrders) {
  OpenWindow();
  TfrmWebApplications* f = Form;
  f->ofOrderStatus->ChooseOne("0");
  f->acApplyFilterExecute();
  WaitForRows();
  ASSERT_EQ(f->ogApplications->CachedRowsCurrent(), 2);
  struct TCase {
    const char* Name;
    bool DeselectSecond;
    TIDs Changed;
  } cases[] = {{"all rows", false, Orders({1, 2})}, {"all rows less one", true, Orders({1})}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DirectOk(QStringLiteral("UPDATE WEB_APPLICATION_ORDERS SET STATUS = 0, REM = 'stara uwaga' WHERE ID IN (%1, %2)").arg(Order[0]).arg(Order[1]));
    f->acApplyFilterExecute();
    WaitForRows();
    f->ogApplications->SelectAllRows();
    if (c.DeselectSecond) f->ogApplications->SelectedRows->Add(QString::number(Order[1]));
    f->ocbNewStatus->SetSelectedKey("2");
    ClearLog();
    TRemarkAnswer answer(QStringLiteral("Do odbioru"));
    f->btnChangeClick();
    EXPECT_EQ(answer.Shown, 1);
    std::set<int> changed;
    for (int id : Order)
      if (Column(id, "REM") == QLatin1String("Do odbioru")) changed.insert(id);
    EXPECT_EQ(changed, c.Changed);
    for (int id : c.Changed) EXPECT_EQ(Column(id, "STATUS"), "2");
    EXPECT_EQ(Column(Order[6], "STATUS"), "0");  // the other university's filed order
    EXPECT_NE(Column(Order[0], "CHANGE_TIME"), "null");
    // The changes go by the orders' own IDs, never by the list's condition.
    int updates = 0;
    for (const auto& e : Log())
      if (e.Body.contains(QLatin1String("UPDATE WEB_APPLICATION_ORDERS"))) {
        ++updates;
        EXPECT_FALSE(e.Body.contains(QLatin1String("E."))) << e.Body.toStdString();
      }
    EXPECT_EQ(updates, 1);
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList{});
}

TEST_P(WebApplicationsTest, CurrentRowChangeKeepsIssuedOrdersAndStoresTheRemark) {
  OpenWindow();
  TfrmWebApplications* f = Form;
  // An issued order: the button is off and the change does nothing.
  GoTo(Order[3]);
  EXPECT_FALSE(f->btnChange->Enabled());
  EXPECT_EQ(f->mRemarks->Text(), "stara uwaga");
  {
    TRemarkAnswer answer(QStringLiteral("zmiana"));
    f->btnChangeClick();
    EXPECT_EQ(answer.Shown, 0);
  }
  EXPECT_EQ(Column(Order[3], "STATUS"), "4");
  EXPECT_EQ(Column(Order[3], "REM"), "stara uwaga");

  struct TCase {
    const char* Name;
    QString Answer;      // null: cancelled
    const char* Status;  // expected afterwards
    const char* Stored;  // "null" for a database null
    bool Fails = false;
  } cases[] = {
      {"an empty remark", QStringLiteral(""), "3", "null"},
      {"a remark with a quote", QStringLiteral("Odbiór w pok. 12 ('B')"), "3", "Odbiór w pok. 12 ('B')"},
      {"cancelled", QString(), "0", "stara uwaga"},
      {"refused by the server", QStringLiteral("nowa"), "0", "stara uwaga", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DirectOk(QStringLiteral("UPDATE WEB_APPLICATION_ORDERS SET STATUS = 0, REM = 'stara uwaga' WHERE ID = %1").arg(Order[0]));
    f->ogApplications->Refresh();
    WaitForRows();
    GoTo(Order[0]);
    EXPECT_TRUE(f->btnChange->Enabled());
    f->ocbNewStatus->SetSelectedKey("3");
    if (c.Fails) Script("02", "UPDATE WEB_APPLICATION_ORDERS*", "ERROR{#}B021:odmowa{#}", true);
    Msgs->Clear();
    TRemarkAnswer answer(c.Answer);
    f->btnChangeClick();
    EXPECT_EQ(answer.Shown, 1);
    const QString stored = Direct(QStringLiteral("SELECT REM FROM WEB_APPLICATION_ORDERS WHERE ID = %1").arg(Order[0]));
    const auto rows = BodyRows(stored.toStdString());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(QString::fromStdString(rows[0][0]), QString::fromUtf8(c.Stored));
    EXPECT_EQ(Column(Order[0], "STATUS"), c.Status);
    EXPECT_EQ(Msgs->Boxes().join('\n').contains(QStringLiteral("Bład podczas zmiany statusu")), c.Fails);
  }
}

// The remark field is the first text of the status change's prompt: on an
// issued order, which cannot change, it only shows the stored remark and
// takes no typing (what was typed there used to be thrown away on the next
// row); on an open order typing goes into the prompt.
TEST_P(WebApplicationsTest, RemarkTakesTypingOnlyWhereTheStatusCanChange) {
  OpenWindow();
  TfrmWebApplications* f = Form;
  struct TCase {
    const char* Name;
    int Place;  // the order's place in the fixture
    bool Typing;
  } cases[] = {{"issued", 4, false}, {"submitted", 1, true}, {"issued again", 4, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    GoTo(Order[c.Place - 1]);
    const QString stored = f->mRemarks->Text();
    EXPECT_EQ(f->mRemarks->ReadOnly(), !c.Typing);
    EXPECT_EQ(f->btnChange->Enabled(), c.Typing);
    f->mRemarks->SetFocus();
    UiTest::ProcessEvents();
    UiTest::KeyClick(f, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    UiTest::ProcessEvents();
    const QString typed = f->mRemarks->Text();
    if (c.Typing) {
      EXPECT_EQ(typed.size(), stored.size() + 1);
      EXPECT_EQ(QString(typed).remove(u'x'), QString(stored).remove(u'x'));
      TRemarkAnswer answer{QString()};  // cancelled: nothing stored
      f->btnChangeClick();
      EXPECT_EQ(answer.Shown, 1);
      EXPECT_EQ(answer.Offered, typed);
    } else {
      EXPECT_EQ(typed, stored);
    }
  }
}

TEST_P(WebApplicationsTest, SearchAndCount) {
  OpenWindow();
  TfrmWebApplications* f = Form;
  int count = -1;
  f->ogApplicationsDataCountRecords(count);
  EXPECT_EQ(count, 5);
  // Enter in a search edit positions the list through the edit's scheme
  // and closes the panel; hostile text is only a value to look for.
  struct TCase {
    const char* Name;
    bool Album;
    QString Text;
    int Expected;  // the order's place, 0: any row, the list intact
  } cases[] = {
      {"album", true, QStringLiteral("950003"), 3},
      {"surname", false, QStringLiteral("CYFROWA"), 3},
      {"a quote in the surname", false, QStringLiteral("X' OR '1'='1"), 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Msgs->Clear();
    f->pSearch->SetVisible(false);
    f->LigNavButtonClick(onbSearch);
    EXPECT_TRUE(f->pSearch->Visible());
    TLigEdit* edit = c.Album ? f->eAlbum : f->eName;
    edit->SetText(c.Text);
    QChar enter(13);
    if (c.Album) f->eAlbumKeyPress(enter);
    else f->eNameKeyPress(enter);
    EXPECT_FALSE(f->pSearch->Visible());
    if (c.Expected) EXPECT_EQ(f->ogApplications->GetCurrentRowCell(QStringLiteral("ID")), QString::number(Order[c.Expected - 1]));
    EXPECT_EQ(Msgs->Boxes(), QStringList{});
    f->ogApplicationsDataCountRecords(count);
    EXPECT_EQ(count, 5);
  }
  // A cache of two rows holds part of the list: the navigator shows "?"
  // until its count button counts the orders on the server.
  f->ogApplications->SetCachedRows(2);
  f->ogApplications->Refresh();
  WaitForRows();
  TLigNav* nav = f->onApplications;
  EXPECT_EQ(nav->LastRowCount(), -1);
  EXPECT_TRUE(nav->InfoText().contains(QStringLiteral(" / ?"))) << nav->InfoText().toStdString();
  nav->Button(onbCount)->Click();
  EXPECT_EQ(nav->LastRowCount(), 5);
  EXPECT_TRUE(nav->InfoText().contains(QStringLiteral(" / 5"))) << nav->InfoText().toStdString();
}

TEST_P(WebApplicationsTest, OpensAsItsKindAndSharesTheWidthAmongTheColumns) {
  RegisterWebApplicationsWindow();
  EXPECT_TRUE(FormKindRegistered(WebApplicationsFormKind));
  OpenWindow();
  EXPECT_TRUE(IsFormOfKind(Form, WebApplicationsFormKind));
  EXPECT_FALSE(Form->acApplyFilter->Enabled());
  TLigGrid* g = Form->ogApplications;
  for (int width : {900, 1333}) {
    SCOPED_TRACE(width);
    Form->SetBounds(0, 0, width, 640);
    Form->FormResize();
    // Ten shown columns of equal width and the indicator fill the grid but
    // for a few pixels a column; the hidden ID and REM stay hidden.
    QStringList shown;
    int sum = g->IndicatorWidth();
    for (int i = 0; i < g->DescCount(); ++i)
      if (const TColumnDesc* d = g->Desc(i); d->Visible()) {
        shown << d->ColName;
        EXPECT_EQ(g->GetColWidth(d->ColName), g->GetColWidth(QStringLiteral("NAME"))) << d->ColName.toStdString();
        sum += g->GetColWidth(d->ColName);
      }
    EXPECT_EQ(shown.size(), 10);
    EXPECT_FALSE(shown.contains(QStringLiteral("ID")) || shown.contains(QStringLiteral("REM")));
    const int n = 10;
    EXPECT_LE(sum, g->Width());
    EXPECT_GE(sum, g->Width() - 5 * n - 5);
  }
  UnregisterFormKinds();
}

TEST_P(WebApplicationsTest, FitsTheScreenWithEveryTextWhole) {
  const UiTest::ScreenMetrics screen(1024, 768);
  OpenWindow();
  EXPECT_EQ(LayoutCheck::OutsideTheScreen(Form, Screen->WorkAreaRect()), QStringList());
  // As it opens, with the search panel, and as wide as a maximised child of
  // the main window (its frame takes a few pixels of the 1024).
  struct TCase {
    const char* Name;
    bool Search;
    int Width, Height;
  } cases[] = {
      {"frmWebApplications", false, 0, 0},
      {"frmWebApplications-search", true, 0, 0},
      {"frmWebApplications-maximised", true, 1016, 620},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Width) Form->SetBounds(0, 0, c.Width, c.Height);
    if (c.Search != Form->pSearch->Visible()) Form->LigNavButtonClick(onbSearch);
    ASSERT_EQ(Form->pSearch->Visible(), c.Search);
    // The search fields stand in their panel, under the filters.
    if (c.Search) {
      EXPECT_TRUE(Form->eName->Showing());
      EXPECT_TRUE(Form->eAlbum->Showing());
      EXPECT_GE(Form->pSearch->Top(), Form->pFilters->Top() + Form->pFilters->Height());
    }
    EXPECT_LE(Form->Width(), 1016);
    EXPECT_EQ(LayoutCheck::ClippedTexts(Form), QStringList());
    LayoutCheck::SavePicture(Form, QString::fromLatin1(c.Name) + (Postgres() ? "-pg" : "-fb"));
  }
}

// Removing portal registrations: the candidate's rows in every table.
class PortalRegistrationTest : public PortalFixture<LoggedInTest> {
protected:
  void MakeCandidate(int ARegNo, int APhoto) {
    const QString r = QString::number(ARegNo);
    DirectOk(QStringLiteral("INSERT INTO E_PHOTO (ID, PHOTO_SIZE) VALUES (%1, 10)").arg(APhoto));
    DirectOk(QStringLiteral("INSERT INTO REG_CANDIDATE (REGNO, NAME, FORENAME, PHOTO_ID) VALUES ('%1', 'Kand', 'Ola', %2)")
                 .arg(r)
                 .arg(APhoto));
    for (const char* table : {"REG_PREFERENCE", "REG_POINTS", "REG_SURVEY"})
      DirectOk(QStringLiteral("INSERT INTO %1 (CAND_REGNO) VALUES ('%2')").arg(QLatin1String(table), r));
    DirectOk(QStringLiteral("INSERT INTO REG_SUBMISSION (WHO, WHO_ID, FILE_NAME) VALUES (3, %1, 'a.pdf')").arg(r));
    // A firm's submission of the same number is not the candidate's.
    DirectOk(QStringLiteral("INSERT INTO REG_SUBMISSION (WHO, WHO_ID, FILE_NAME) VALUES (2, %1, 'b.pdf')").arg(r));
  }
  // The rows of a candidate in each of the six tables.
  QList<int> RowsOf(int ARegNo, int APhoto) {
    const QString r = QString::number(ARegNo);
    QList<int> out;
    for (const char* table : {"REG_PREFERENCE", "REG_POINTS", "REG_SURVEY"})
      out << DirectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CAND_REGNO = '%2'").arg(QLatin1String(table), r)).toInt();
    out << DirectValue(QStringLiteral("SELECT COUNT(*) FROM E_PHOTO WHERE ID = %1").arg(APhoto)).toInt();
    out << DirectValue(QStringLiteral("SELECT COUNT(*) FROM REG_SUBMISSION WHERE WHO = 3 AND WHO_ID = %1").arg(r)).toInt();
    out << DirectValue(QStringLiteral("SELECT COUNT(*) FROM REG_CANDIDATE WHERE REGNO = '%1'").arg(r)).toInt();
    return out;
  }
  void TearDown() override {
    for (const char* table : {"REG_PREFERENCE", "REG_POINTS", "REG_SURVEY"})
      Direct(QStringLiteral("DELETE FROM %1 WHERE CAND_REGNO LIKE '7700%'").arg(QLatin1String(table)));
    Direct(QStringLiteral("DELETE FROM REG_SUBMISSION WHERE WHO_ID BETWEEN 770000 AND 770099"));
    Direct(QStringLiteral("DELETE FROM REG_CANDIDATE WHERE REGNO LIKE '7700%'"));
    Direct(QStringLiteral("DELETE FROM E_PHOTO WHERE ID BETWEEN 990000 AND 990099"));
    PortalFixture<LoggedInTest>::TearDown();
  }
};

TEST_P(PortalRegistrationTest, RemovesTheWholeRegistrationOrNothing) {
  const QList<int> all{1, 1, 1, 1, 1, 1}, none{0, 0, 0, 0, 0, 0};
  struct TCase {
    const char* Name;
    const char* FailingDelete;  // the statement the server refuses; null for none
    bool Result;
  } cases[] = {
      {"removed", nullptr, true},
      {"the 4th delete fails", "DELETE FROM E_PHOTO*", false},
      {"the last delete fails", "DELETE FROM REG_CANDIDATE*", false},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int regno = 770001 + n * 2, photo = 990001 + n * 2;
    ++n;
    MakeCandidate(regno, photo);
    MakeCandidate(regno + 1, photo + 1);
    if (c.FailingDelete) Script("02", c.FailingDelete, "ERROR{#}B021:odmowa{#}", true);
    EXPECT_EQ(DeletePortalRegistration(regno), c.Result);
    EXPECT_EQ(RowsOf(regno, photo), c.Result ? none : all);
    EXPECT_EQ(RowsOf(regno + 1, photo + 1), all);
    EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM REG_SUBMISSION WHERE WHO = 2 AND WHO_ID = %1").arg(regno)), "1");
  }
  // A number nobody has: false, and nothing is deleted.
  ClearLog();
  EXPECT_FALSE(DeletePortalRegistration(770099));
  for (const auto& e : Log("02")) EXPECT_FALSE(e.Body.contains(QLatin1String("DELETE"))) << e.Body.toStdString();
}

// The list under the data rights of an account with limited rights.
class WebApplicationsRightsTest : public PortalFixture<DataRightsLoginTest> {};

TEST_P(WebApplicationsRightsTest, ListShowsOnlyTheStudentsTheRightsAllow) {
  struct TCase {
    const char* Login;
    bool Refused;
    TIDs Listed;
  } cases[] = {
      {"R_FAC1_READ", false, Orders({1, 2, 4, 5})},
      {"R_CHRG_3_5", true, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Login);
    LoginAs(QString::fromLatin1(c.Login));
    Msgs->Clear();
    Form = Make<TfrmWebApplications>(nullptr);
    if (c.Refused) EXPECT_EQ(Form->BaseSQL_Filter, "1=0");
    else EXPECT_TRUE(Form->BaseSQL_Filter.endsWith(QLatin1String(" AND O.STATUS < '5'"))) << Form->BaseSQL_Filter.toStdString();
    QString where;
    ASSERT_TRUE(Form->PrepareFilter(where));
    EXPECT_EQ(Listed(where), c.Listed) << where.toStdString();
    Form->Free();
    Form = nullptr;
  }
}

INSTANTIATE_TEST_SUITE_P(Db, WebApplicationsTest, ::testing::Bool(), LoggedInTest::Name);
INSTANTIATE_TEST_SUITE_P(Db, PortalRegistrationTest, ::testing::Bool(), LoggedInTest::Name);
INSTANTIATE_TEST_SUITE_P(Db, WebApplicationsRightsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
