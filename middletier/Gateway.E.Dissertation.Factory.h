/*
 * Binds the IDissertationGateway interface to TDissertationGateway through the TGatewayFactory
 * template.
 */
#pragma once
#include "middletier/Gateway.E.Dissertation.h"
#include "middletier/Gateway.Factory.h"

class TDissertationGatewayFactory : public TGatewayFactory<IDissertationGateway, TDissertationGateway> {};
