// How long the output window's text area takes to take in one long line and lay it out, as a paste
// does: the text goes in, the view follows the caret and the area paints. Rows: text without a
// single break opportunity, and the same length of ordinary words for comparison.
#include "toolkit/application/application.h"
#include "ui/output_frm.h"
#include "ui/startup.h"

#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// `piece` again and again, cut off at `length` characters.
QString repeatedTo(const QString &piece, qsizetype length)
{
    QString text;
    text.reserve(length + piece.size());
    while (text.size() < length)
        text += piece;
    text.truncate(length);
    return text;
}

QString unbrokenLine(qsizetype length)
{
    return QString(length, QLatin1Char('x'));
}

// Lines just too short to count as long blocks, each without a break.
QString unbrokenLines(qsizetype length)
{
    return repeatedTo(QString(1999, QLatin1Char('x')) + QLatin1Char('\n'), length);
}

QString ordinaryWords(qsizetype length)
{
    return repeatedTo(u"bread baking "_s, length);
}

// Pastes `text` into the empty area and forces what the screen would: layout down to the caret and a
// paint of the view.
void pasteAndPaint(TMemo *memo, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    memo->clear();
    memo->paste();
    memo->ensureCursorVisible();
    QImage image(memo->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    memo->viewport()->render(&image);
}

template <QString (*Make)(qsizetype)> void BM_PasteIntoOutputArea(benchmark::State &state)
{
    TMemo *memo = OutputFrm->OutMemo;
    const QString text = Make(state.range(0));
    int lines = 0;
    for (auto _ : state) {
        pasteAndPaint(memo, text);
        state.PauseTiming();
        lines = memo->document()->firstBlock().layout()->lineCount();
        memo->clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetLabel(std::to_string(lines) + " lines");
}

BENCHMARK_TEMPLATE(BM_PasteIntoOutputArea, unbrokenLine)
    ->Name("BM_PasteUnbrokenLine")
    ->RangeMultiplier(4)
    ->Range(64 << 10, 4 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PasteIntoOutputArea, unbrokenLines)
    ->Name("BM_PasteUnbrokenLines")
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);
// 48 KiB is the longest line still shaped with kerning and ligatures; each longer row goes without.
BENCHMARK_TEMPLATE(BM_PasteIntoOutputArea, ordinaryWords)
    ->Name("BM_PasteOrdinaryWords")
    ->Arg(48 << 10)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 4 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

// Ordinary tag lines of some seventy characters, for comparison with one long line.
QString ordinaryLines(qsizetype length)
{
    return repeatedTo(u"<META NAME=\"KEYWORDS\" CONTENT=\"bread, baking, sourdough, rye\">\n"_s, length);
}

// What the window does once the text is in: a repaint (the caret blinks twice a second) and a
// caret move, at the end of the text.
template <QString (*Make)(qsizetype)> void BM_RepaintAfterPaste(benchmark::State &state)
{
    TMemo *memo = OutputFrm->OutMemo;
    pasteAndPaint(memo, Make(state.range(0)));
    QImage image(memo->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        memo->moveCursor(state.iterations() % 2 ? QTextCursor::Left : QTextCursor::Right);
        memo->viewport()->render(&image);
    }
    memo->clear();
}
BENCHMARK_TEMPLATE(BM_RepaintAfterPaste, unbrokenLine)
    ->Name("BM_RepaintAfterUnbrokenPaste")
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RepaintAfterPaste, ordinaryWords)
    ->Name("BM_RepaintAfterOrdinaryWordsPaste")
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RepaintAfterPaste, ordinaryLines)
    ->Name("BM_RepaintAfterOrdinaryLinesPaste")
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    createForms();
    OutputFrm->showWindow();
    if (!QTest::qWaitForWindowExposed(OutputFrm))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    destroyForms();
    return 0;
}
