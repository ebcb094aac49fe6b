/*
 * Reads the items of one kind for a month from the local TGZSet table (earnings as GZType 0,
 * deductions as 1), trying the month's own rows before the BASE rows. It keeps, in SortIdx order,
 * those whose column belongs to the group, up to the group's slot count.
 */
#include "app/MonthPayItems.h"
#include "app/uDM.h"
#include <QRegularExpression>

namespace {

// The columns an item of the group may name: GZ1..GZ30 or KK1..KK15.
bool IsItemColumn(TSlotGroup Group, const String& Field) {
  static const QRegularExpression Earnings(QStringLiteral("^GZ([1-9]|[12][0-9]|30)$"),
                                           QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression Deductions(QStringLiteral("^KK([1-9]|1[0-5])$"),
                                             QRegularExpression::CaseInsensitiveOption);
  // The name is trimmed and case does not matter: " gz7" matches, while "GZ31" and "GZ07" do not.
  return (Group == sgEarnings ? Earnings : Deductions).match(Field.trimmed()).hasMatch();
}

}  // namespace

std::vector<TPayItem> ReadMonthPayItems(const String& Month, TSlotGroup Group) {
  const String Kind = Group == sgEarnings ? QStringLiteral("0") : QStringLiteral("1");
  const Integer Slots = Group == sgEarnings ? TPayRecordCalc::EarningsSlotCount : TPayRecordCalc::DeductionSlotCount;
  TADODataSet Items;
  Items.SetConnection(DM->ADOLocal);
  // The first key with rows wins; when both are empty the loop ends on the empty BASE query and
  // the result is empty.
  for (const String& Key : {Month, QStringLiteral("BASE")}) {
    Items.Close();
    Items.SetCommandText(QStringLiteral("Select * from TGZSet where GZMonth=") + QuotedStr(Key) +
                         QStringLiteral(" and GZType=") + Kind + QStringLiteral(" and ShowStu=0 Order by SortIdx"));
    Items.Open();
    if (!Items.IsEmpty()) break;
  }
  std::vector<TPayItem> Result;
  // Rejected rows take no slot, since the cap counts only kept items.
  for (Items.First(); !Items.Eof() && Integer(Result.size()) < Slots; Items.Next()) {
    TPayItem Item{Items.FieldByName(QStringLiteral("GZName"))->AsString(),
                  Items.FieldByName(QStringLiteral("GZField1"))->AsString().trimmed(),
                  Items.FieldByName(QStringLiteral("CalcStr"))->AsString()};
    // An item naming another column would overwrite names or totals with its amount.
    if (IsItemColumn(Group, Item.GZField1)) Result.push_back(std::move(Item));
  }
  return Result;
}
