/*
 * Binds the two duty gateway interfaces to their implementations through the shared factory
 * template.
 */
#pragma once
#include "middletier/Gateway.D.DutyDiff.h"
#include "middletier/Gateway.Factory.h"

class TDutyDiffGatewayFactory : public TGatewayFactory<IDutyDiffGateway, TDutyDiffGateway> {};
class TDutyCloseGatewayFactory : public TGatewayFactory<IDutyCloseGateway, TDutyCloseGateway> {};
