#include "unprivileged.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

namespace testsupport {

UnprivilegedRun RunRowAsOrdinaryUser(const QString &function, const QString &row)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The namespace's user 65534 stands for this user outside: files made
    // there belong to it, and the rights of root do not come along.
    process.start(QStringLiteral("unshare"),
                  {QStringLiteral("--user"), QStringLiteral("--map-user=65534"),
                   QStringLiteral("--map-group=65534"), QStringLiteral("--"),
                   QCoreApplication::applicationFilePath(),
                   row.isEmpty() ? function : function + QLatin1Char(':') + row});
    UnprivilegedRun run;
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.output = QString::fromLocal8Bit(process.readAll());
    // "PASS   : ListAddTest::badInput(unreadable folder)"
    const QRegularExpression passed(
        QStringLiteral("^PASS   : \\w+::%1\\(%2\\)$")
            .arg(QRegularExpression::escape(function), QRegularExpression::escape(row)),
        QRegularExpression::MultilineOption);
    run.passed = run.exitCode == 0 && passed.match(run.output).hasMatch() &&
                 !run.output.contains(QStringLiteral("SKIP   : "));
    return run;
}

}  // namespace testsupport
