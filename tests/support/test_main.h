#pragma once

#include "toolkit/application.h"

#include <QTest>

/// Like QTEST_MAIN, but with the program's own application object, and on the offscreen platform
/// unless told otherwise, so a test binary runs headless when started by hand too.
#define BRISKLET_TEST_MAIN(TestObject)                                                                       \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                  \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                         \
        TApplication app(argc, argv);                                                                        \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
