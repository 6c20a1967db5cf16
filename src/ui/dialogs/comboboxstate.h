#pragma once

#include "settings/libraryfile.h"

class QComboBox;

// A choice box's state as a profile library keeps it, taken from and put
// back into the box. Putting it back emits no user-choice signal.
vidlark::ComboState CaptureComboState(const QComboBox *box);
void ApplyComboState(QComboBox *box, const vidlark::ComboState &state);

// Chooses the item whose text is exactly `text`; no choice when there is
// none.
void ChooseExactText(QComboBox *box, const QString &text);
