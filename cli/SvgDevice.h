// A paint device that writes what QPainter draws as compact SVG: runs of
// rectangles of one colour become one path, and the size is stated in
// millimetres exactly. It knows the few operations the canvas adapter uses
// (rectangles, polygons, text) and draws any other shape as polygons.
#pragma once

#include <memory>
#include <string>

#include <QPaintDevice>

namespace qelvo::cli {

class TSvgEngine;

class TSvgDevice final : public QPaintDevice {
public:
    // A picture of width x height user units (canvas pixels) shown at
    // widthMm x heightMm; text sizes follow `dpi` units per inch.
    TSvgDevice(int width, int height, double widthMm, double heightMm, int dpi, std::string title);
    ~TSvgDevice() override;

    QPaintEngine* paintEngine() const override;

    // The document, complete once the painter has ended.
    std::string Document() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int FWidth, FHeight, FDpi;
    std::unique_ptr<TSvgEngine> FEngine;
};

}  // namespace qelvo::cli
