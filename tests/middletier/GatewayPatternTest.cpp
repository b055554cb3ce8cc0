// The gateway pattern: factories, the order of a page read backwards, the
// grid's row text, and the small model objects of the first areas.
#include <gtest/gtest.h>

#include "middletier/DataModel.G.MarkConfig.h"
#include "middletier/DataModel.Generic.User.h"
#include "middletier/DataModel.SELS.Legitimation.h"
#include "middletier/Gateway.D.GroupSet.Factory.h"
#include "middletier/Gateway.G.MarkConfig.Factory.h"
#include "middletier/Gateway.G.Settings.Factory.h"
#include "middletier/Gateway.G.User.Factory.h"
#include "middletier/Gateway.G.UserFunctions.Factory.h"
#include "middletier/Gateway.RequestParams.h"
#include "middletier/Gateway.SELS.Legitimation.Factory.h"
#include "tests/platform/sql/QStringPrint.h"

#include <functional>

namespace {

// One factory seen through plain functions, so that all six share one table.
struct TFactoryCase {
  // Only labels the trace of a failing row; the name handed to SetUp is ClassName.
  const char* Area;
  const char* ClassName;
  std::function<void(const QString&)> SetUp;
  // The six gateways are unrelated types to this table, so Held gives back a bare address fit for
  // comparing with null or an earlier address, not for calls. It doesn't keep the gateway alive:
  // after Finalize an address taken earlier may dangle.
  std::function<const void*()> Held;
  std::function<void()> Finalize;
};

// F can't be deduced from the two text arguments, so each call has to name its factory. The
// factory's functions are used without an object, which is why the resulting row needs no captured
// state.
template <typename F>
TFactoryCase Case(const char* AArea, const char* AClassName) {
  return {AArea, AClassName, F::SetUp, [] { return static_cast<const void*>(F::GetGateway().get()); }, F::Finalize};
}

std::vector<TFactoryCase> Factories() {
  return {Case<TSettingsGatewayFactory>("settings", "TSettingsGateway"),
          Case<TMarkConfigGatewayFactory>("mark configuration", "TMarkConfigGateway"),
          Case<TUserGatewayFactory>("generic users", "TUserGateway"),
          Case<TUserFunctionsGatewayFactory>("user functions", "TUserFunctionsGateway"),
          Case<TLegitimationGatewayFactory>("student cards", "TLegitimationGateway"),
          Case<TGroupSetGatewayFactory>("group sets", "TGroupSetGateway")};
}

}  // namespace

// Walks every factory through the same steps: empty, refused names, the right name, the right name
// again, then empty again. A factory added to Factories() is covered without further code.
TEST(GatewayFactory, LifecycleOfEveryArea) {
  for (const TFactoryCase& f : Factories()) {
    SCOPED_TRACE(f.Area);
    // A factory keeps its gateway between tests of the same process, so one set up earlier would
    // break the null check below.
    f.Finalize();
    EXPECT_EQ(f.Held(), nullptr) << "no gateway before SetUp";
    const QString name = QString::fromLatin1(f.ClassName);
    // SetUp matches the class name exactly. Lower case, upper case, a null string, a trailing
    // space and another name must each leave the factory empty, without creating a default
    // gateway.
    for (const QString& wrong : {name.toLower(), name.toUpper(), QString(), name + ' ', QStringLiteral("TGateway")}) {
      f.SetUp(wrong);
      EXPECT_EQ(f.Held(), nullptr) << wrong.toStdString();
    }
    f.SetUp(name);
    const void* first = f.Held();
    ASSERT_NE(first, nullptr);
    f.SetUp(name);
    EXPECT_EQ(f.Held(), first) << "a second SetUp keeps the first gateway";
    f.Finalize();
    EXPECT_EQ(f.Held(), nullptr);
  }
}

// Each of the two factories is offered the other's valid class name, so a name known somewhere in
// the program is still refused by the wrong factory.
TEST(GatewayFactory, EachFactoryTakesOnlyItsOwnName) {
  for (const TFactoryCase& f : Factories()) f.Finalize();
  TSettingsGatewayFactory::SetUp("TUserGateway");
  TUserGatewayFactory::SetUp("TSettingsGateway");
  EXPECT_EQ(TSettingsGatewayFactory::GetGateway(), nullptr);
  EXPECT_EQ(TUserGatewayFactory::GetGateway(), nullptr);
  TUserGatewayFactory::SetUp("TUserGateway");
  auto a = TUserGatewayFactory::GetGateway();
  auto b = TUserGatewayFactory::GetGateway();
  EXPECT_EQ(a.get(), b.get()) << "one instance for the whole program";
  TUserGatewayFactory::Finalize();
  EXPECT_NE(a, nullptr) << "a caller's reference outlives the factory's";
}

