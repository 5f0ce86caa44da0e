#pragma once
// Reading a variable's value the way the learner sees it: from the Variables grid's own model.

#include "gridmodels.h"

#include <QLatin1String>

#include <string>

namespace skelmar::test {

// The Value column of the variable's row; "(no values)" while the grid has no such column,
// "(none)" when no row names the variable.
inline std::string variableValue(const environment::GridModel& m, const char* name)
{
    const int c = environment::VariablesModel::ValueColumn;
    if (m.columnCount() <= c || m.heading(c) != QLatin1String("Value"))
        return "(no values)";
    for (int row = 0; row < m.rowCount(); ++row)
        if (m.text(row, 0) == QLatin1String(name))
            return m.data(m.index(row, c), Qt::DisplayRole).toString().toStdString();
    return "(none)";
}

} // namespace skelmar::test
