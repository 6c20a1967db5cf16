#pragma once

#include <QString>
#include <QStringList>

#include "tools/toolcommand.h"

namespace vidlark {

// Builds a command's text and its argument list side by side, so that the
// text shown in the log and what is actually started cannot drift apart.
// Each piece carries its exact text (blanks included) and the arguments that
// text stands for; an empty value stays an empty argument.
class CommandBuilder {
public:
    CommandBuilder(const QString &program, const QString &toolName);

    void add(const QString &text, const QStringList &arguments);
    ToolCommand command() const { return m_command; }

private:
    ToolCommand m_command;
};

// A path between double-quote characters, as command texts write it.
QString Quoted(const QString &path);

}  // namespace vidlark
