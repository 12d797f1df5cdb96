// The host-side image engines over frame memory.
//
//   edge_pair.h      the edge-pair engine: work area, records, MeasureEdgePairs, LocateEdgePairs
//   edge_scan.h      one scan of the edge-pair engine and its per-pair measures
//   edge_variants.h  mean measures, calibration and band scans of the edge-pair engine
//   line_search.h    the line-profile search (SearchLineEdge)
#pragma once

// Edge-pair engine and line-profile search.
#include "edge_pair.h"
#include "edge_scan.h"
#include "edge_variants.h"
#include "line_search.h"
