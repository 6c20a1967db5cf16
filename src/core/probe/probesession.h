#pragma once

#include <QObject>
#include <QString>

#include "tools/encodertool.h"
#include "tools/toolprocess.h"

namespace vidlark {

// One run of the encoder tool that answers probes one after another
// (BuildProbeSessionCommand): FFmpeg's libraries are loaded once for all of
// its files instead of once per file. One file at a time; the report is
// the text a probe run of that file prints. A run that ends while it has a
// file (a crash) answers with whatever it had said about it, as a probe run
// that ended so would; the next file starts a fresh run.
class ProbeSession : public QObject {
    Q_OBJECT
public:
    explicit ProbeSession(const EncoderTool &tool, QObject *parent = nullptr);

    void probe(const QString &path);
    bool isBusy() const { return m_busy; }

    // For a file that takes too long: ends the run in steps (terminate,
    // then kill) and the object once it has. No signal comes any more.
    void discard();

signals:
    void answered(const QString &report);
    void failedToStart(const QString &reason);

private:
    void answer(const QString &report);

    EncoderTool m_tool;
    ToolProcess m_process;
    QString m_text;  // what the run said since the last report ended
    bool m_busy = false;
};

}  // namespace vidlark
