/*
 * Binds the unit day gateway interface to its database implementation.
 */
#pragma once
#include "middletier/Gateway.D.UnitDay.h"
#include "middletier/Gateway.Factory.h"

class TUnitDayGatewayFactory : public TGatewayFactory<IUnitDayGateway, TUnitDayGateway> {};
