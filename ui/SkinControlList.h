#pragma once
// The keywords of the system's own skin-data classes in the skin control list.
// Called once at start, before the first skin loads (again is harmless).
void RegisterSystemSkinKinds();
