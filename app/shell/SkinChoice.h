#pragma once
// The View menu's skin choice: the eleven stored skins by index.
class TspSkinData;

// Stores the skin index as "CurSkin" in the program's and the shared components'
// machine settings, then shows that stored skin in every skinned window (nothing
// changes for the skin in use or an index outside the list). A setting that cannot be
// written leaves the skin changed for this run.
void SetSkin(TspSkinData& skinData, int index);
