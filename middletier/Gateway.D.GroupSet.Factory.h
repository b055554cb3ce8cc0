/*
 * Binds the group set gateway interface to its database implementation.
 */
#pragma once
#include "middletier/Gateway.Factory.h"
#include "middletier/Gateway.D.GroupSet.h"

class TGroupSetGatewayFactory : public TGatewayFactory<IGroupSetGateway, TGroupSetGateway> {};
