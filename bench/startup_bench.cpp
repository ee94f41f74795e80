// How long start-up takes once the application object exists: building the four windows from their
// .ui files and putting the main window on screen, painted. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include "toolkit/application/application.h"
#include "ui/input_frm.h"
#include "ui/startup.h"

#include <QTest>
#include <benchmark/benchmark.h>

namespace {

using namespace Qt::StringLiterals;

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform says on every showing that it cannot raise a window, and a machine without a
// desktop session has no runtime folder; neither bears on the timings, and hundreds of them bury the table.
void dropPlatformNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && (message.startsWith(u"This plugin does not support"_s) ||
                                 message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set"_s)))
        return;
    defaultHandler(type, context, message);
}

void BM_CreateWindows(benchmark::State &state)
{
    for (auto _ : state) {
        createForms();
        state.PauseTiming();
        destroyForms();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateWindows)->Unit(benchmark::kMicrosecond);

void BM_StartUpToPaintedMainWindow(benchmark::State &state)
{
    for (auto _ : state) {
        createForms();
        InputFrm->showWindow();
        if (!QTest::qWaitForWindowExposed(InputFrm))
            state.SkipWithError("the main window was not exposed");
        InputFrm->repaint();
        state.PauseTiming();
        destroyForms();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToPaintedMainWindow)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    defaultHandler = qInstallMessageHandler(dropPlatformNoise);
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
