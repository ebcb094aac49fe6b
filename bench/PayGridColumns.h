#pragma once
// The column names of the pay table the grid benchmarks build: an id, a name, a department
// and then the amounts GZ1, GZ2, ...
#include <QString>

inline QString ColumnName(int C) {
  if (C == 0) return QStringLiteral("ID");
  if (C == 1) return QStringLiteral("Name");
  if (C == 2) return QStringLiteral("Dept");
  return QStringLiteral("GZ%1").arg(C - 2);
}
