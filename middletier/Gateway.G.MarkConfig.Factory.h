/*
 * Binds the mark-configuration gateway interface to its class through the shared factory template.
 */
#pragma once
#include "middletier/Gateway.Factory.h"
#include "middletier/Gateway.G.MarkConfig.h"

class TMarkConfigGatewayFactory : public TGatewayFactory<IMarkConfigGateway, TMarkConfigGateway> {};
