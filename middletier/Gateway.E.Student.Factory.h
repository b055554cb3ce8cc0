/*
 * Binds the student gateway interface to its implementing class through the factory template.
 */
#pragma once
#include "middletier/Gateway.E.Student.h"
#include "middletier/Gateway.Factory.h"

class TStudentGatewayFactory : public TGatewayFactory<IStudentGateway, TStudentGateway> {};
