// The measurement run of the Execute button.
#pragma once

void MeasureRun();
