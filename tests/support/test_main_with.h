#pragma once

#include <QTest>

/// Like QTEST_MAIN, with `Application` as the application object, and on the offscreen platform
/// unless told otherwise, so a test binary runs headless when started by hand too.
#define BRISKLET_TEST_MAIN_WITH(Application, TestObject)                                                     \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                  \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                         \
        Application app(argc, argv);                                                                         \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
