/*
 * Checks the preview player's arguments and lays them out for ffplay. Reading starts from the
 * struct's defaults and gives nothing at the first argument it can't accept; building the list
 * checks nothing again, so the size limits hold only for options that were read here.
 */
#include "previewoptions.h"

#include <QRegularExpression>

namespace preview {

namespace {

// Nine digits at most keep toInt() within int. A fraction needs digits on both sides of the point:
// "12.5" passes, ".5", "12." and "-1" do not.
bool isNumber(const QString &text) {
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

bool readPixels(const QString &text, int *target) {
    if (!isNumber(text) || text.contains(QLatin1Char('.')))
        return false;
    *target = text.toInt();
    return *target > 0 && *target <= 16384;
}

}  // namespace

std::optional<PreviewOptions> ReadPreviewOptions(QStringList arguments) {
    // An empty argument left in place could be taken for the file or upset the pairing below.
    arguments.removeAll(QString());
    if (arguments.isEmpty())
        return std::nullopt;
    PreviewOptions options;
    options.file = arguments.takeLast();
    // With the file taken off, an even count guarantees that at(i + 1) exists in the loop.
    if (arguments.size() % 2 != 0)
        return std::nullopt;
    for (int i = 0; i < arguments.size(); i += 2) {
        const QString &option = arguments.at(i);
        const QString &value = arguments.at(i + 1);
        if (option == QLatin1String("-ss") && isNumber(value))
            options.startSeconds = value;
        else if (option == QLatin1String("-x") && readPixels(value, &options.width))
            continue;
        else if (option == QLatin1String("-y") && readPixels(value, &options.height))
            continue;
        else
            return std::nullopt;
    }
    return options;
}

QStringList FfplayArguments(const PreviewOptions &options) {
    // The file protocol keeps a name that begins with '-' or looks like a
    // URL meaning the file of that name.
    return {QStringLiteral("-hide_banner"),
            QStringLiteral("-loglevel"),
            QStringLiteral("quiet"),
            QStringLiteral("-nostats"),
            QStringLiteral("-window_title"),
            QStringLiteral("Preview"),
            QStringLiteral("-ss"),
            options.startSeconds,
            QStringLiteral("-x"),
            QString::number(options.width),
            QStringLiteral("-y"),
            QString::number(options.height),
            QStringLiteral("file:") + options.file};
}

}  // namespace preview
