#pragma once

#include <QStringList>

#include "processtable.h"

// A process table that ends nothing and records the names it was given.
class FakeProcessTable : public vidlark::ProcessTable {
public:
    QStringList ended;
    int endProcessesNamed(const QString &name) override
    {
        ended << name;
        return 0;
    }
};
