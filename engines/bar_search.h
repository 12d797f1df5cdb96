// The bar search: finds the one bar of a profile on the profile itself, where the edge-pair
// engine found several pairs or none (a weak mark in noise), and places it as the precise
// locator does.
//
//   FindBar  the most significant bar of a profile, bright or dark, its edges and centre
//
// Every bar of whole-sample edges and width from 2 samples to a third of the profile is tried,
// in either polarity: a least-squares fit of a box over a straight background, on the bar and as
// many samples beyond each edge as it is wide (at least 4). The box that lowers the squares the
// most is taken, and the blurred-bar model (bar_fit.h) fitted from it twice, the second time on
// the samples around the first fit's edges. Each edge lies where the fit crosses the level
// levelPercent of the way from the darker side to the brighter one.
#pragma once

#include "precise_edges.h"

// The bar of the profile, in samples; a bright bar has rise < fall. Answers kPreciseOk,
// kPreciseBadInput (fewer than 8 samples, a percentage outside 0 to 100, a smoothing outside 0
// to kMaxSmoothing) or kPreciseNoFit; fills *pair only on kPreciseOk.
int FindBar(const double* profile, int count, int levelPercent, int smoothing,
            PreciseEdgePair* pair);
