// The measurement run of the Execute button, and the loading of the fixed image.
#pragma once

void MeasureRun();
// Loads the file named by settings.imageFileName from the store FS0 into frame memory 0;
// display 1 also shows frame memory 0 after a successful load.
void LoadFixedImage(int display);
