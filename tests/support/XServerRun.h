#pragma once
// Runs one disabled test of this test program again in a child process under
// xvfb-run, so that it meets a real X server, and reports the child's failure as
// this test's. Skips when xvfb-run is not installed, and under ThreadSanitizer, whose
// runtime cannot start a child process from a program that runs threads.
#include "tests/support/Patience.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

#if defined(__SANITIZE_THREAD__)
#define REELFORM_TEST_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define REELFORM_TEST_UNDER_TSAN 1
#endif
#endif

inline void RunOnXServer(const QString& disabledTest, int timeoutMs)
{
#ifdef REELFORM_TEST_UNDER_TSAN
    GTEST_SKIP() << "no child processes under ThreadSanitizer";
#endif
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                       QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + disabledTest,
                       QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(PatienceMs(timeoutMs))) << "the X server run did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

} // namespace testsupport
