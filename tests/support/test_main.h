#pragma once

#include "tests/support/test_main_with.h"
#include "toolkit/application/application.h"

/// A test's main with the program's own application object: for the application floor and above.
#define BRISKLET_TEST_MAIN(TestObject) BRISKLET_TEST_MAIN_WITH(TApplication, TestObject)
