/*
 * Fills a connection with a test office's payroll inside one transaction. InsertBasePayItems
 * writes the TGZSet item rows under the month 'BASE'. FillPayrollDatabase calls it, then for each
 * of the 24 months adds a TGZMonth row and one TGZ row per employee, with 30 earning and 15
 * deduction columns and the three totals worked out from those same amounts.
 */
#pragma once
// The payroll data of an office for the benchmarks: 24 months of 500 employees
// (or as many as asked), 12 earnings and 3 deductions in use as the default items.
#include "platform/db/ADODB.h"
#include <QStringList>

constexpr int BenchMonthCount = 24;
constexpr int BenchEmployeeCount = 500;

// The default items: the first 12 of Names are earnings GZ1.., the rest deductions KK1...
inline void InsertBasePayItems(TADOConnection& Connection, const QStringList& Names) {
  // k counts from 1: the first 12 names become GZ1..GZ12 with GZType 0, and later ones become KK1,
  // KK2.. with GZType 1, with SortIdx taking the same number; 15 names give GZ1..GZ12 and
  // KK1..KK3.
  for (int k = 1; k <= Names.size(); ++k) {
    const bool Earning = k <= 12;
    const QString Number = QString::number(Earning ? k : k - 12);
    Connection.ExecuteSql(QStringLiteral("insert into TGZSet (GZMonth, GZField1, GZName, GZType, SortIdx, ShowStu, "
                                         "CalcStr) values ('BASE', '%1', '%2', %3, %4, 0, ' ')")
                              .arg((Earning ? QStringLiteral("GZ") : QStringLiteral("KK")) + Number, Names[k - 1],
                                   Earning ? QStringLiteral("0") : QStringLiteral("1"), Number));
  }
}

inline void FillPayrollDatabase(TADOConnection& Connection, int EmployeeCount = BenchEmployeeCount) {
  QStringList Columns;
  for (int k = 1; k <= 30; ++k) Columns << QStringLiteral("GZ%1").arg(k);
  for (int k = 1; k <= 15; ++k) Columns << QStringLiteral("KK%1").arg(k);
  Connection.BeginTrans();
  QStringList Items;
  for (int k = 1; k <= 15; ++k) Items << (k <= 12 ? QStringLiteral("应发项%1").arg(k) : QStringLiteral("扣款项%1").arg(k - 12));
  InsertBasePayItems(Connection, Items);
  for (int m = 0; m < BenchMonthCount; ++m) {
    // The month text is the year then the two-digit month, counting from 2023: m = 13 gives
    // 202402.
    const QString Month = QStringLiteral("%1%2").arg(2023 + m / 12).arg(m % 12 + 1, 2, 10, QLatin1Char('0'));
    Connection.ExecuteSql(QStringLiteral("insert into TGZMonth (GZMonth) values ('%1')").arg(Month));
    for (int e = 0; e < EmployeeCount; ++e) {
      QStringList Amounts;
      double Gross = 0, Deductions = 0;
      for (int k = 1; k <= 30; ++k) {
        // Only GZ1..GZ12 carry money; k = 2, e = 100, m = 5 gives 200 + 3 + 0.25 = 203.25.
        const double Value = k <= 12 ? 100.0 * k + e % 97 + 0.25 * (m % 4) : 0;
        Gross += Value;
        Amounts << QString::number(Value, 'f', 2);
      }
      for (int k = 1; k <= 15; ++k) {
        const double Value = k <= 3 ? 50.0 * k + e % 13 : 0;
        Deductions += Value;
        Amounts << QString::number(Value, 'f', 2);
      }
      // The totals are the sums built up alongside the amount texts, and the net is their
      // difference, each written to two places.
      Connection.ExecuteSql(
          QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpCode, EmpName, ZWName, WorkDays, OneDayMOney, %1, "
                         "YFTotal, KKTotal, GZTotal, QM, MobileCode, BankNo, EMail, LOGTime, SelectStu) values "
                         "('%2', '部门%3', 'E%4', '职员%4', '职员', 22, 200, %5, %6, %7, %8, ' ', '1380000%4', "
                         "'6222%4', 'e%4@example.com', 45306.5, 0)")
              .arg(Columns.join(u','), Month)
              .arg(e % 12)
              .arg(e, 4, 10, QLatin1Char('0'))
              .arg(Amounts.join(u','))
              .arg(Gross, 0, 'f', 2)
              .arg(Deductions, 0, 'f', 2)
              .arg(Gross - Deductions, 0, 'f', 2));
    }
  }
  Connection.CommitTrans();
}
