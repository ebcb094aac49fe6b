/*
 * Checks ItalicOverhang, which reports how far a face leans past its text. Each font is set on a
 * small bitmap's canvas with an em of 100 pixels, so the result reads directly as pixels per 100.
 * Upright text and text slanted only by the engine must give 0, and the true oblique face is
 * checked only where it is installed.
 */
#include "platform/ui/ItalicOverhang.h"
#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {

Integer OverhangOf(const char* Family, bool Italic) {
  TBitmap page(10, 10);
  TCanvas* canvas = page.Canvas();
  canvas->Font()->SetName(QString::fromLatin1(Family));
  canvas->Font()->SetHeight(-100);
  if (Italic) canvas->Font()->SetStyle(TFontStyles{fsItalic});
  return ItalicOverhang(canvas);
}

}  // namespace

TEST(ItalicOverhang, OnlyAFaceWithASlantedCaretLeansPastItsText) {
  EXPECT_EQ(OverhangOf("DejaVu Sans", false), 0) << "upright";
  EXPECT_EQ(OverhangOf("Noto Sans CJK SC", true), 0) << "slanted by the engine, its face's caret stands upright";
  if (!QFontDatabase::styles(QStringLiteral("DejaVu Sans")).contains(QStringLiteral("Oblique")))
    GTEST_SKIP() << "the oblique face of DejaVu Sans is not installed";
  // Its caret rises 100 for a run of 19: 19 pixels over an em of 100.
  EXPECT_EQ(OverhangOf("DejaVu Sans", true), 19);
}
