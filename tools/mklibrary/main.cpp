// Builds a profile library file from its text description, so that the
// built-in libraries are made from readable sources at build time.
//
//   mklibrary <description.ini> <output.lib>
//
// The description has one section per box, named as the box, with the keys
// Items (separated by '|'), Choice (one of the items, or empty) and
// Enabled (T or F).

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <climits>
#include <optional>

#include "settings/inifile.h"
#include "settings/libraryfile.h"

using namespace vidlark;

namespace {

std::optional<LibraryState> readDescription(const QString &path, QString &error) {
    const IniFile description(path);
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("%1: no such file").arg(path);
        return std::nullopt;
    }
    const QStringList sections = description.sectionNames();
    LibraryState state;
    for (int i = 0; i < LibraryBoxCount; ++i) {
        const QString &box = LibraryBoxNames()[i];
        if (!sections.contains(box, Qt::CaseInsensitive)) {
            error = QStringLiteral("%1: no section [%2]").arg(path, box);
            return std::nullopt;
        }
        const auto read = [&](const char *key) {
            return description.readString(box, QLatin1String(key), QString(), INT_MAX);
        };
        ComboState &combo = state.boxes[i];
        combo.items = read("Items").split(QLatin1Char('|'), Qt::SkipEmptyParts);
        combo.text = read("Choice");
        combo.itemIndex = int(combo.items.indexOf(combo.text));
        if (!combo.text.isEmpty() && combo.itemIndex < 0) {
            error = QStringLiteral("%1: [%2] chooses \"%3\", which is not among its items")
                        .arg(path, box, combo.text);
            return std::nullopt;
        }
        const QString enabled = read("Enabled");
        if (enabled != QLatin1String("T") && enabled != QLatin1String("F")) {
            error = QStringLiteral("%1: [%2] Enabled must be T or F").arg(path, box);
            return std::nullopt;
        }
        combo.enabled = enabled == QLatin1String("T");
    }
    return state;
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "usage: mklibrary <description.ini> <output.lib>\n";
        return 2;
    }
    QString error;
    const auto state = readDescription(args.at(1), error);
    if (!state) {
        err << "mklibrary: " << error << '\n';
        return 1;
    }
    if (!SaveLibraryFile(args.at(2), *state, &error)) {
        err << "mklibrary: " << args.at(2) << ": " << error << '\n';
        return 1;
    }
    return 0;
}
