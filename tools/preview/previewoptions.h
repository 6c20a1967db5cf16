#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace preview {

// What the program asks of the player: a file, the second to start at and
// the picture's size.
struct PreviewOptions {
    QString file;
    QString startSeconds = QStringLiteral("0");
    int width = 320;
    int height = 240;
};

// Reads "-ss N -x W -y H <file>" (after the access token), in any order with
// the file last; empty arguments (blanks of the program's command text) are
// skipped. Nothing when an option or its value is not understood.
std::optional<PreviewOptions> ReadPreviewOptions(QStringList arguments);

// ffplay's argument list. ffplay stays open at the end of the file showing
// the last picture: the program counts the seconds itself and closes the
// player with its quit key.
QStringList FfplayArguments(const PreviewOptions &options);

}  // namespace preview
