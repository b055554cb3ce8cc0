/*
 * Ties the settings gateway interface to its implementation through the factory template.
 */
#pragma once
#include "middletier/Gateway.Factory.h"
#include "middletier/Gateway.G.Settings.h"

class TSettingsGatewayFactory : public TGatewayFactory<ISettingsGateway, TSettingsGateway> {};
