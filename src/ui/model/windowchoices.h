#pragma once

#include <QString>

#include "record/startrecord.h"

// What an area asks of the window about the choices other areas show:
// the destination folder and the profile new rows start with.
class WindowChoices {
public:
    virtual ~WindowChoices() = default;
    // The destination box's text as it stands.
    virtual QString destinationFolder() const = 0;
    // The destination box's folder, made sure of first (an existing one):
    // before a path is composed in it.
    virtual QString ensuredDestinationFolder() = 0;
    // The record a row added now starts from: the profile and qualities
    // shown at this moment.
    virtual vidlark::TStartRecord newRowRecord() const = 0;
};
