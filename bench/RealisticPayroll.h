/*
 * Builds a staff list once from a fixed-seed generator. Then, inside one transaction, it writes
 * the item set and, for each month, a TGZMonth row and one TGZ row per employee. Each row's
 * amounts are drawn fresh each month from that person's base pay and flags. Every value comes from
 * the one generator in a fixed order, so the same counts give the same data each run, and adding
 * or moving a draw changes everything after it. The deductions and tax are computed from the
 * rounded earnings, and the stored totals from the rounded column values.
 */
#pragma once
// The payroll data of an office as a clerk keeps it, for the benchmarks whose figures
// depend on how the data compresses: 24 months of employees with Chinese names drawn from
// common surnames and given-name characters, departments and posts of a factory, bank
// card and mobile numbers of their real lengths, and amounts in cents that differ by
// employee and month (a base pay, attendance, allowances some employees have, overtime,
// social insurance and housing fund as shares of the base, income tax, and the totals).
#include "bench/PayrollFixture.h"
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <random>

inline void FillRealisticPayrollDatabase(TADOConnection& Connection, int EmployeeCount, int MonthCount = 24) {
  static const char16_t Surnames[] = u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢";
  static const char16_t Given[] =
      u"伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华玉萍红鹏飞斌宇浩凯晨欣怡子涵梓轩雨婷佳琪思远志强建国海燕文博";
  static const char* const Departments[] = {"财务部", "人力资源部", "行政部", "销售一部", "销售二部", "采购部",
                                            "生产一车间", "生产二车间", "质检部", "仓储物流部", "研发中心", "售后服务部"};
  static const char* const Posts[] = {"经理", "主管", "会计", "出纳", "专员", "操作工", "技术员", "工程师", "班组长", "司机"};
  std::mt19937 Random(20240131);
  const auto Between = [&Random](double Low, double High) { return std::uniform_real_distribution<double>(Low, High)(Random); };
  const auto Digits = [&Random](int Count) {
    QString Text;
    for (int i = 0; i < Count; ++i) Text += QChar(u'0' + int(Random() % 10));
    return Text;
  };
  // Rounds to cents with std::round, so an exact half goes away from zero.
  const auto Cents = [](double Value) { return std::round(Value * 100) / 100; };
  struct TEmployee {
    QString Name, Department, Post, Mobile, Bank, Mail;
    double Base;
    bool Allowance[4];
  };
  std::vector<TEmployee> Staff;
  for (int e = 0; e < EmployeeCount; ++e) {
    TEmployee Person;
    // The minus one keeps the literal's terminating null out of the draw; a given name then gets
    // one or two characters.
    Person.Name = QChar(Surnames[Random() % (std::size(Surnames) - 1)]);
    for (int Count = 1 + int(Random() % 2 == 0); Count > 0; --Count) Person.Name += QChar(Given[Random() % (std::size(Given) - 1)]);
    Person.Department = QString::fromUtf8(Departments[Random() % std::size(Departments)]);
    Person.Post = QString::fromUtf8(Posts[Random() % std::size(Posts)]);
    // Mobile numbers come out 11 digits long and bank numbers 19: a 4-digit prefix plus 15 random
    // digits.
    Person.Mobile = QStringLiteral("1%1").arg(QString::fromLatin1("3578")[int(Random() % 4)]) + Digits(9);
    Person.Bank = QStringLiteral("6222") + Digits(15);
    for (int Length = 5 + int(Random() % 6); Length > 0; --Length) Person.Mail += QChar(u'a' + int(Random() % 26));
    Person.Mail += QStringLiteral("@%1.com").arg(QString::fromLatin1("qq,163,126,sina").split(u',')[int(Random() % 4)]);
    Person.Base = Cents(Between(2800, 18000));
    // Each allowance is held with odds of two in three.
    for (bool& Has : Person.Allowance) Has = Random() % 3 != 0;
    Staff.push_back(Person);
  }
  QStringList Columns;
  for (int k = 1; k <= 30; ++k) Columns << QStringLiteral("GZ%1").arg(k);
  for (int k = 1; k <= 15; ++k) Columns << QStringLiteral("KK%1").arg(k);
  static const char* const Items[] = {"基本工资", "岗位工资", "绩效工资", "工龄工资", "全勤奖", "加班费", "交通补贴",
                                      "餐费补贴", "通讯补贴", "高温补贴", "夜班津贴", "其他应发", "养老保险",
                                      "医疗保险", "住房公积金", "个人所得税"};
  Connection.BeginTrans();
  QStringList ItemNames;
  for (const char* Item : Items) ItemNames << QString::fromUtf8(Item);
  // Sixteen names give GZ1..GZ12 and KK1..KK4, matching the four deduction columns filled below.
  InsertBasePayItems(Connection, ItemNames);
  for (int m = 0; m < MonthCount; ++m) {
    const QString Month = QStringLiteral("%1%2").arg(2023 + m / 12).arg(m % 12 + 1, 2, 10, QLatin1Char('0'));
    Connection.ExecuteSql(QStringLiteral("insert into TGZMonth (GZMonth) values ('%1')").arg(Month));
    for (int e = 0; e < EmployeeCount; ++e) {
      const TEmployee& Person = Staff[size_t(e)];
      // Three times in four this is a full 22 days; otherwise it is 18 to 22.
      const int WorkDays = 22 - int(Random() % 4 == 0 ? Random() % 5 : 0);
      // The first amount is the base prorated by days worked, left unrounded until the loop below:
      // base 6000 at 20 days gives 5454.5454.. and is stored as 5454.55. The attendance amount
      // needs all 22 days, and the tenth item is paid only in the sixth to ninth month of each
      // year.
      double Earnings[12] = {Person.Base * WorkDays / 22, Cents(Person.Base * 0.3), Cents(Between(0, Person.Base * 0.4)),
                             50.0 * (e % 20), WorkDays == 22 ? 200.0 : 0.0, Random() % 2 ? Cents(Between(0, 1500)) : 0,
                             Person.Allowance[0] ? 300.0 : 0.0, Person.Allowance[1] ? 22.0 * 15 : 0,
                             Person.Allowance[2] ? 100.0 : 0.0, m % 12 >= 5 && m % 12 <= 8 ? 150.0 : 0.0,
                             Person.Allowance[3] ? Cents(Between(0, 600)) : 0, Random() % 10 == 0 ? Cents(Between(0, 2000)) : 0};
      QStringList Amounts;
      double Gross = 0;
      for (int k = 0; k < 30; ++k) {
        const double Value = k < 12 ? Cents(Earnings[k]) : 0;
        Gross += Value;
        Amounts << QString::number(Value, 'f', 2);
      }
      const double Insurance = Cents(Person.Base * 0.08) + Cents(Person.Base * 0.02 + 3) + Cents(Person.Base * 0.07);
      // Tax is taken on the rounded gross less the three insurance shares and 5000, never below
      // zero, over three brackets. For example, gross 12000 and base 10000 give insurance 800 +
      // 203 + 700 = 1703, taxable 5297 and tax 319.70.
      const double Taxable = std::max(0.0, Gross - Insurance - 5000);
      const double Tax = Cents(Taxable <= 3000 ? Taxable * 0.03 : Taxable <= 12000 ? Taxable * 0.1 - 210 : Taxable * 0.2 - 1410);
      const double Deduction[4] = {Cents(Person.Base * 0.08), Cents(Person.Base * 0.02 + 3), Cents(Person.Base * 0.07), Tax};
      double Deductions = 0;
      for (int k = 0; k < 15; ++k) {
        const double Value = k < 4 ? Deduction[k] : 0;
        Deductions += Value;
        Amounts << QString::number(Value, 'f', 2);
      }
      // The daily pay is base / 21.75 to two places, and the employee code counts up from 10001.
      Connection.ExecuteSql(
          QStringLiteral("insert into TGZ (GZMonth, DepartName, EmpCode, EmpName, ZWName, WorkDays, OneDayMOney, %1, "
                         "YFTotal, KKTotal, GZTotal, QM, MobileCode, BankNo, EMail, LOGTime, SelectStu) values "
                         "('%2', '%3', '%4', '%5', '%6', %7, %8, %9, %10, %11, %12, ' ', '%13', '%14', '%15', %16, 0)")
              .arg(Columns.join(u','), Month, Person.Department)
              .arg(QStringLiteral("%1").arg(10001 + e), Person.Name, Person.Post)
              .arg(WorkDays)
              .arg(Person.Base / 21.75, 0, 'f', 2)
              .arg(Amounts.join(u','))
              .arg(Gross, 0, 'f', 2)
              .arg(Deductions, 0, 'f', 2)
              .arg(Gross - Deductions, 0, 'f', 2)
              .arg(Person.Mobile, Person.Bank, Person.Mail)
              .arg(45292 + m * 30.4 + Between(0, 1), 0, 'f', 6));
    }
  }
  Connection.CommitTrans();
}
