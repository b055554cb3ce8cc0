/*
 * Ties the user gateway interface to its implementation through the factory template.
 */
#pragma once
#include "middletier/Gateway.Factory.h"
#include "middletier/Gateway.G.User.h"

class TUserGatewayFactory : public TGatewayFactory<IUserGateway, TUserGateway> {};
