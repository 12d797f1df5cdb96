// Dialogs of the windowing toolkit.
#pragma once

namespace sim {

struct Dialogs {};

}  // namespace sim
