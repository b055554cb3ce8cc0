#pragma once
// The user pick list (TfrmUserPickList) is declared with the accounts frame it embeds.
#include "security/User.Accounts.GUI.h"
