// The host-side image engines over frame memory.
#include "engines.h"
