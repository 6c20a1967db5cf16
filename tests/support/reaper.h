#pragma once

#include <QProcess>

namespace testsupport {

// Ends a process the test started, whatever happened to it.
struct Reaper {
    QProcess &process;
    ~Reaper()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

}  // namespace testsupport
