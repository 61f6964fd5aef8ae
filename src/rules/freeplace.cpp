#include "freeplace.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {
// Beyond this many cells of the arrangement of the notes' edges, the search
// would take some milliseconds more than a user notices: a cascade serves.
constexpr int64_t MaxCells = 4'000'000;

struct Span {
    int64_t lo, hi; // both included
};

// The start of each cell that the spans' ends cut [first, last] into, plus the
// end after the last cell.
std::vector<int64_t> Cuts(int64_t first, int64_t last, const std::vector<Span>& spans) {
    std::vector<int64_t> cuts{first, last + 1};
    for (const Span& s : spans) {
        if (s.lo > first && s.lo <= last)
            cuts.push_back(s.lo);
        if (s.hi + 1 > first && s.hi + 1 <= last)
            cuts.push_back(s.hi + 1);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

// The cell of `cuts` that holds v (v within them).
size_t CellOf(const std::vector<int64_t>& cuts, int64_t v) {
    return size_t(std::upper_bound(cuts.begin(), cuts.end(), v) - cuts.begin()) - 1;
}
} // namespace

std::optional<QPoint> NearestFreePlace(const QRect& corners, QSize size, const QList<QRect>& notes,
                                       int gap, QPoint target) {
    if (corners.isEmpty())
        return std::nullopt;
    // In the space of the corners, each note rules out a box: the corners at
    // which the new note would overlap it or come nearer than the gap.
    const int64_t x0 = corners.left(), x1 = int64_t(corners.left()) + corners.width() - 1;
    const int64_t y0 = corners.top(), y1 = int64_t(corners.top()) + corners.height() - 1;
    std::vector<Span> xs, ys;
    for (const QRect& note : notes) {
        if (note.isEmpty())
            continue;
        const Span x{int64_t(note.left()) - gap - size.width() + 1,
                     int64_t(note.left()) + note.width() + gap - 1};
        const Span y{int64_t(note.top()) - gap - size.height() + 1,
                     int64_t(note.top()) + note.height() + gap - 1};
        if (x.hi < x0 || x.lo > x1 || y.hi < y0 || y.lo > y1)
            continue; // rules out no corner allowed
        xs.push_back(x);
        ys.push_back(y);
    }
    // The notes' edges cut the corners into cells, each of which a note rules
    // out wholly or not at all: counting, for every cell, the notes that rule
    // it out (a sum over the box corners' marks) finds the free ones.
    const std::vector<int64_t> cutX = Cuts(x0, x1, xs), cutY = Cuts(y0, y1, ys);
    const size_t nx = cutX.size() - 1, ny = cutY.size() - 1;
    if (int64_t(nx) * int64_t(ny) > MaxCells)
        return std::nullopt;
    std::vector<int32_t> marks((nx + 1) * (ny + 1), 0);
    auto at = [nx](size_t i, size_t j) { return j * (nx + 1) + i; };
    for (size_t k = 0; k < xs.size(); ++k) {
        const size_t i0 = CellOf(cutX, std::max(xs[k].lo, x0));
        const size_t i1 = CellOf(cutX, std::min(xs[k].hi, x1)) + 1;
        const size_t j0 = CellOf(cutY, std::max(ys[k].lo, y0));
        const size_t j1 = CellOf(cutY, std::min(ys[k].hi, y1)) + 1;
        ++marks[at(i0, j0)];
        --marks[at(i1, j0)];
        --marks[at(i0, j1)];
        ++marks[at(i1, j1)];
    }
    for (size_t j = 0; j < ny; ++j)
        for (size_t i = 0; i < nx; ++i) {
            int32_t& m = marks[at(i, j)];
            if (i > 0)
                m += marks[at(i - 1, j)];
            if (j > 0)
                m += marks[at(i, j - 1)];
            if (i > 0 && j > 0)
                m -= marks[at(i - 1, j - 1)];
        }
    // The nearest point of a free cell is the target pulled into it.
    std::optional<QPoint> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (size_t j = 0; j < ny; ++j)
        for (size_t i = 0; i < nx; ++i) {
            if (marks[at(i, j)] != 0)
                continue;
            const int64_t x = std::clamp<int64_t>(target.x(), cutX[i], cutX[i + 1] - 1);
            const int64_t y = std::clamp<int64_t>(target.y(), cutY[j], cutY[j + 1] - 1);
            const double dx = double(x - target.x()), dy = double(y - target.y());
            const double distance = dx * dx + dy * dy;
            const QPoint place(static_cast<int>(x), static_cast<int>(y));
            if (distance < bestDistance ||
                (distance == bestDistance &&
                 (place.y() < best->y() || (place.y() == best->y() && place.x() < best->x())))) {
                best = place;
                bestDistance = distance;
            }
        }
    return best;
}

TCascade::TCascade(const QRect& bounds) : origin_(bounds.topLeft()) {
    if (bounds.isEmpty())
        return;
    across_ = (int64_t(bounds.width()) - 1) / CascadeStep + 1;
    down_ = (int64_t(bounds.height()) - 1) / CascadeStep + 1;
    if (across_ * down_ > MaxCells) {
        across_ = down_ = 0;
        return;
    }
    held_.assign(size_t(across_ * down_), false);
}

// The places that a corner holds: those less than a step from it, at most two
// across and two down.
void TCascade::Hold(QPoint c) {
    const int64_t dx = int64_t(c.x()) - origin_.x(), dy = int64_t(c.y()) - origin_.y();
    const int64_t i = dx >= 0 ? dx / CascadeStep : -((-dx + CascadeStep - 1) / CascadeStep);
    const int64_t j = dy >= 0 ? dy / CascadeStep : -((-dy + CascadeStep - 1) / CascadeStep);
    for (int64_t a = i; a <= i + 1; ++a)
        for (int64_t b = j; b <= j + 1; ++b) {
            if (a < 0 || a >= across_ || b < 0 || b >= down_)
                continue;
            if (std::llabs(origin_.x() + a * CascadeStep - c.x()) < CascadeStep &&
                std::llabs(origin_.y() + b * CascadeStep - c.y()) < CascadeStep)
                held_[size_t(b * across_ + a)] = true;
        }
}

std::optional<QPoint> TCascade::First(const QRect& corners) const {
    if (corners.isEmpty() || corners.topLeft() != origin_)
        return std::nullopt;
    const int64_t across = std::min(across_, (int64_t(corners.width()) - 1) / CascadeStep + 1);
    const int64_t down = std::min(down_, (int64_t(corners.height()) - 1) / CascadeStep + 1);
    // Run r takes, k steps right of the corner, the place (k + r) steps down
    // (wrapped): over all runs, each place once.
    for (int64_t r = 0; r < down; ++r)
        for (int64_t k = 0; k < across; ++k) {
            const int64_t j = (k + r) % down;
            if (!held_[size_t(j * across_ + k)])
                return QPoint(int(origin_.x() + k * CascadeStep),
                              int(origin_.y() + j * CascadeStep));
        }
    return std::nullopt;
}

std::optional<QPoint> CascadePlace(const QRect& corners, const QList<QPoint>& taken) {
    TCascade cascade(corners);
    for (const QPoint& corner : taken)
        cascade.Hold(corner);
    return cascade.First(corners);
}
