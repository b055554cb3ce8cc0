#pragma once
// The group operations of the recruitment window, attached to each new
// window through EnrOperationsHook: the items of the module's menu they
// serve are enabled and wired.

class TfrmEnrollment;

void AttachEnrOperations(TfrmEnrollment* AWindow);
void InstallEnrOperations();
