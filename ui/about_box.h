#pragma once

#include "toolkit/widgets/form.h"
#include "ui_about_box.h"

/// The about box: product, version, copyright and how to reach the maker, on a grooved panel, and
/// "OK". The four labels stay centred on the panel whatever the width of their text.
class TAboutBox : public TForm, public Ui::TAboutBox
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);

public Q_SLOTS:
    void OKButtonClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<TCustomLabel *> centeredLabels() const;
    void centerOnPanel(QWidget *label) const;
};

extern TAboutBox *AboutBox;
