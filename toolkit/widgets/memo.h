#pragma once

#include <QPlainTextEdit>

class QTextCursor;

/// The multi-line text area: editable plain text, wrapped at the right edge, no scroll bars (the view
/// follows the caret), Enter starts a new line, Tab moves the focus on.
///
/// Its text is a list of lines, each line break a carriage return and line feed: `text()` gives the
/// whole text so, and a line break typed, pasted or appended in any form is stored as one. A text
/// that ends with a line break ends with an empty last line.
///
/// With `HideSelection` off (the default here) a selection stays highlighted while another control
/// has the focus. Copying puts plain text alone on the clipboard, with CR LF line ends.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(bool HideSelection READ hideSelection WRITE setHideSelection)

public:
    explicit TMemo(QWidget *parent = nullptr);

    /// The whole text with CR LF line ends.
    QString text() const;
    /// Replaces the whole text; CR LF, a lone CR and a lone LF are each one line break.
    void setText(const QString &text);

    /// Empties the line list: the whole text becomes the empty text.
    void clearLines();
    /// Appends `line` as the new last line: when the text is empty or ends with a line break, the
    /// line and a line break are inserted at the end; otherwise a line break and the line are. The
    /// caret ends up after the inserted characters.
    void appendLine(const QString &line);

    /// Puts `text` in place of `cursor`'s selection, as typing it would; CR LF and every other line
    /// break is one new line.
    static void insertLines(QTextCursor &cursor, const QString &text);

    /// Selects the whole text, from its first character to its end, leaving the view where it is.
    void selectAllWithoutScrolling();

    bool hideSelection() const { return m_hideSelection; }
    void setHideSelection(bool hide);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applySelectionColors();

    bool m_hideSelection = false;
    bool m_applyingPalette = false;
};
