#pragma once

class TApplication;

/// Creates the four windows, hidden, in this order: InputFrm (which becomes the main window),
/// OutputFrm, AboutBox, HelpFrm. A window that fails to build leaves its global empty and the
/// error propagates.
void createForms();

/// Destroys the windows in reverse order and empties their globals.
void destroyForms();

/// The whole run: creates the main window and shows it, creates the other three windows and sets
/// the program's icon as soon as the main window has been painted (or at once, should input reach
/// the program first), runs the event loop until the main window closes, destroys every window and
/// returns the exit code, 0.
int runBrisklet(TApplication &app);
