#pragma once
// The user functions window's reads and group writes over the user-functions
// gateway: pages of whole persons (a person's functions never split over two
// pages), the grids' row texts, and assignments for many persons at once.

#include <functional>
#include <QList>
#include <QString>
#include <vector>

#include "middletier/Gateway.G.UserFunctions.h"

// One page of persons in the order NAME, WHO, WHO_ID (the grid's keyset):
// at most AParams.RowsLimit distinct persons under AParams' filter and start
// condition, each with all of its functions. APersons gets them in page
// order (reversed for a backward read); AEnded whether the list ended.
TFunctionalUsers ReadPersonsPage(IUserFunctionsGateway& AGateway, const TRequestParams& AParams,
                                 std::vector<const TGenericFunctionalUser*>& APersons, bool& AEnded);

// The person grid's row text: per person WHO, FORENAME, NAME, ID_FIELD,
// EMAIL, ARC (the dialect's flag), WHO_ID, then NONEXT or NEXT.
QString PersonsPageText(const std::vector<const TGenericFunctionalUser*>& APersons, bool AEnded);
// The function grid's row text of one person, by function code: FUNCTION_ID,
// DUNV, DFAC, DINS, SELF_ONLY, then NONEXT.
QString FunctionsText(const TGenericFunctionalUser& APerson);

// Assigns every function to every person through the gateway. An assignment
// the person holds already (same function and unit) is skipped silently;
// other failures are gathered and shown in one summary at the end. The
// number of assignments made. AAfterPerson, when set, runs after each
// person; false stops before the next one.
int AssignFunctions(IUserFunctionsGateway& AGateway, const QList<TGenericUser>& APersons,
                    const QList<TUserFunction>& AFunctions,
                    const std::function<bool(const TGenericUser&)>& AAfterPerson = {});
