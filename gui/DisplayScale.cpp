/*
 * Maps DPI to scale 100, 150 or 200; NaN gives 100.
 */
#include "gui/PlatformWindow.h"

int scaleForDpi(double dpi) {
    const double ratio = dpi / 96.0;
    if (!(ratio >= 1.25)) {
        return 100;
    }
    return ratio < 1.75 ? 150 : 200;
}
