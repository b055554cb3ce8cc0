#pragma once
// The general plan of classes of the unit list: the page of its options
// and its export to an HTML file, and the same plan with the options at
// their defaults in the list's own order.

class TfrmMonitDid;

void PrepareOgPlanZajPage(TfrmMonitDid& AWindow);
// AFromList: the plan in the list's order, no options, no export. False
// when the units or their courses cannot be read.
bool PrepareOgPlanZaj(TfrmMonitDid& AWindow, bool AFromList);

void InstallPlanOfClassesKinds();
