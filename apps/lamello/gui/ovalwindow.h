#pragma once
// The oval-window pictures: a sketch of the middle ear's stirrup on the oval window, drawn once
// at the size asked for (100 x 100 for the screen, 500 x 500 for pages).

#include <QImage>

namespace lamello {

QImage OvalWindowPicture(int size);

}  // namespace lamello
