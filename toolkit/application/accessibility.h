#pragma once

class QWidget;

namespace toolkit {
/// Tells screen readers what the toolkit's own controls are, which Qt would take for plain widgets:
///
/// - a window (`TForm`) is a window, or a dialog once `setAccessibleDialog` marks it, named by its title;
/// - an edit (`TEdit`) and a text area (`TMemo`) are editable text, labelled by the labels that name
///   them; what a screen reader writes into one goes the way typing goes, and a read-only one takes
///   nothing;
/// - a label (`TCustomLabel` and its kind) is static text named by its shown caption, and the label
///   of the buddy it names;
/// - an image (`TImage`) is a graphic, named by its accessible name;
/// - the information message (`TInformationBox`) is an alert, named by its title.
///
/// The application object installs this before any control exists, since Qt keeps the first
/// description it makes of a control; installing again does nothing.
void installAccessibleInterfaces();

/// Makes screen readers take `window` for a dialog, which they read with its texts when it opens.
void setAccessibleDialog(QWidget *window);
} // namespace toolkit
