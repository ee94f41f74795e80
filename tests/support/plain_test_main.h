#pragma once

#include "tests/support/test_main_with.h"

#include <QApplication>

/// A test's main with a plain QApplication: for the floors below the application object, whose
/// tests link without it.
#define BRISKLET_TEST_MAIN(TestObject) BRISKLET_TEST_MAIN_WITH(QApplication, TestObject)
