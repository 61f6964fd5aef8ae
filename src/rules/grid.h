#pragma once

// Moves v toward zero onto a multiple of grid (37 -> 30, -7 -> 0 with grid 10).
// The sign of grid does not matter; grid 0 leaves v as it is.
int SnapDown(int v, int grid);
