#pragma once
// Bringing a picture to a size: into an N x N square, or inside N by its longer side.
#include <cstdint>
#include <memory>

#include "RgbaImage.h"

namespace brisvane {

// Where a picture fitted into a side x side square lies in it: scaled by its longer side (the
// shorter one rounded to the nearest pixel, at least 1) and centred.
struct SquarePlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
SquarePlace PlaceIntoSquare(int sourceWidth, int sourceHeight, int side);

// A picture fitted as its rows arrive, top first, so a decoder need not hold the whole source:
// the same result as FitIntoSquare or FitInside of the whole picture.
class RowFit {
public:
    // Into side x side: scaled to fit inside by its longer side (the shorter one rounded to the
    // nearest pixel, at least 1) and centred, with transparent borders. Scaling down averages
    // areas in premultiplied alpha; scaling up takes the nearest pixel centre.
    static RowFit IntoSquare(int sourceWidth, int sourceHeight, int side);
    // Scaled down by area averaging until the longer side is `side`, keeping the proportions as
    // IntoSquare does; a picture no longer than that is kept as it is.
    static RowFit Inside(int sourceWidth, int sourceHeight, int side);

    RowFit(RowFit&&) noexcept;
    RowFit& operator=(RowFit&&) noexcept;
    ~RowFit();

    // The next source row: the source's width in pixels, 4 bytes each. Rows past the last are
    // ignored.
    void AddRow(const uint8_t* rgba);
    // The picture; destination rows no source row reached yet stay transparent.
    RgbaImage Take();

private:
    struct State;
    explicit RowFit(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// A whole picture through a fit made for its size.
RgbaImage Fit(const RgbaImage& image, RowFit fit);

RgbaImage FitIntoSquare(const RgbaImage& image, int side);
RgbaImage FitInside(const RgbaImage& image, int side);

} // namespace brisvane
