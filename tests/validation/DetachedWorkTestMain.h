#pragma once

#include "validation/DetachedWork.h"

#include <QCoreApplication>
#include <QTest>

// The main of a test that gives up on stuck checks: their threads may still be inside the
// parser when the last test is over, so the process ends the way the program's own does.
#define ZV_DETACHED_WORK_TEST_MAIN(TestObject)                                                     \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        int status = 0;                                                                            \
        {                                                                                          \
            QCoreApplication app(argc, argv);                                                      \
            TestObject test;                                                                       \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            status = QTest::qExec(&test, argc, argv);                                              \
        }                                                                                          \
        return DetachedWork::endProcessIfBusy(status);                                             \
    }
