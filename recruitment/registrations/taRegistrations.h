#pragma once
// What the online registrations install at start: the list window of the
// main menu, its record form and the operations of its menus.

void InstallRegistrations();
