// The lookup grid's special row as it is painted: the focus box around the whole selected row
// however many columns share it, the row's own font, the text of the key read in the result
// field's column, and the side its text stands on in either reading direction.
#include "DBGridXPaintTestSupport.h"
#include "LookupGridForm.h"

using dbgridtest::TLookupForm;

namespace {
// The colour a pixel of Color takes under the inverting dots of a focus box.
TColor Inverted(TColor Color) { return dbgridtest::Rgb(Color) ^ 0xFFFFFF; }
}  // namespace

// The dots of the box run along the row's top and bottom through every cell and down both
// ends of the row.
TEST(DBLookupGridUnderTitleRowPaint, TheSelectedRowsFocusBoxGoesAroundTheWholeRow) {
  TLookupForm f;
  TADOQuery three;
  three.SetConnection(&f.Connection);
  three.SQL()->SetText("SELECT code, title, rowid AS n FROM dept ORDER BY rowid");
  three.Open();
  TDataSource threeSource;
  threeSource.SetDataSet(&three);
  f.Lookup->SetListSource(nullptr);
  f.Lookup->SetListSource(&threeSource);
  f.Lookup->SpecRow()->SetVisible(true);
  for (const char* listField : {"title", "title;code", "title;code;n"}) {
    f.Lookup->SetListField(QString::fromUtf8(listField));
    f.Lookup->SetKeyValue(Variant::Null());
    f.Lookup->SetKeyValue(Variant(QStringLiteral("none")));
    ASSERT_TRUE(f.Lookup->SpecRow()->Selected) << listField;
    const QImage image = dbgridtest::GrabClient(f.Lookup);
    const Integer specRow = f.Lookup->HeaderRowCount() - 1;
    const TColor dot = Inverted(clHighlight);
    for (Integer column = 0; column < f.Lookup->Columns()->Count(); ++column) {
      const TRect cell = f.Lookup->CellRect(f.Lookup->ColumnToGridCol(column), specRow);
      EXPECT_TRUE(dbgridtest::AnyPixel(image, TRect(cell.Left, cell.Top, cell.Right, cell.Top + 1), dot))
          << listField << ", top of column " << column;
      EXPECT_TRUE(dbgridtest::AnyPixel(image, TRect(cell.Left, cell.Bottom - 1, cell.Right, cell.Bottom), dot))
          << listField << ", bottom of column " << column;
    }
    const TRect first = f.Lookup->CellRect(f.Lookup->ColumnToGridCol(0), specRow);
    EXPECT_TRUE(dbgridtest::AnyPixel(image, TRect(0, first.Top + 1, 1, first.Bottom - 1), dot)) << listField << ", left end";
  }
  f.Lookup->SetListSource(nullptr);
}

// A column's own special-row font does not change the font the row is painted in.
TEST(DBLookupGridUnderTitleRowPaint, TheRowIsPaintedInTheSpecialRowsFont) {
  TLookupForm f;
  f.Lookup->SetListField(QStringLiteral("title"));
  TSpecRowX* row = f.Lookup->SpecRow();
  row->SetVisible(true);
  row->SetCellsText(QStringLiteral("WWWWWWWW"));
  row->Font()->SetColor(clBlue);
  row->Font()->SetStyle(TFontStyles{fsBold});
  auto* column = dynamic_cast<TDBLookupGridColumnX*>(f.Lookup->Columns()->Items(0));
  ASSERT_NE(column, nullptr);
  column->SpecCell()->Font()->SetColor(clRed);
  ASSERT_TRUE(column->SpecCell()->FontAssigned());
  f.Lookup->SetKeyValue(Variant(QStringLiteral("D2")));
  ASSERT_FALSE(row->Selected);
  const QImage image = dbgridtest::GrabClient(f.Lookup);
  const TRect cell = f.Lookup->CellRect(f.Lookup->ColumnToGridCol(0), f.Lookup->HeaderRowCount() - 1);
  EXPECT_TRUE(dbgridtest::AnyPixel(image, cell, dbgridtest::Rgb(clBlue)));
  EXPECT_FALSE(dbgridtest::AnyPixel(image, cell, dbgridtest::Rgb(clRed)));
}

// Over a lookup field the result field gives the key's text wherever it stands among the list
// fields, also the special row's text while that row is selected.
TEST(DBLookupGridUnderTitleRowPaint, OverALookupFieldTheKeysTextIsReadInTheResultFieldsColumn) {
  TLookupForm f;
  f.Lookup->SetListSource(nullptr);
  f.Lookup->SetKeyField(QString());
  f.Lookup->SetListField(QStringLiteral("code;title"));
  f.Lookup->SetDataSource(&f.Source);
  f.Lookup->SetDataField(QStringLiteral("title"));
  ASSERT_EQ(f.Lookup->ListFieldObject()->FieldName(), QStringLiteral("title"));
  EXPECT_EQ(f.Lookup->ListFieldIndex(), 1);
  TSpecRowX* row = f.Lookup->SpecRow();
  row->SetVisible(true);
  row->SetCellsText(QStringLiteral("-;(none)"));
  row->SetValue(Variant(QStringLiteral("none")));
  f.Lookup->SetKeyValue(Variant(QStringLiteral("none")));
  ASSERT_TRUE(row->Selected);
  EXPECT_EQ(f.Lookup->DisplayText(), QStringLiteral("(none)"));
  f.Lookup->SetDataSource(nullptr);
}

// The special row's text stands on the side of the data rows' text, in a grid read from left
// to right and in one read from right to left.
TEST(DBLookupGridUnderTitleRowPaint, TheTextStandsOnTheSideOfTheDataRowsText) {
  for (dbgridtest::TRowModeCase mode : dbgridtest::ListModes) {
    for (const TBiDiMode bidi : {bdLeftToRight, bdRightToLeft}) {
      TLookupForm f(mode);
      f.Lookup->SpecRow()->SetVisible(true);
      f.Lookup->SetListField(QStringLiteral("title"));
      f.Lookup->SetLookupOptions(TDBLookupGridXOptions{});
      f.Lookup->SetBiDiMode(bidi);
      // The key's row, with its highlight and focus box, stands below the top data row.
      f.Lookup->SetKeyValue(Variant(QStringLiteral("D20")));
      QApplication::processEvents();
      const QImage image = dbgridtest::GrabClient(f.Lookup);
      const auto inkOfRow = [&](Integer Row) {
        const TRect cell = f.Lookup->CellRect(f.Lookup->ColumnToGridCol(0), Row);
        const TRect band(0, cell.Top + 1, f.Lookup->ClientWidth(), cell.Bottom - 1);
        return dbgridtest::BoundsOfInk(image, band, dbgridtest::BackgroundOf(image, band));
      };
      const Integer header = f.Lookup->HeaderRowCount();
      const TRect special = inkOfRow(header - 1), data = inkOfRow(f.Lookup->TopRow());
      const std::string what = std::string(dbgridtest::RowModeName(mode)) + (bidi == bdRightToLeft ? ", rtl" : ", ltr");
      ASSERT_FALSE(special.IsEmpty()) << what;
      ASSERT_FALSE(data.IsEmpty()) << what;
      ASSERT_NE(f.Lookup->TopRow(), f.Lookup->Row()) << what;
      if (bidi == bdRightToLeft) {
        EXPECT_NEAR(special.Right, data.Right, 1) << what;
      } else {
        EXPECT_NEAR(special.Left, data.Left, 1) << what;
      }
    }
  }
}
