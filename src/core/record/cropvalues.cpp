/*
 * Converts between the record's text fields for cropping and the numbers of the Crop dialog.
 * Reading then storing also tidies the record, since unreadable margins come back as empty fields.
 */
#include "record/cropvalues.h"

namespace vidlark {

namespace {

int marginOf(const QString &field) {
    bool ok = false;
    const int value = field.trimmed().toInt(&ok);
    // Text such as "12px" fails as a whole and gives 0, not 12.
    return ok ? value : 0;
}

QString fieldOf(int margin) {
    return margin > 0 ? QString::number(margin) : QString();
}

}  // namespace

CropValues CropValuesOf(const TStartRecord &record) {
    CropValues values;
    // The range test relies on the zoom modes being consecutive numbers from ZoomFullScreen to
    // Zoom4x3.
    const bool known = record.ZoomMode >= ZoomFullScreen && record.ZoomMode <= Zoom4x3;
    values.zoomMode = known ? record.ZoomMode : ZoomKeepOriginal;
    values.top = marginOf(record.CropTop);
    values.left = marginOf(record.CropLeft);
    values.right = marginOf(record.CropRight);
    values.bottom = marginOf(record.CropBottom);
    return values;
}

void ApplyCrop(TStartRecord &record, const CropValues &values) {
    record.ZoomMode = values.zoomMode;
    record.CropTop = fieldOf(values.top);
    record.CropLeft = fieldOf(values.left);
    record.CropRight = fieldOf(values.right);
    record.CropBottom = fieldOf(values.bottom);
}

}  // namespace vidlark
