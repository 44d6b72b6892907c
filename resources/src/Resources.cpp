/*
 * Runs the five registrars one after another, beginning with the strings.
 */
#include "zorvik/resources/ZorvikResources.h"

void RegisterZorvikResources() {
    RegisterStringResources();
    RegisterMenuResources();
    RegisterToolbarResources();
    RegisterCursorResources();
    RegisterIconResources();
}
