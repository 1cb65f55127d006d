// Starting the window system before a program runs, as the machine did before
// any program was loaded: the system's control classes ("button", "static",
// "edit") are there from then on. The program's main and every test set-up
// that makes windows call it first; later calls do nothing.
#pragma once

void StartWindowSystem();
