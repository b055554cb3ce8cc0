/*
 * Ties the student-card gateway interface to its implementation through the factory template.
 */
#pragma once
#include "middletier/Gateway.Factory.h"
#include "middletier/Gateway.SELS.Legitimation.h"

class TLegitimationGatewayFactory : public TGatewayFactory<ILegitimationGateway, TLegitimationGateway> {};
