#pragma once
// What timeline rows and selections ask of the line container that holds them. The
// container defines these three functions with its class; rows and selections reach
// nothing else of it (its callbacks come to them as function members).
class TKZMBaseLine3;
class TKZMLineContainer3;
class TWinControl;
class TspSkinData;

// The container as a window: its size and position, its cursor, its repaint, and the
// parent of the lines' head controls.
TWinControl* ContainerWindow(const TKZMLineContainer3* container);
// The skin object the container paints with, or null.
TspSkinData* ContainerSkinData(const TKZMLineContainer3* container);
// Scrolls the row into view below the fixed rows.
void ContainerMakeVisible(TKZMLineContainer3* container, TKZMBaseLine3* row);