// With TraversDown false, Order() inverts every sort key separately: "NAME DESC, ID" becomes
// "NAME, ID DESC". A plain key drops DESC without writing ASC, while a key with a NULLS clause
// spells ASC out. DESC counts only as a whole word, so the column DESCRIPTION keeps its name and
// gains DESC.
TEST(RequestParams, OrderReadEitherWay) {
  struct TCase {
    const char* Order;
    bool Down;
    const char* Expected;
  } cases[] = {
      {"NAME", false, "NAME DESC"},
      {"NAME DESC, ID", false, "NAME, ID DESC"},
      {"A, B DESC", false, "A DESC, B"},
      {"  NAME DESC  ", true, "NAME DESC"},  // forwards: trimmed, unchanged
      {"SEM DESC NULLS LAST, CODE", true, "SEM DESC NULLS LAST, CODE"},
      {"   ", false, ""},
      {"   ", true, ""},
      {"name desc", false, "name"},
      // NULLS clauses are inverted with the direction, so that the last page
      // read backwards is the last page read forwards.
      {"SEM DESC NULLS LAST,CODE", false, "SEM ASC NULLS FIRST,CODE DESC"},
      {"SEM NULLS FIRST", false, "SEM DESC NULLS LAST"},
      {"SEM DESC NULLS FIRST", false, "SEM ASC NULLS LAST"},
      {"sem desc nulls last", false, "sem ASC NULLS FIRST"},
      {"DESCRIPTION", false, "DESCRIPTION DESC"},
      {"s.NAME ASC", false, "s.NAME DESC"},
  };
  for (const TCase& c : cases) {
    TRequestParams p;
    p.SetOrder(c.Order);
    // Set after SetOrder on purpose of the check: the direction takes effect when Order() is read,
    // so the two may be assigned in either sequence.
    p.TraversDown = c.Down;
    EXPECT_EQ(p.Order(), QString(c.Expected)) << c.Order << (c.Down ? " down" : " up");
  }
}

// Reading backwards needs both conditions: TraversDown false and a start condition that is blank
// once trimmed. Three spaces therefore count as no anchor, while "ID > 5" turns it off.
TEST(RequestParams, ReadBackwardOnlyForTheLastPageWithoutAnchor) {
  struct TCase {
    bool Down;
    const char* Start;
    bool Backward;
  } cases[] = {{true, "", false}, {false, "ID > 5", false}, {false, "   ", true}, {false, "", true}};
  for (const TCase& c : cases) {
    TRequestParams p;
    p.TraversDown = c.Down;
    p.StartCondition = c.Start;
    EXPECT_EQ(p.ReadBackward(), c.Backward) << c.Down << " '" << c.Start << "'";
  }
  TRequestParams fresh;
  EXPECT_EQ(fresh.RowsLimit, 0);
  EXPECT_FALSE(fresh.TraversDown);
  EXPECT_TRUE(fresh.Filter.isEmpty() && fresh.Order().isEmpty() && fresh.StartCondition.isEmpty());
}

// The last argument of GridRequestParams selects the direction: 1 keeps the order as given, 2
// yields the inverted "NAME DESC".
TEST(GridPage, RowTextAndEndOfList) {
  auto p = GridRequestParams("WHO = 1", "NAME", 3, "ID > 7", 1);
  EXPECT_TRUE(p->TraversDown);
  EXPECT_EQ(p->Order(), "NAME");
  EXPECT_EQ(GridRequestParams("", "NAME", 3, "", 2)->Order(), "NAME DESC");

  // Both start with values the first call must replace, so the checks below show that GridPageText
  // really writes its two output arguments.
  int rows = -1;
  bool noNext = false;
  // Every field ends in {#} and every row in {|}, then the end marker follows. Two rows under a
  // limit of 3 fall short, giving NONEXT; two under a limit of 2 fill the page, giving NEXT. An
  // empty page is the marker alone.
  const std::vector<QStringList> two = {{"1", "Nowak"}, {"2", "Kowalska"}};
  EXPECT_EQ(GridPageText(two, 3, rows, noNext), "1{#}Nowak{#}{|}2{#}Kowalska{#}{|}NONEXT{#}");
  EXPECT_EQ(rows, 2);
  EXPECT_TRUE(noNext);
  EXPECT_EQ(GridPageText(two, 2, rows, noNext), "1{#}Nowak{#}{|}2{#}Kowalska{#}{|}NEXT{#}");
  EXPECT_FALSE(noNext);
  EXPECT_EQ(GridPageText({}, 2, rows, noNext), "NONEXT{#}");
  EXPECT_EQ(rows, 0);
}

