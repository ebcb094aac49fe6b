/*
 * Defines the format texts and the month and day name tables that SysUtils.h declares extern, set
 * once at start-up to the Chinese defaults; the conversions read them on each call, so a later
 * assignment changes all later output.
 */
#include "platform/rtl/SysUtils.h"

String ShortDateFormat = QStringLiteral("yyyy-mm-dd");
String LongDateFormat = QStringLiteral("yyyy'年'm'月'd'日'");
String ShortTimeFormat = QStringLiteral("hh:nn");
String LongTimeFormat = QStringLiteral("hh:nn:ss");
String TimeAMString = QStringLiteral("上午");
String TimePMString = QStringLiteral("下午");
String CurrencyString = QStringLiteral("￥");

// The short and long month tables hold the same texts, so the "mmm" and "mmmm" tokens give the
// same month name.
String ShortMonthNames[12] = {"一月", "二月", "三月", "四月", "五月", "六月",
                              "七月", "八月", "九月", "十月", "十一月", "十二月"};
String LongMonthNames[12] = {"一月", "二月", "三月", "四月", "五月", "六月",
                             "七月", "八月", "九月", "十月", "十一月", "十二月"};
String ShortDayNames[7] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
String LongDayNames[7] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
