/*
 * Plugs TTeacherGateway into the generic gateway factory as the ITeacherGateway implementation.
 */
#pragma once
#include "middletier/Gateway.E.Teacher.h"
#include "middletier/Gateway.Factory.h"

class TTeacherGatewayFactory : public TGatewayFactory<ITeacherGateway, TTeacherGateway> {};
