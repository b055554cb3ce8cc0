/*
 * Ties the user functions gateway interface to its implementation through the factory template.
 */
#pragma once
#include "middletier/Gateway.Factory.h"
#include "middletier/Gateway.G.UserFunctions.h"

class TUserFunctionsGatewayFactory : public TGatewayFactory<IUserFunctionsGateway, TUserFunctionsGateway> {};
