#pragma once
// World coordinates, clipped lines and the merged, buffered polyline output.
//
// Lifecycle: vekwindow() (or the device set-up) chooses the world; drawing calls feed
// vekline()/vekdevline(); output is held in a pending run and a 100-word polyline buffer until
// vekflush(), which every caller runs before handing the device back.

// Maps world 0..w by 0..h onto the whole device; keep non-zero keeps one world unit the same
// physical length on both axes (the window is then centred).
void vekwindow(float w, float h, int keep);
// Moves world (0, 0) to where (dx, dy) was; calls accumulate.
void vekorigin(float dx, float dy);

// Device coordinates of a world point (truncated toward zero, saturated far outside).
int vekdevx(double x);
int vekdevy(double y);

void vekline(int colour, float x0, float y0, float x1, float y1);
void vekdevline(int colour, int x0, int y0, int x1, int y1);

void vekclip(float x0, float y0, float x1, float y1);
void vekdevclip(int x0, int y0, int x1, int y1);
int vekpushclip();  // 0, or -1 when no memory is left
int vekpopclip();   // 0, or -1 when the stack is empty

// Emits the pending run and hands the buffered polyline to the driver.
void vekflush();

// The polyline layer under vekdevline().
void vekpolymove(int colour, int xa, int ya, int xb, int yb);
void vekpolydraw(int x, int y);
int vekpolyflush();

// Forgets the pending run, the buffered polyline and the clip stack (a new device context).
void veklinereset();

// One device character in world units.
float vekcharheight();
float vekcharwidth();
