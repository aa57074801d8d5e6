#pragma once
// Bringing a picture to a size: into an N x N square, or inside N by its longer side.
#include "RgbaImage.h"

namespace brisvane {

// The image at side x side: scaled to fit inside by its longer side (the shorter one rounded to
// the nearest pixel, at least 1) and centred, with transparent borders. Scaling down averages
// areas in premultiplied alpha; scaling up takes the nearest pixel centre.
RgbaImage FitIntoSquare(const RgbaImage& image, int side);
// The image scaled down by area averaging until its longer side is `side`, keeping its proportions
// as FitIntoSquare does; an image no longer than that is returned as it is.
RgbaImage FitInside(const RgbaImage& image, int side);

} // namespace brisvane
