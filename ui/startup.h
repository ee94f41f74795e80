#pragma once

class TApplication;

/// Creates the four windows, hidden, in this order: InputFrm (which becomes the main window),
/// OutputFrm, AboutBox, HelpFrm. A window that fails to build leaves its global empty and the
/// error propagates.
void createForms();

/// Destroys the windows in reverse order and empties their globals.
void destroyForms();

/// The whole run: creates the windows, shows the main window, runs the event loop until the main
/// window closes, destroys every window and returns the exit code, 0.
int runBrisklet(TApplication &app);
