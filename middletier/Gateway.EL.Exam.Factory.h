/*
 * Binds the exam gateway interface to its class through the shared factory template, adding
 * nothing of its own.
 */
#pragma once
#include "middletier/Gateway.EL.Exam.h"
#include "middletier/Gateway.Factory.h"

class TExamGatewayFactory : public TGatewayFactory<IExamGateway, TExamGateway> {};
