// The measurement run of the Execute button.
#include "measure_run.h"

// The run is built on the projection and edge-pair engines; until they are in place the Execute
// button returns to the menu at once.
void MeasureRun() {}

void LoadFixedImage(int) {}
