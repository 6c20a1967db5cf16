#pragma once

#include <QObject>
#include <QStringList>
#include <QTextStream>

#include "convertqueue.h"
#include "encodertool.h"
#include "probequeue.h"
#include "vectorjoblist.h"

// What one batch is asked to do.
struct BatchOptions {
    QString profileIni;  // the INI file holding the profile section
    QString profile;     // the section, as the profile box would list it
    QString outputDir;   // where the outputs go
    QStringList files;   // sources, converted in this order
    bool echoEncoderText = false;
};

// Probes every file, makes a row of each accepted one with the profile's
// settings at normal quality, converts the rows with the queue and prints
// each row's final Status: "<status>\t<source>\t<output>". Files that are
// refused print "rejected\t<source>\t<why>". finished() carries the exit
// code: 0 only when every file ended at "100%".
class BatchRun : public QObject {
    Q_OBJECT
public:
    BatchRun(const BatchOptions &options, const vidlark::EncoderTool &tool,
             QObject *parent = nullptr);

    void start();

signals:
    void finished(int exitCode);

private:
    void onAccepted(const QString &path, const vidlark::ProbeReport &report,
                    const vidlark::TStartRecord &draft);
    void onProbesDone();
    void onQueueFinished();

    BatchOptions m_options;
    vidlark::VectorJobList m_rows;
    vidlark::ProbeQueue m_probes;
    vidlark::ConvertQueue m_queue;
    QTextStream m_out;
    QTextStream m_err;
    int m_refused = 0;
};
