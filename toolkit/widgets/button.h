#pragma once

#include <QPushButton>

/// The plain push button in the look of the running style, with a one-line caption.
///
/// Space presses it, and so does Enter while it has the focus; it is never a window's default or
/// cancel button, so Enter or Escape typed into another control leaves it alone. Each press emits
/// `OnClick`.
class TButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)

public:
    explicit TButton(QWidget *parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString &caption);

Q_SIGNALS:
    void OnClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
