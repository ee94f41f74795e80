#pragma once

#include <QLineEdit>

/// The single-line edit. `MaxLength` counts characters (Unicode code points), not UTF-16 units, so an
/// emoji counts once and a cut never leaves half of one; 0 means no limit. Whatever arrives (typing,
/// a paste from the keyboard, the context menu or the middle button, a drop) has each line break turned
/// into one blank, and whatever passes the limit is cut off the arriving text, never rejected whole.
class TEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)

public:
    explicit TEdit(QWidget *parent = nullptr);

    // These hide QLineEdit's own, which count UTF-16 units; a description's `MaxLength` reaches
    // these through the edit's type.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int count);

    /// When on, the edit takes the height that its font needs.
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

    /// The text cut to `count` characters.
    static QString leftCharacters(const QString &text, int count);
    static int characterCount(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    friend class EditValidator;
    void fitHeight();

    int m_maxLength = 0;
    bool m_autoSize = false;
    QString m_accepted; // the text before the change being validated
};