// The first number of an entry is matched against the argument and the second is returned, in
// order of first appearance and without repeats: 5, 3, 5 for kind 1 becomes 5, 3.
TEST(MarksConfig, MarknosOfAClosingKind) {
  TMarksConfig config({{1, 5, 1}, {1, 3, 2}, {1, 5, 3}, {2, 4, 1}});
  // An unknown kind gives null, not an empty list, so callers have to test the pointer before
  // dereferencing it.
  const QList<int>* one = config.GetMarknos(1);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(*one, (QList<int>{5, 3}));
  ASSERT_NE(config.GetMarknos(2), nullptr);
  EXPECT_EQ(*config.GetMarknos(2), QList<int>{4});
  EXPECT_EQ(config.GetMarknos(3), nullptr);
  EXPECT_EQ(TMarksConfig().GetMarknos(1), nullptr);
}

// The key's text form is both numbers joined by an underscore; DeleteUsersFunctions matches rows
// by text of the same form. A default user carries the key -1, -1, which also stands for "not
// found" in the user gateway.
TEST(GenericUser, KeyTextAndValidity) {
  EXPECT_EQ((TUserKey{2, 15}).AsString(), "2_15");
  EXPECT_EQ(TGenericUser().UserKey, (TUserKey{-1, -1}));
  TGenericUser u(2, 15);
  // Starts out complete, so that each case below fails, or still passes, because of its own change
  // alone.
  u.Descriptor = {"Nowak", "Anna", "", "a@x.pl", "600100200", "ANOWAK", false};
  EXPECT_TRUE(u.Valid());
  struct TCase {
    const char* What;
    std::function<void(TGenericUser&)> Change;
    bool Valid;
  } cases[] = {
      {"no mobile", [](TGenericUser& g) { g.Descriptor.Mobile.clear(); }, false},
      {"no e-mail", [](TGenericUser& g) { g.Descriptor.Email.clear(); }, false},
      {"no id text", [](TGenericUser& g) { g.Descriptor.IDFiled.clear(); }, false},
      {"negative id", [](TGenericUser& g) { g.UserKey.WhoID = -1; }, false},
      {"no card, archival", [](TGenericUser& g) { g.Descriptor.CardID.clear(); g.Descriptor.Archival = true; }, true},
  };
  for (const TCase& c : cases) {
    // A new copy per case keeps one case's cleared field from spoiling the next.
    TGenericUser copy(u);
    c.Change(copy);
    EXPECT_EQ(copy.Valid(), c.Valid) << c.What;
  }
  // The recipient text is the address, then the two key numbers, parted by commas: the e-mail for
  // mail, the mobile number for SMS.
  EXPECT_EQ(TConvert::UserToAPMailUser(u.ToRecipient()), "a@x.pl,2,15");
  EXPECT_EQ(TConvert::UserToAPSMSUser(u.ToRecipient()), "600100200,2,15");

  TGenericFunctionalUser f(u);
  // Copying a functional user has to carry the assigned functions along as well as the inherited
  // key.
  f.AssignedFunction << TUserFunction{3, {}, true};
  TGenericFunctionalUser copy(f);
  EXPECT_EQ(copy.AssignedFunction.size(), 1);
  EXPECT_EQ(copy.UserKey, u.UserKey);
}

TEST(StudentCard, NewCardsAndEquality) {
  const TCardData fresh;
  EXPECT_EQ(fresh.IssueDate.Value(), Date().Value());
  EXPECT_EQ(fresh.DueDate.Value(), Date().Value());
  EXPECT_EQ(fresh.StatusDate.Value(), Date().Value());
  EXPECT_EQ(fresh.Status, -1);
  EXPECT_EQ(fresh.CardMcpID, -1);

  TLegitimation a;
  a.Album = 100001;
  a.Card.EditionNumber = "A1";
  // The card owns its original data, here a snapshot of itself. Equals ignores that snapshot: a
  // has one and b has none, yet they are equal.
  a.SetOriginalData(std::make_unique<TLegitimation>(a));
  TLegitimation b(a);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(b.OriginalData(), nullptr) << "the copy leaves the original data behind";
  b.Card.Barcode = "590123";
  EXPECT_FALSE(a.Equals(b)) << "a barcode alone makes them differ";
  // Cleared again so that the edition number is the only difference left for the next comparison.
  b.Card.Barcode.clear();
  b.Card.EditionNumber = "a1";
  EXPECT_FALSE(a.Equals(b)) << "texts compare case-sensitively";
}
