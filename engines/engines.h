// The host-side image engines over frame memory.
#pragma once
