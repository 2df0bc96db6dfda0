#pragma once

// The find panel's search between the window's events.

#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"

#include <memory>

namespace crv::ui::grid {

/// Longest piece of work a find does between two looks at the window's events.
constexpr qint64 FindSliceMs = 12;
/// Cells (rows times columns) a find looks through at once, at every key.
constexpr qint64 FindAtOnce = 200000;

} // namespace crv::ui::grid

namespace crv::ui {

struct DataGrid::FilterJob
{
    int keepDataRow = -1;
    std::unique_ptr<ViewJob> view;
};

} // namespace crv::ui
