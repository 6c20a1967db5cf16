#pragma once

#include <QObject>
#include <QString>

class TForm1;

// The destination box with its history, Browse and Open.
class DestinationArea : public QObject {
    Q_OBJECT
public:
    explicit DestinationArea(TForm1 &form);

    // Loads the history file at start-up (created empty when missing).
    void loadHistory();
    // Writes the history file at shut-down.
    void saveHistory();
    // Makes sure the box names an existing folder before a path is composed.
    void ensureDestinationFolder();
    // Opens the box's folder in the file manager, when it exists.
    void openFolder();

public slots:
    void browseBtnClick();
    void OpenBtnClick();

private:
    TForm1 &m_form;
};
