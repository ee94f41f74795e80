#pragma once

#include <QLineEdit>

/// The single-line edit. `MaxLength` counts characters (Unicode code points), not UTF-16 units, so an
/// emoji counts once; 0 means no limit. Whatever arrives (typing, a paste from the keyboard, the
/// context menu or the middle button, a drop) goes through the composer's text rules first: each line
/// break (CR, LF, CR LF taken together, VT, FF, NEL, U+2028, U+2029) becomes one blank and the
/// characters HTML forbids are dropped, so the limit counts what stays. Whatever passes the limit is
/// cut off the arriving text, never rejected whole, at the end of a whole grapheme cluster: a cut
/// never leaves part of a flag, an accented letter or a joined emoji.
///
/// QLineEdit's own `maxLength`, which counts UTF-16 units, stays at Qt's default and is not this
/// limit; a .ui file sets `MaxLength` as a dynamic property (`stdset="0"`), which reaches
/// `setMaxCharacters`.
class TEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int MaxLength READ maxCharacters WRITE setMaxCharacters)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)

public:
    explicit TEdit(QWidget *parent = nullptr);

    /// The most characters the edit takes; 0 (the default) for no limit. Writes below 0 store 0.
    int maxCharacters() const { return m_maxCharacters; }
    void setMaxCharacters(int count);

    /// When on, the edit takes the height that its font needs.
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

protected:
    void changeEvent(QEvent *event) override;

private:
    friend class EditValidator;
    void fitHeight();

    int m_maxCharacters = 0;
    bool m_autoSize = false;
    QString m_accepted; // the text before the change being validated
};
