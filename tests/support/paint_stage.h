#pragma once

#include <QTest>
#include <QWidget>
#include <functional>
#include <optional>

/// `Widget` with a count of the paint events it got.
template <class Widget> class PaintCounted : public Widget
{
public:
    using Widget::Widget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        Widget::paintEvent(event);
    }
};

/// A shown window holding a label and a sentinel widget beside it. Both repaint in the same pass, so
/// once the sentinel has repainted, any repaint the label had asked for has happened too: a repaint
/// that should not happen is checked without waiting for a fixed time.
template <class CountedLabel> struct PaintStage
{
    QWidget window;
    CountedLabel *label = new CountedLabel(&window);
    PaintCounted<QWidget> *sentinel = new PaintCounted<QWidget>(&window);

    PaintStage()
    {
        window.resize(200, 100);
        label->move(10, 10);
        label->setCaption(QStringLiteral("Brisklet"));
        sentinel->setGeometry(150, 10, 10, 10);
        window.show();
    }

    /// Waits until everything asked for is painted.
    bool settle()
    {
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        sentinel->paints = 0;
        sentinel->update();
        return QTest::qWaitFor([&] { return sentinel->paints > 0; });
    }

    /// How many times the label painted for what `change` did; nullopt if painting stalled.
    std::optional<int> paintsFor(const std::function<void()> &change)
    {
        if (!settle())
            return std::nullopt;
        label->paints = 0;
        change();
        if (!settle())
            return std::nullopt;
        return label->paints;
    }
};
