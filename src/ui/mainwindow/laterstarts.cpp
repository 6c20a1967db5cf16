/*
 * Wires the instance's two signals to the list area and the window, so the form must already have
 * built its areas.
 */
#include "mainwindow/laterstarts.h"

#include "areas/list/listarea.h"
#include "mainwindow/mainfrm.h"
#include "singleinstance.h"

void ServeLaterStarts(TForm1 &form, vidlark::SingleInstance &instance)
{
    QObject::connect(&instance, &vidlark::SingleInstance::filesHandedOver, &form.listArea(),
                     &ListArea::addFiles);
    QObject::connect(&instance, &vidlark::SingleInstance::raiseRequested, &form,
                     &TForm1::bringToFront);
}
