#include "dialogs/comboboxstate.h"

#include <QComboBox>

namespace {

int exactIndexOf(const QComboBox *box, const QString &text) {
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i) == text)
            return i;
    }
    return -1;
}

}  // namespace

vidlark::ComboState CaptureComboState(const QComboBox *box) {
    vidlark::ComboState state;
    for (int i = 0; i < box->count(); ++i)
        state.items.append(box->itemText(i));
    state.text = box->currentText();
    state.itemIndex = box->currentIndex();
    // A typed text that is no item leaves the old index behind in an
    // editable box; the stored choice follows the text.
    if (box->isEditable() && state.itemIndex >= 0 && box->itemText(state.itemIndex) != state.text)
        state.itemIndex = exactIndexOf(box, state.text);
    state.enabled = box->isEnabled();
    return state;
}

void ApplyComboState(QComboBox *box, const vidlark::ComboState &state) {
    box->clear();
    box->addItems(state.items);
    if (box->isEditable()) {
        box->setCurrentIndex(state.itemIndex);
        box->setEditText(state.text);
    } else {
        // A list box without a stored choice takes the item its text names.
        box->setCurrentIndex(state.itemIndex >= 0 ? state.itemIndex
                                                  : exactIndexOf(box, state.text));
    }
    box->setEnabled(state.enabled);
}

void ChooseExactText(QComboBox *box, const QString &text) {
    box->setCurrentIndex(exactIndexOf(box, text));
}
