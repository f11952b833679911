#pragma once
// Types shared by the header controls of lists and trees.

// The steps of a column border drag: pressed, moved, released.
enum TSectionTrackState { tsTrackBegin, tsTrackMove, tsTrackEnd };
