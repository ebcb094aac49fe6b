// The tests measure and paint text: they see the fonts the set-up installs and no others,
// whatever else a machine has installed.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <gtest/gtest.h>

TEST(TestFonts, OnlyTheSetUpFontsAreVisible) {
  QStringList strangers;
  // Besides the fonts themselves the list holds the generic names they answer to.
  const QStringList generic{QStringLiteral("Monospace"), QStringLiteral("Sans Serif"), QStringLiteral("Serif")};
  for (const QString& family : QFontDatabase::families())
    if (!family.startsWith(QStringLiteral("DejaVu")) && !family.startsWith(QStringLiteral("Noto")) && !generic.contains(family))
      strangers << family;
  EXPECT_EQ(strangers, QStringList());
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK SC")));
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
}
