#pragma once
// Grey-level images: a matrix of small values (signed bytes by columns, row 0 at the bottom)
// resampled to the device's grey cells and handed to the driver's grey slot column by column.

void vekimage(int colour, float x0, float y0, float x1, float y1, const signed char* data, int cols, int rows,
              int maxvalue);
void vekdevimage(int colour, int x0, int y0, int x1, int y1, const signed char* data, int cols, int rows,
                 int maxvalue);
