// The formatter and the numeric fields.
#pragma once
