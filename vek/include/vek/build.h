#pragma once
// The library serves two program families. The workbench compiles against the older behaviour:
// tick lengths of 0.7, 0.4 and 0.1, vector-text widths projected on the x axis and one-step text
// fitting, no device vector text, and the older window-driver conventions.
//
// Lifecycle: a program chooses its build once at start-up, before drawing.

enum class vekbuild { current, older };

void vekusebuild(vekbuild build);
vekbuild vekcurrentbuild();
