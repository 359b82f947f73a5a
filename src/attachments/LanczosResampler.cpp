/*
 * Resamples a picture separably with a Lanczos kernel of radius 3. contributions computes, once
 * per axis, a start index and normalised weights for each target index. LanczosResample applies
 * the horizontal set to every source row into a float buffer, then the vertical set down each
 * column of that buffer into an RGB888 result. When shrinking, the kernel is widened by the
 * inverse scale, and taps beyond the border are folded onto the edge pixel. Only the final pass
 * rounds and clamps to bytes.
 */
#include "attachments/LanczosResampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kv {
namespace {

constexpr double kRadius = 3.0;

// The x == 0 case avoids 0/0 and gives the limit value 1.
double sinc(double x) {
    if (x == 0.0)
        return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double lanczos(double x) {
    // The kernel is zero at and beyond three units, so each tap set is finite.
    return std::fabs(x) < kRadius ? sinc(x) * sinc(x / kRadius) : 0.0;
}

// For each target index: the first source index and the normalised weights from there on.
struct Contributions {
    std::vector<int> first;
    std::vector<std::vector<float>> weights;
};

Contributions contributions(int sourceLength, int targetLength) {
    Contributions result;
    result.first.resize(targetLength);
    result.weights.resize(targetLength);
    // Example for a shrink from 100 to 50: scale 0.5, stretch 2 and support 6, so each output
    // pixel draws on about twelve source pixels.
    const double scale = double(targetLength) / sourceLength;
    const double stretch = std::max(1.0, 1.0 / scale);
    const double support = kRadius * stretch;
    for (int i = 0; i < targetLength; ++i) {
        // Maps the centre of target pixel i back to source coordinates. For 100 to 50 and i = 0:
        // center 0.5, left ceil(-5.5) = -5, right floor(6.5) = 6.
        const double center = (i + 0.5) / scale - 0.5;
        const int left = int(std::ceil(center - support));
        const int right = int(std::floor(center + support));
        std::vector<double> weights;
        double sum = 0.0;
        for (int j = left; j <= right; ++j) {
            const double w = lanczos((j - center) / stretch);
            weights.push_back(w);
            sum += w;
        }
        // Edge pixels are repeated beyond the border: fold their weights onto the border pixel.
        std::vector<float> folded(std::min(right, sourceLength - 1) - std::max(left, 0) + 1, 0.0f);
        // In that example, taps -5..0 all fold onto index 0, and folded has min(6, 99) - 0 + 1 = 7
        // slots.
        const int base = std::max(left, 0);
        for (int j = left; j <= right; ++j) {
            const int clamped = std::clamp(j, 0, sourceLength - 1);
            // Dividing by the full sum makes the folded weights add up to 1. A zero sum divides by
            // 1 instead of by zero.
            folded[clamped - base] += float(weights[j - left] / (sum == 0.0 ? 1.0 : sum));
        }
        result.first[i] = base;
        result.weights[i] = std::move(folded);
    }
    return result;
}

}  // namespace

QImage LanczosResample(const QImage& image, QSize size) {
    if (image.isNull() || size.isEmpty())
        return {};
    const QImage source = image.convertToFormat(QImage::Format_RGB888);
    const int sw = source.width();
    const int sh = source.height();
    const int tw = size.width();
    const int th = size.height();
    const Contributions horizontal = contributions(sw, tw);
    const Contributions vertical = contributions(sh, th);

    // Pass 1: rows, into floats (sh x tw x 3).
    std::vector<float> rows(size_t(sh) * tw * 3);
    for (int y = 0; y < sh; ++y) {
        const uchar* line = source.constScanLine(y);
        float* out = &rows[size_t(y) * tw * 3];
        for (int x = 0; x < tw; ++x) {
            float r = 0, g = 0, b = 0;
            const std::vector<float>& w = horizontal.weights[x];
            const uchar* p = line + size_t(horizontal.first[x]) * 3;
            for (size_t k = 0; k < w.size(); ++k, p += 3) {
                r += w[k] * p[0];
                g += w[k] * p[1];
                b += w[k] * p[2];
            }
            out[x * 3] = r;
            out[x * 3 + 1] = g;
            out[x * 3 + 2] = b;
        }
    }

    // Pass 2: columns, into the result.
    QImage result(tw, th, QImage::Format_RGB888);
    // Lanczos lobes are negative, so sums can fall below 0 or rise above 255. Rounding and
    // clamping keep bytes valid.
    auto toByte = [](float v) { return uchar(std::clamp(int(std::lround(v)), 0, 255)); };
    for (int y = 0; y < th; ++y) {
        uchar* line = result.scanLine(y);
        const std::vector<float>& w = vertical.weights[y];
        const int first = vertical.first[y];
        // x walks the interleaved channels, so one index covers r, g and b of each pixel.
        for (int x = 0; x < tw * 3; ++x) {
            float v = 0;
            for (size_t k = 0; k < w.size(); ++k)
                v += w[k] * rows[(size_t(first) + k) * tw * 3 + x];
            line[x] = toByte(v);
        }
    }
    return result;
}

}  // namespace kv
