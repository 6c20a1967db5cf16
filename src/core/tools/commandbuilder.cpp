/*
 * Appends each piece to the command's text and argument list in one call, adding no blanks, so
 * callers supply them.
 */
#include "tools/commandbuilder.h"

namespace vidlark {

CommandBuilder::CommandBuilder(const QString &program, const QString &toolName)
{
    m_command.program = program;
    m_command.text = toolName;
}

void CommandBuilder::add(const QString &text, const QStringList &arguments)
{
    m_command.text += text;
    m_command.arguments += arguments;
}

QString Quoted(const QString &path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

}  // namespace vidlark
