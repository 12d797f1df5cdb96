// The formatter and the numeric fields.
#include "format.h"
