#pragma once
// The framework starts the anti-aliasing interface once for the process (with its first
// container) and shuts it down when the program ends.
void UcpStartGdiplusOnce();
