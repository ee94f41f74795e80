#pragma once

class TApplication;

/// Creates the four windows, hidden, in this order: InputFrm (which becomes the main window),
/// OutputFrm, AboutBox, HelpFrm, the same way the program's start-up builds them but all at once.
/// A window that fails to build leaves its global empty and the error propagates.
void createForms();

/// Destroys the windows in reverse order and empties their globals.
void destroyForms();

/// Builds the three hidden windows now, should start-up not have got to them yet. Start-up builds
/// them after the main window's first paint, but a handler can run sooner (a screen reader's press
/// or a queued event while the window is not on screen), so every handler that reaches one of them
/// goes through `builtForm`.
void buildHiddenForms();

/// The window in `global`, one of OutputFrm, AboutBox and HelpFrm, built first if need be.
template <class Form> Form *builtForm(Form *const &global)
{
    buildHiddenForms();
    return global;
}

/// The whole run: creates the main window and shows it, creates the other three windows and sets
/// the program's icon once the main window has been painted (or at once, should a handler need
/// them first), runs the event loop until the main window closes, destroys every window and
/// returns the exit code, 0.
int runBrisklet(TApplication &app);
