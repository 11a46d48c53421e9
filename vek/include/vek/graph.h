#pragma once
// One-call plots: ranges, a plot box in the unit square, both axes and the data in one of seven
// styles; later calls may overlay data on the same box by keeping the previous ranges.

// vekgraph axis flags.
enum : int {
    vekgraphfloat = 0x0, vekgraphdouble = 0x1, vekgraphshort = 0x2, vekgraphint = 0x3,
    vekgraphlist = 0x00, vekgraphfirstlast = 0x04, vekgraphfirstend = 0x08, vekgraphfirststep = 0x0C,
    vekgraphfirststep1 = 0x10, vekgraphfirstratio = 0x14,
    vekgraphautoaxis = 0x00, vekgraphnoaxis = 0x20, vekgraphlowedge = 0x40, vekgraphhighedge = 0x60,
    vekgraphlog = 0x80, vekgraphzero = 0x100,
    vekgraphlabelsbelow = 0x200, vekgraphlabelsabove = 0x400, vekgraphlabelsacross = 0x600,
    vekgraphnoticks = 0x800, vekgraphunit = 0x1000, vekgraphkeep = 0x2000, vekgraphkeephidden = 0x4000,
    vekgraphgrid = 0x8000,
};

// vekgraph styles (bits 0 to 3) and the equal-units bit.
enum : int {
    vekgraphlines = 0, vekgraphaxes = 1, vekgraphmarkers = 2, vekgraphsteps = 3, vekgraphstepszero = 4,
    vekgraphbars = 5, vekgraphstems = 6, vekgraphequal = 0x10,
};

// The last graph (ranges are natural logarithms on logarithmic axes). Data map to the world in
// two steps: world x = (data x / xunit) x xscale + xoffset. The unit is 1 except for a range
// too narrow for one scale factor (below about 1e-270), where it is the power of two of the
// range's own size, so that neither factor overflows.
struct vekgraphrecord {
    int xflags = 0, yflags = 0;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    double xscale = 0, xoffset = 0, yscale = 0, yoffset = 0;  // data / unit to world
    double left = 0, right = 0, bottom = 0, top = 0;          // the plot box, world units
    double xunit = 1, yunit = 1;
};

extern vekgraphrecord vekgraphrec;

void vekgraph(const void* x, const void* y, int n, int xflags, int yflags, int style, int colours,
              const char* marker, const char* xtitle, const char* ytitle);

// Reads the range of one axis through `reader` (the next value of its array).
void vekrange(double (*reader)(), int n, int flags, double* min, double* max, double* step);

// Data values of a world point inside the last graph's box (edges included): 1; else 0 with
// both set to 0. On logarithmic axes the values are the data, not their logarithms.
int vekgraphvalue(double wx, double wy, double* x, double* y);

// The data readers: the next value of the x or y array as a double.
double vekreadxfloat();
double vekreadxdouble();
double vekreadxshort();
double vekreadxint();
double vekreadyfloat();
double vekreadydouble();
double vekreadyshort();
double vekreadyint();
// Points the readers at the arrays.
void veksetreaders(const void* x, const void* y);
