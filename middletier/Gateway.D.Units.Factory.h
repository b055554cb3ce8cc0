/*
 * Binds the IUnitsGateway interface to TUnitsGateway through the TGatewayFactory template.
 */
#pragma once
#include "middletier/Gateway.D.Units.h"
#include "middletier/Gateway.Factory.h"

class TUnitsGatewayFactory : public TGatewayFactory<IUnitsGateway, TUnitsGateway> {};
